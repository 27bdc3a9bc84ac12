#pragma once
// A field for a signed 32-bit whole number, right-aligned in width characters. Blanks anywhere
// are ignored when it is read ("1 2" is 12) and an empty field reads as 0.
#include <cstdint>

#include "controls/typed_field.h"

namespace vx {

class IntegerField : public TypedField {
 public:
  // value must outlive the field.
  IntegerField(int16_t x, int16_t y, int32_t& value, uint8_t width, const ColorSet& colors,
               uint16_t flags, FieldCheck onCheck);

  // A changed text is stored and shown right-aligned again; then the caller's check.
  bool Validate() override;

  int32_t& Value;
};

}  // namespace vx
