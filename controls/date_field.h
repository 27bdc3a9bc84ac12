#pragma once
// A field for a calendar date as "dd.mm.yy"; the cursor steps over the dots. The caller's
// variable holds a day count (DayIndex) in its low 16 bits; NoDate shows as "  .  .  ".
// A two-digit year the user types is read as the date module reads it (1900 + yy), so only a
// date the user changed can move to another century.
#include <cstdint>
#include <string_view>

#include "controls/typed_field.h"

namespace vx {

inline constexpr std::string_view kDateFieldPattern = "dd.mm.yy";
inline constexpr std::string_view kDateFieldMask = "99.99.99";
inline constexpr std::string_view kDateFormatError = "not a valid date-format";

class DateField : public TypedField {
 public:
  // date must outlive the field.
  DateField(int16_t x, int16_t y, int32_t& date, const ColorSet& colors, uint16_t flags,
            FieldCheck onCheck);

  // A changed text that names a real date is stored (high 16 bits zero); the text stays as
  // typed. Then the caller's check.
  bool Validate() override;

  int32_t& Value;
};

}  // namespace vx
