#pragma once
// The small square button beside a combo box's field or a list field's display that opens and
// closes the list: raised when released, sunken while pressed, framed in dark grey, with an
// arrow saying which way the list goes next (down: it opens, up: it closes).
#include <cstdint>

#include "gfx/color_set.h"

namespace vx {

inline constexpr int16_t kDropButtonSize = 12;

// The button's top-left corner at (x, y); face colors[20], arrow colors[3].
void DrawDropButton(int16_t x, int16_t y, bool pressed, bool arrowUp, const ColorSet& colors);

}  // namespace vx
