#pragma once
// A field for a floating-point number in fixed-point notation: width characters with the point
// fixed at a mask position, decimals digits after it. Typing a point anywhere reads what is
// there, writes it back aligned and puts the cursor on the first decimal.
//
// There is always at least one digit position before the point: more decimals than width - 2
// are reduced to that. With no decimals, or in a field narrower than three characters, the
// field has no point and holds whole numbers.
#include <cstdint>

#include "controls/typed_field.h"

namespace vx {

class RealField : public TypedField {
 public:
  // value must outlive the field.
  RealField(int16_t x, int16_t y, double& value, uint8_t width, uint8_t decimals,
            const ColorSet& colors, uint16_t flags, FieldCheck onCheck);

  // "." aligns the number and moves the cursor to the first decimal; the rest as any field.
  bool InsertChar(char ch) override;
  // A changed text is stored and shown aligned again; then the caller's check. An empty field
  // reads as 0.
  bool Validate() override;

  double& Value;
  uint8_t Decimals;

 private:
  bool ReadText(double& number) const;
};

}  // namespace vx
