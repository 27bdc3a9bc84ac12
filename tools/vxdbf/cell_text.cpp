/*
 * Maps date format names to a DateStyle, sets the engine's date conversions from it and writes
 * dates in its formats. ApplyDateStyle must run before cells are read, because StyledDateCell gets
 * no style and follows the engine's current setting; ISO dates bypass it in DateCell.
 */
#include "tools/vxdbf/cell_text.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "base/calendar.h"
#include "db/day_number.h"

namespace vxdbf {

namespace {

struct NamedFormat {
  const char* name;
  int format;
};

constexpr NamedFormat kDateFormats[] = {
    {"iso", kIsoDates},         {"american", vx::dfAmerican}, {"ansi", vx::dfAnsi},
    {"british", vx::dfBritish}, {"french", vx::dfFrench},     {"german", vx::dfGerman},
    {"italian", vx::dfItalian}, {"japan", vx::dfJapan},       {"usa", vx::dfUsa},
    {"mdy", vx::dfMdy},         {"dmy", vx::dfDmy},           {"ymd", vx::dfYmd},
};

}  // namespace

int DateStyleNamed(const std::string& name) {
  for (const NamedFormat& named : kDateFormats) {
    if (name == named.name) return named.format;
  }
  return kNoDateStyle;
}

DateStyle DateStyleOf(const std::string& name, bool century) {
  DateStyle style;
  style.century = century;
  if (!name.empty()) {
    // A name wins over the century default; an unknown one leaves kNoDateStyle in format for the
    // caller to test.
    style.format = DateStyleNamed(name);
  } else if (century) {
    style.format = vx::dfAmerican;
  }
  return style;
}

void ApplyDateStyle(const DateStyle& style) {
  // Both negative values, -1 and -2, leave the engine's settings alone; cast to uint8_t, -1 would
  // become 255.
  if (style.format < 0) return;
  vx::SetDateFormat(static_cast<uint8_t>(style.format));
  vx::SetCenturyOn(style.century);
}

// Differs from ReadingOfType, which reads T, I, Y and B as text.
CellKind KindOfType(char type) {
  switch (type) {
    case 'D':
    case 'T': return CellKind::kDate;
    case 'L': return CellKind::kLogical;
    case 'M': return CellKind::kMemo;
    case 'N':
    case 'F':
    case 'I':
    case 'Y':
    case 'B': return CellKind::kNumber;
    default: return CellKind::kText;
  }
}

namespace cell_reading {

Cell StyledDateCell(std::string_view digits, std::string& scratch) {
  const vx::DayNumber day = vx::FieldDate(digits);
  if (day <= 0) return {{}, CellKind::kDate, CellFault::kNoDate};  // outside the engine's calendar
  scratch = vx::DayToText(day);
  // The cell views scratch, so its text lasts only until that string changes.
  return {scratch, CellKind::kDate};
}

}  // namespace cell_reading

}  // namespace vxdbf
