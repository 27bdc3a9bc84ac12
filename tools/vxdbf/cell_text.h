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

// The text of field in record (the record buffer, deletion byte first); scratch holds it when it
// is made rather than found in the record.
std::string_view CellText(const vx::FieldDescriptor& field, const uint8_t* record, const DateStyle& style,
                          std::string& scratch);

}  // namespace vxdbf
