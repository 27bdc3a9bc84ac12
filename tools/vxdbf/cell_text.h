#pragma once
// The text a dump writes for one field of a record, still in the table's code page. Dates are
// ISO 8601 unless another of the engine's formats is asked for, and a value the field cannot
// hold (a number overflowed into stars, a blank date, a logical "?", an empty memo) is an empty
// cell, as readers of the data expect of a missing value.
#include <cstdint>
#include <string>
#include <string_view>

#include "db/dbf_table.h"

namespace vxdbf {

// What a memo field with a memo shows when its text is not asked for or cannot be had.
inline constexpr std::string_view kMemoPlaceholder = "---MEMO---";

inline constexpr int kIsoDates = -1;
inline constexpr int kNoDateStyle = -2;

struct DateStyle {
  int format = kIsoDates;  // kIsoDates or one of the engine's DateFormatCode values
  bool century = false;    // four-digit years in the engine's formats
};

// The format a --date-format name means, kNoDateStyle for a name that means none.
int DateStyleNamed(const std::string& name);
// The style of --date-format NAME (empty: not given) and --century; --century alone keeps its
// older meaning, American dates with four-digit years.
DateStyle DateStyleOf(const std::string& name, bool century);
// Makes the engine's date conversions follow style.
void ApplyDateStyle(const DateStyle& style);

// What a cell's text is, for the outputs that write values by their type (JSON).
enum class CellKind : uint8_t { kText, kNumber, kLogical, kDate, kMemo };

// Why a stored value is no value of its field's type. The text faults are found on the way to
// UTF-8, by the output: bytes the code page has no character for, control characters other than
// tab, line feed and carriage return.
enum class CellFault : uint8_t { kNone, kNoDate, kNoLogical, kNoNumber, kBadText, kControlText };

// One cell of a dump: its text still in the table's code page (a logical as T or F), and none
// (an empty text) where the field holds no value.
struct Cell {
  std::string_view text;
  CellKind kind = CellKind::kText;
  CellFault fault = CellFault::kNone;
  bool null = false;  // a Visual FoxPro null: no value whatever the kind
  // Known to be printable ASCII with no comma or quote (a checked number, date or logical), so
  // an output copies it without looking at its bytes again.
  bool plain = false;
};

// The cell of field in record (the record buffer, deletion byte first); scratch holds its text
// when it is made rather than found in the record. A value that is no value of the field's type
// is an empty cell with its fault.
Cell CellOf(const vx::FieldDescriptor& field, const uint8_t* record, const DateStyle& style,
            std::string& scratch);
// Whether text is a decimal number as fields store them: a sign, digits with a point among or
// around them, an exponent (e or E, a sign, digits).
bool IsDecimalNumber(std::string_view text);
// What a field of type holds when read as a dump reads it.
CellKind KindOfType(char type);

}  // namespace vxdbf
