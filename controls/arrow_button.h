#pragma once
// The small square buttons with an arrow: the two ends of a scroll bar, and the drop button
// beside a combo box's field or a list field's display that opens and closes the list (its arrow
// says which way the list goes next: down, it opens; up, it closes).
#include <cstdint>

#include "gfx/color_set.h"

namespace vx {

inline constexpr int16_t kArrowButtonSize = 12;

// How an arrow button is drawn, named at the call: DrawButton({.ArrowUp = true, .Pressed = true}).
struct ArrowLook {
  bool ArrowUp = false;
  bool Pressed = false;
};

// The square with its top-left corner at (x, y): raised when released, sunken while pressed,
// face colors[crButtonFace], arrow colors[crLabel].
void DrawArrowButton(int16_t x, int16_t y, ArrowLook look, const ColorSet& colors);
// The arrow button framed in dark grey one pixel outside.
void DrawDropButton(int16_t x, int16_t y, ArrowLook look, const ColorSet& colors);

}  // namespace vx
