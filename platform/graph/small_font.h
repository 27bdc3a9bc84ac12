#pragma once
// The small stroked font, drawn for this library as one-pixel line segments. Its natural size
// (character size 4) maps one font unit to one pixel.
//
// Units: x to the right from the glyph origin, y upwards from the baseline, which is the
// bottom row of the capitals. Capitals and digits are rows 0..6, lower case 0..4 with ascenders
// to 6, descenders reach -2, the dots of the capital umlauts sit on row 8. The text box used for
// justification and TextHeight is rows 8 down to 0, so descenders hang below it.
#include <cstdint>
#include <vector>

namespace graph {

inline constexpr int kSmallFontTopRow = 8;
inline constexpr int kSmallFontBoxRows = 9;

struct StrokePoint {
  int x;
  int y;
};

struct StrokeGlyph {
  int advance = 0;
  // Each stroke is a polyline; a stroke of one point is a dot.
  std::vector<std::vector<StrokePoint>> strokes;
};

// The glyph of a code page 437 character. Characters the font lacks are blank with the width
// of a space.
const StrokeGlyph& SmallFontGlyph(uint8_t ch);

// Whether the font has a drawing for the character (for tests and tools).
bool SmallFontHasGlyph(uint8_t ch);

}  // namespace graph
