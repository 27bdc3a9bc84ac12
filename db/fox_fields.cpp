/*
 * Decodes the binary fields of FoxPro tables from a record's raw bytes. The free functions each
 * read one stored value, while FoxRecordFlags works out once per table which bit belongs to which
 * field and then answers for each record whether a field is null and how long its value is.
 */
#include "db/fox_fields.h"

#include <algorithm>
#include <cstring>

#include "db/table_kinds.h"

namespace vx {

namespace {

constexpr uint32_t kMillisecondsPerDay = 86400000;

bool AllBytes(const uint8_t* p, std::size_t n, uint8_t value) {
  return std::all_of(p, p + n, [value](uint8_t b) { return b == value; });
}

}  // namespace

bool IsFoxMemoType(uint8_t version, char type) {
  return dbf::IsVisualFoxPro(version) ? dbf::IsVisualFoxProMemoType(type)
                                      : type == 'M' || type == 'G' || type == 'P';
}

bool FoxBinaryMemoBlock(uint8_t version, const FieldDescriptor& field, const uint8_t* stored,
                        uint32_t& block) {
  if (!dbf::IsVisualFoxPro(version) || field.length != 4) return false;
  // Four blanks read as a number would be block 0x20202020, so they are taken as no memo.
  block = AllBytes(stored, 4, ' ') ? 0 : dbf::Get32(stored);
  return true;
}

int32_t FoxInteger(const uint8_t* stored) { return static_cast<int32_t>(dbf::Get32(stored)); }

int64_t FoxCurrency(const uint8_t* stored) {
  return static_cast<int64_t>(uint64_t{dbf::Get32(stored)} | uint64_t{dbf::Get32(stored + 4)}
                                                                 << 32);
}

// FoxCurrency serves here only to assemble the eight raw bytes.
double FoxDouble(const uint8_t* stored) {
  // memcpy rather than std::bit_cast, which the web tool chain's library lacks.
  const uint64_t bits = static_cast<uint64_t>(FoxCurrency(stored));
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool FoxDateTime(const uint8_t* stored, DayNumber& day, uint32_t& milliseconds) {
  if (AllBytes(stored, 8, 0) || AllBytes(stored, 8, ' ')) return false;
  day = static_cast<DayNumber>(dbf::Get32(stored));
  milliseconds = dbf::Get32(stored + 4);
  return DayToDate(day).year != 0 && milliseconds < kMillisecondsPerDay;
}

FoxRecordFlags::FoxRecordFlags(const DbfTable& table) : bits_(table.FieldCount()) {
  if (!dbf::IsVisualFoxPro(table.Version())) return;
  int next = 0;
  for (int n = 1; n <= table.FieldCount(); ++n) {
    const FieldDescriptor& field = *table.Field(n);
    if (field.type == '0') {
      flagField_ = &field;
      continue;
    }
    Bits& bits = bits_[static_cast<std::size_t>(n - 1)];
    if (field.type == 'V' || field.type == 'Q') bits.length = next++;
    if (IsNullableField(table.Version(), field)) bits.null = next++;
  }
}

const FoxRecordFlags::Bits& FoxRecordFlags::BitsOf(const FieldDescriptor& field) const {
  return bits_[static_cast<std::size_t>(field.number - 1)];
}

bool FoxRecordFlags::BitSet(const uint8_t* record, int bit) const {
  // A field without such a flag has bit -1 and reads as not set.
  if (bit < 0 || !flagField_ || bit >= flagField_->length * 8) return false;
  return (record[flagField_->offset + bit / 8] >> (bit % 8) & 1) != 0;
}

bool FoxRecordFlags::IsNull(const uint8_t* record, const FieldDescriptor& field) const {
  return BitSet(record, BitsOf(field).null);
}

std::size_t FoxRecordFlags::ValueLength(const uint8_t* record, const FieldDescriptor& field) const {
  std::size_t length = field.length;
  if (BitSet(record, BitsOf(field).length) && length > 0) {
    // A 10-byte field whose last byte is 4 holds 4 bytes; the limit of 9 keeps the length byte out
    // of the value.
    length = std::min<std::size_t>(record[field.offset + length - 1], length - 1);
  }
  return length;
}

}  // namespace vx
