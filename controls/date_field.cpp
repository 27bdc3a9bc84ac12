/*
 * Shows a day count as dd.mm.yy text and turns changed text back into a day count when the field
 * is validated.
 */
#include "controls/date_field.h"

#include <utility>

#include "base/date_time.h"

namespace vx {

DateField::DateField(int16_t x, int16_t y, int32_t& date, const ColorSet& colors, uint16_t flags,
                     FieldCheck onCheck)
    : TypedField(x, y, kDateFieldMask,
                 FormatDayIndex(kDateFieldPattern, static_cast<DayIndex>(date & 0xFFFF)).view(),
                 colors, flags, std::move(onCheck)),
      Value(date) {}

bool DateField::Validate() {
  if (Untouched()) return RunCheck();
  const DayIndex n = DayIndexFromText(kDateFieldPattern, Text());
  int day = 0, month = 0, year = 0;
  DecodeDayIndex(n, day, month, year);
  if (!DateIsValid(day, month, year)) return Refuse(kDateFormatError);
  Value = n;
  // The caller's check runs after the store, so it already finds the new day count in the bound
  // variable.
  Stored();
  return RunCheck();
}

}  // namespace vx
