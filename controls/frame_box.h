#pragma once
// The two passive decorations of a dialog besides static text: a frame round a group of items,
// whose caption interrupts its top edge, and a plain dark-grey separator line.
#include <cstdint>
#include <string_view>

#include "base/short_string.h"
#include "views/view.h"

namespace vx {

class FrameBox : public View {
 public:
  // The frame is the panel of the flags: vfFlat + vfNoFill for a plain outline, vfRaised for a
  // tool bar strip. The caption sits on a patch of backColor.
  FrameBox(int16_t x, int16_t y, int16_t width, int16_t height, std::string_view caption,
           uint8_t captionColor, uint8_t backColor, uint32_t flags);

  void Draw() override;
  void MoveBy(int16_t dx, int16_t dy);

  ShortString Caption;
  uint8_t CaptionColor;
};

// Not a view: four coordinates and a line between them.
struct SeparatorLine {
  int16_t X1 = 0;
  int16_t Y1 = 0;
  int16_t X2 = 0;
  int16_t Y2 = 0;

  void Draw() const;
  void MoveBy(int16_t dx, int16_t dy);
};

}  // namespace vx
