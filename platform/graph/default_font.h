#pragma once
// The default 8 x 8 bitmap font: all 256 glyphs of code page 437, as the PC's graphics modes
// show them. Text drawing scales it; the screen-test harness matches framebuffer cells against it
// to read text back.
#include <cstdint>

namespace graph {

// The 8 rows of the glyph for ch, top row first; bit 7 of each row is the leftmost pixel.
const uint8_t* DefaultFontGlyph(uint8_t ch);

}  // namespace graph
