/*
 * Ties a caller's 32-bit variable to editable text, formatting the number for the field at
 * construction and parsing it back on validation.
 */
#include "controls/integer_field.h"

#include <utility>

namespace vx {

IntegerField::IntegerField(int16_t x, int16_t y, int32_t& value, uint8_t width,
                           const ColorSet& colors, uint16_t flags, FieldCheck onCheck)
    : TypedField(x, y, ShortString(width, ' ').view(), WholeNumberText(value, width).view(), colors,
                 flags, std::move(onCheck)),
      Value(value) {}

bool IntegerField::Validate() {
  if (Untouched()) return RunCheck();
  ShortString digits = RemoveBlanks(Text());
  if (digits.empty()) digits = "0";
  int32_t number = 0;
  // Value is assigned only after this test, so a refused text leaves the old number.
  if (!ReadWholeNumber(digits, number)) return Refuse(kNumberFormatError);
  Value = number;
  ShowText(WholeNumberText(number, FieldLength).view());
  Stored();
  return RunCheck();
}

}  // namespace vx
