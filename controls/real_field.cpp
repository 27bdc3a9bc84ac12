#include "controls/real_field.h"

#include <algorithm>
#include <utility>

namespace vx {

namespace {

// At least one digit before the point; a field too narrow for a digit, the point and a decimal
// holds whole numbers.
uint8_t UsableDecimals(uint8_t width, uint8_t decimals) {
  if (width < 3) return 0;
  return std::min<uint8_t>(decimals, static_cast<uint8_t>(width - 2));
}

ShortString RealMask(uint8_t width, uint8_t decimals) {
  ShortString mask(width, ' ');
  if (decimals > 0) mask[static_cast<std::size_t>(width - decimals - 1)] = '.';
  return mask;
}

}  // namespace

RealField::RealField(int16_t x, int16_t y, double& value, uint8_t width, uint8_t decimals,
                     const ColorSet& colors, uint16_t flags, FieldCheck onCheck)
    : TypedField(x, y, RealMask(width, UsableDecimals(width, decimals)).view(),
                 FixedPointText(value, width, UsableDecimals(width, decimals)).view(), colors,
                 flags, std::move(onCheck)),
      Value(value),
      Decimals(UsableDecimals(width, decimals)) {}

// The point of the mask stays in the text, so a cleared field reads "." and counts as empty.
bool RealField::ReadText(double& number) const {
  const ShortString plain = RemoveBlanks(Text());
  if (plain.empty() || plain == ".") {
    number = 0;
    return true;
  }
  return ReadDecimalNumber(plain, number);
}

bool RealField::InsertChar(char ch) {
  if (ch != '.') return TypedField::InsertChar(ch);
  // A text that does not read as a number stays as the user typed it.
  double number = 0;
  if (ReadText(number)) ShowText(FixedPointText(number, FieldLength, Decimals).view());
  DrawCursor(false);
  CursorPos = static_cast<uint8_t>(
      std::clamp(FieldLength - Decimals + 1, 1, std::max<int>(FieldLength, 1)));
  DrawCursor(true);
  return true;
}

bool RealField::Validate() {
  if (Untouched()) return RunCheck();
  double number = 0;
  if (!ReadText(number)) return Refuse(kNumberFormatError);
  Value = number;
  ShowText(FixedPointText(number, FieldLength, Decimals).view());
  Stored();
  return RunCheck();
}

}  // namespace vx
