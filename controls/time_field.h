#pragma once
// A field for a time of day as "hh:mm:ss"; the cursor steps over the colons. The caller's
// variable holds seconds since midnight; NoTime shows as "  :  :  ".
#include <cstdint>
#include <string_view>

#include "controls/typed_field.h"

namespace vx {

inline constexpr std::string_view kTimeFieldPattern = "hh:mm:ss";
inline constexpr std::string_view kTimeFieldMask = "99:99:99";
inline constexpr std::string_view kTimeFormatError = "not a valid time-format";

class TimeField : public TypedField {
 public:
  // seconds must outlive the field.
  TimeField(int16_t x, int16_t y, int32_t& seconds, const ColorSet& colors, uint16_t flags,
            FieldCheck onCheck);

  // A changed text that names a real time of day is stored; then the caller's check.
  bool Validate() override;

  int32_t& Value;
};

}  // namespace vx
