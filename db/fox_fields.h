#pragma once
// The fields of FoxPro tables as they are stored, beyond dBase's: the memo fields of FoxPro 2 and
// Visual FoxPro (block numbers into the .FPT, binary in Visual FoxPro's 4-byte fields), Visual
// FoxPro's own types (I, Y, T, B, V, Q) and the flags its '0' field keeps for the others.
// What a value means is here; how a program shows it is the program's.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/day_number.h"
#include "db/dbf_table.h"

namespace vx {

// The types whose field holds a memo block number in a table of version (M G P, and W in Visual
// FoxPro).
bool IsFoxMemoType(uint8_t version, char type);
// The block number a Visual FoxPro memo field of 4 bytes holds (0 for none, blanks too); false
// for a field that keeps its number as digits, as dBase and FoxPro 2 do.
bool FoxBinaryMemoBlock(uint8_t version, const FieldDescriptor& field, const uint8_t* stored,
                        uint32_t& block);

// I: a signed 4-byte integer. Y: a signed 8-byte count of ten-thousandths. B: an 8-byte double.
int32_t FoxInteger(const uint8_t* stored);
int64_t FoxCurrency(const uint8_t* stored);
double FoxDouble(const uint8_t* stored);
// T: a Julian day and the milliseconds since its midnight. False when the field is blank (zeros
// or spaces) or holds no possible time.
bool FoxDateTime(const uint8_t* stored, DayNumber& day, uint32_t& milliseconds);

// Where Visual FoxPro keeps the flags of a record's fields, in field order in the bytes of the '0'
// field: a bit for every varchar or varbinary field (set when its value is shorter than the field,
// its length then in the field's last byte) and one for every field that may be null (set when it
// is null). A table of another version has no flags.
class FoxRecordFlags {
 public:
  explicit FoxRecordFlags(const DbfTable& table);
  bool IsNull(const uint8_t* record, const FieldDescriptor& field) const;
  // The bytes of the value of field in record: the whole field but for a shorter V or Q value.
  std::size_t ValueLength(const uint8_t* record, const FieldDescriptor& field) const;

 private:
  struct Bits {
    int length = -1;
    int null = -1;
  };
  bool BitSet(const uint8_t* record, int bit) const;
  const Bits& BitsOf(const FieldDescriptor& field) const;

  const FieldDescriptor* flagField_ = nullptr;
  std::vector<Bits> bits_;  // by field number - 1
};

}  // namespace vx
