// OutTextXY, OutText, TextWidth and TextHeight for the default bitmap font and the small
// stroked font. Text is drawn in the drawing colour; only the glyphs' own pixels are written.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/graph/canvas.h"
#include "platform/graph/default_font.h"
#include "platform/graph/framebuffer.h"
#include "platform/graph/graph.h"
#include "platform/graph/graph_state.h"
#include "platform/graph/line_drawing.h"
#include "platform/graph/line_raster.h"
#include "platform/graph/small_font.h"

namespace graph {
namespace {

constexpr int kCellSize = 8;

struct Ratio {
  int64_t num;
  int64_t den;
  int64_t Floor(int64_t v) const { return FloorDiv(v * num, den); }
  int64_t Round(int64_t v) const { return FloorDiv(2 * v * num + den, 2 * den); }
};

// Scale factors of the stroked font for character sizes 1..10; size 4 is its natural size.
constexpr Ratio kStrokedScales[] = {{3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                    {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};

bool Stroked() { return State().text.Font != DefaultFont; }

int BitmapScale() { return State().text.CharSize < 1 ? 1 : State().text.CharSize; }

Ratio StrokedScaleX() {
  const TextSettingsType& text = State().text;
  if (text.CharSize == UserCharSize) return {State().userScale.multX, State().userScale.divX};
  return kStrokedScales[text.CharSize - 1];
}

Ratio StrokedScaleY() {
  const TextSettingsType& text = State().text;
  if (text.CharSize == UserCharSize) return {State().userScale.multY, State().userScale.divY};
  return kStrokedScales[text.CharSize - 1];
}

int64_t StrokedUnits(const std::string& text) {
  int64_t units = 0;
  for (const char c : text) units += SmallFontGlyph(static_cast<uint8_t>(c)).advance;
  return units;
}

// Where a box of the given extent starts so that the justification point lands on its first
// column or row (left/top), its middle (centre) or its last (right/bottom).
int64_t BoxStart(int64_t anchor, int64_t extent, int justify, int startJustify) {
  if (justify == startJustify) return anchor;
  if (justify == CenterText) return anchor - extent / 2;
  return anchor - (extent - 1);
}

// The text's box on the screen: its width along the x axis, height along y.
struct TextBox {
  int64_t left;
  int64_t top;
  int64_t width;
  int64_t height;
};

TextBox Layout(int64_t x, int64_t y, const std::string& text) {
  const TextSettingsType& settings = State().text;
  const int64_t along = TextWidth(text);
  const int64_t across = TextHeight(text);
  const bool vertical = settings.Direction == VertDir;
  const int64_t width = vertical ? across : along;
  const int64_t height = vertical ? along : across;
  // Top justification is the value 2, left is 0: each axis has its own starting value.
  return TextBox{BoxStart(x, width, settings.Horiz, LeftText),
                 BoxStart(y, height, settings.Vert, TopText), width, height};
}

bool Inside(const ClipRect& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return x1 >= clip.x1 && y1 >= clip.y1 && x2 <= clip.x2 && y2 <= clip.y2;
}

// One default-font character with its cell's top-left at (left, top); vertical cells are turned
// a quarter turn counter-clockwise, so the glyph's top faces left.
void DrawBitmapChar(Canvas& canvas, uint8_t ch, int64_t left, int64_t top, int scale, bool vertical,
                    uint8_t colour) {
  const uint8_t* rows = DefaultFontGlyph(ch);
  const int64_t cell = int64_t{kCellSize} * scale;
  for (int gy = 0; gy < kCellSize; ++gy) {
    for (int gx = 0; gx < kCellSize; ++gx) {
      if ((rows[gy] & (0x80 >> gx)) == 0) continue;
      const int64_t x = vertical ? left + int64_t{gy} * scale : left + int64_t{gx} * scale;
      const int64_t y = vertical ? top + cell - int64_t{gx + 1} * scale : top + int64_t{gy} * scale;
      for (int b = 0; b < scale; ++b) canvas.Span(y + b, x, x + scale - 1, colour);
    }
  }
}

// The common case, an upright size-1 character wholly inside the clip: straight into the rows.
void DrawPlainChar(Canvas& canvas, uint8_t ch, int64_t left, int64_t top, uint8_t colour) {
  const uint8_t* rows = DefaultFontGlyph(ch);
  for (int gy = 0; gy < kCellSize; ++gy) {
    const uint8_t bits = rows[gy];
    if (bits == 0) continue;
    uint8_t* row = Screen().Row(static_cast<int>(top + gy)) + left;
    for (int gx = 0; gx < kCellSize; ++gx) {
      if (bits & (0x80 >> gx)) row[gx] = colour;
    }
  }
  canvas.MarkWritten();
}

void DrawBitmapText(Canvas& canvas, const TextBox& box, const std::string& text) {
  const int scale = BitmapScale();
  const int64_t cell = int64_t{kCellSize} * scale;
  const bool vertical = State().text.Direction == VertDir;
  const bool wholeCharsOnly = State().viewPort.Clip;
  const auto colour = static_cast<uint8_t>(State().color);
  for (size_t k = 0; k < text.size(); ++k) {
    const int64_t offset = static_cast<int64_t>(k) * cell;
    const int64_t left = vertical ? box.left : box.left + offset;
    const int64_t top = vertical ? box.top + box.height - offset - cell : box.top;
    const bool inside = Inside(canvas.Clip(), left, top, left + cell - 1, top + cell - 1);
    if (wholeCharsOnly && !inside) continue;
    const auto ch = static_cast<uint8_t>(text[k]);
    if (inside && scale == 1 && !vertical) {
      DrawPlainChar(canvas, ch, left, top, colour);
    } else {
      DrawBitmapChar(canvas, ch, left, top, scale, vertical, colour);
    }
  }
}

void DrawStrokedText(Canvas& canvas, const TextBox& box, const std::string& text) {
  const Ratio sx = StrokedScaleX();
  const Ratio sy = StrokedScaleY();
  const bool vertical = State().text.Direction == VertDir;
  const StrokeStyle style{static_cast<uint8_t>(State().color), 0xFFFF, CopyPut, false};
  // Horizontal: the baseline is the box's bottom row. Vertical: its right column, and the
  // text runs upwards from the box's bottom.
  const int64_t baseline = vertical ? box.left + box.width - 1 : box.top + box.height - 1;
  const int64_t start = vertical ? box.top + box.height - 1 : box.left;
  auto toScreen = [&](int64_t originUnits, const StrokePoint& p, int64_t& x, int64_t& y) {
    const int64_t along = sx.Floor(originUnits) + sx.Round(p.x);
    const int64_t up = sy.Round(p.y);
    x = vertical ? baseline - up : start + along;
    y = vertical ? start - along : baseline - up;
  };
  int64_t units = 0;
  for (const char c : text) {
    const StrokeGlyph& glyph = SmallFontGlyph(static_cast<uint8_t>(c));
    for (const auto& stroke : glyph.strokes) {
      int64_t x0 = 0, y0 = 0;
      toScreen(units, stroke.front(), x0, y0);
      if (stroke.size() == 1) DrawSegment(canvas, style, x0, y0, x0, y0);
      for (size_t i = 1; i < stroke.size(); ++i) {
        int64_t x1 = 0, y1 = 0;
        toScreen(units, stroke[i], x1, y1);
        DrawSegment(canvas, style, x0, y0, x1, y1);
        x0 = x1;
        y0 = y1;
      }
    }
    units += glyph.advance;
  }
}

void DrawText(int x, int y, const std::string& text) {
  if (text.empty()) return;
  const TextBox box = Layout(ToScreenX(x), ToScreenY(y), text);
  Canvas canvas(ActiveClip());
  if (Stroked()) {
    DrawStrokedText(canvas, box, text);
  } else {
    DrawBitmapText(canvas, box, text);
  }
}

}  // namespace

int TextWidth(const std::string& text) {
  const int64_t width = Stroked() ? StrokedScaleX().Floor(StrokedUnits(text))
                                  : static_cast<int64_t>(text.size()) * kCellSize * BitmapScale();
  return static_cast<int>(std::min<int64_t>(width, INT32_MAX));
}

int TextHeight(const std::string& /*text*/) {
  if (!Stroked()) return kCellSize * BitmapScale();
  return static_cast<int>(StrokedScaleY().Floor(kSmallFontBoxRows));
}

void OutTextXY(int x, int y, const std::string& text) {
  if (!RequireGraphics()) return;
  DrawText(x, y, text);
}

void OutText(const std::string& text) {
  if (!RequireGraphics()) return;
  DrawText(State().cpX, State().cpY, text);
  const TextSettingsType& settings = State().text;
  if (settings.Direction == HorizDir && settings.Horiz == LeftText) {
    State().cpX = AddSaturated(State().cpX, TextWidth(text));
  }
}

}  // namespace graph
