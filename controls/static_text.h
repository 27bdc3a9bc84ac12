#pragma once
// A line of text on a filled strip: a passive item of a dialog that never takes the focus nor a
// click. Its size is measured in the default font (8 x N by 12 for N characters) even when it is
// drawn in the small font, so texts in either font line up in the same columns.
#include <cstdint>
#include <string_view>

#include "base/short_string.h"
#include "views/view.h"

namespace vx {

class StaticText : public View {
 public:
  // widthInChars: the strip is as wide as that many blanks.
  StaticText(int16_t x, int16_t y, uint8_t widthInChars, std::string_view text, uint8_t textColor,
             uint8_t backColor, uint32_t flags);

  // The strip in the frame style of the flags, the text at (X + 1, Y + 2); dark grey when
  // vfDisabled, the small font with vfSmallFont.
  void Draw() override;
  void MoveBy(int16_t dx, int16_t dy);

  ShortString Text;
  uint8_t TextColor;
};

}  // namespace vx
