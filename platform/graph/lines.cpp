// Line, LineTo, LineRel, Rectangle, DrawPoly and PutPixel / GetPixel.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/graph/canvas.h"
#include "platform/graph/graph.h"
#include "platform/graph/graph_state.h"
#include "platform/graph/line_drawing.h"
#include "platform/graph/line_raster.h"

namespace graph {
namespace {

// A one-pixel rectangle outline that touches every pixel once, so XOR leaves clean corners.
// The pattern starts afresh on each side.
void DrawRectangleOutline(Canvas& canvas, const StrokeStyle& style, int64_t x1, int64_t y1,
                          int64_t x2, int64_t y2) {
  // Expects ordered corners. The top and bottom rows include the corners and the sides fill only
  // the rows between: (0,0)-(3,3) gives 4 + 4 + 2 + 2 = 12 pixels. A height of one row stops after
  // the top, two rows need no sides, and a single column draws one side.
  DrawSegment(canvas, style, x1, y1, x2, y1);
  if (y2 == y1) return;
  DrawSegment(canvas, style, x1, y2, x2, y2);
  if (y2 - y1 < 2) return;
  DrawSegment(canvas, style, x1, y1 + 1, x1, y2 - 1);
  if (x2 != x1) DrawSegment(canvas, style, x2, y1 + 1, x2, y2 - 1);
}

}  // namespace

StrokeStyle StrokeStyle::Current() {
  const GraphState& state = State();
  return StrokeStyle{static_cast<uint8_t>(state.color), ActiveLinePattern(), state.writeMode,
                     state.line.Thickness == ThickWidth};
}

void DrawSegment(Canvas& canvas, const StrokeStyle& style, int64_t x0, int64_t y0, int64_t x1,
                 int64_t y1) {
  // Uses the same test as RasterSegment, ties going to x, so the thick copies always lie across
  // the direction of stepping.
  const bool xMajor = IsXMajor(x0, y0, x1, y1);
  RasterSegment(x0, y0, x1, y1, canvas.Clip(), [&](int64_t x, int64_t y, int64_t step) {
    // The pattern repeats every 16 steps, step 0 testing the top bit: 0xCCCC draws steps 0 and 1
    // and skips 2 and 3. Steps count from the segment's start even when that is clipped away, so
    // clipping doesn't shift the pattern.
    if ((style.pattern & (0x8000u >> (step & 15))) == 0) return;
    canvas.Plot(x, y, style.colour, style.writeMode);
    if (!style.thick) return;
    if (xMajor) {
      canvas.Plot(x, y - 1, style.colour, style.writeMode);
      canvas.Plot(x, y + 1, style.colour, style.writeMode);
    } else {
      canvas.Plot(x - 1, y, style.colour, style.writeMode);
      canvas.Plot(x + 1, y, style.colour, style.writeMode);
    }
  });
}

void DrawPolyline(Canvas& canvas, const StrokeStyle& style, int numPoints, const PointType* points,
                  bool close) {
  // A single point has no segments in the loop below, so it is drawn as a segment of zero length.
  if (numPoints == 1) {
    const int64_t x = ToScreenX(points[0].X);
    const int64_t y = ToScreenY(points[0].Y);
    DrawSegment(canvas, style, x, y, x, y);
    return;
  }
  // Two points closed would draw their segment twice, which XOR would undo.
  const int segments = close && numPoints > 2 ? numPoints : numPoints - 1;
  for (int i = 0; i < segments; ++i) {
    const PointType& a = points[i];
    // The modulo matters only for the closing segment: with 4 points, i = 3 joins point 3 to point
    // 0.
    const PointType& b = points[(i + 1) % numPoints];
    DrawSegment(canvas, style, ToScreenX(a.X), ToScreenY(a.Y), ToScreenX(b.X), ToScreenY(b.Y));
  }
}

void Line(int x1, int y1, int x2, int y2) {
  if (!RequireGraphics()) return;
  Canvas canvas(ActiveClip());
  DrawSegment(canvas, StrokeStyle::Current(), ToScreenX(x1), ToScreenY(y1), ToScreenX(x2),
              ToScreenY(y2));
}

void LineTo(int x, int y) {
  if (!RequireGraphics()) return;
  Line(State().cpX, State().cpY, x, y);
  // The pointer moves to the end as given, even if the line was clipped there; Line itself leaves
  // it alone.
  State().cpX = x;
  State().cpY = y;
}

void LineRel(int dx, int dy) {
  if (!RequireGraphics()) return;
  LineTo(AddSaturated(State().cpX, dx), AddSaturated(State().cpY, dy));
}

void Rectangle(int x1, int y1, int x2, int y2) {
  if (!RequireGraphics()) return;
  int64_t left = ToScreenX(x1);
  int64_t right = ToScreenX(x2);
  int64_t top = ToScreenY(y1);
  int64_t bottom = ToScreenY(y2);
  // DrawRectangleOutline needs ordered corners: with y2 above y1 its height test would return
  // before the sides are drawn.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  Canvas canvas(ActiveClip());
  StrokeStyle style = StrokeStyle::Current();
  if (!style.thick) {
    DrawRectangleOutline(canvas, style, left, top, right, bottom);
    return;
  }
  // A thick outline is three nested one-pixel outlines, so its corners stay square.
  style.thick = false;
  DrawRectangleOutline(canvas, style, left - 1, top - 1, right + 1, bottom + 1);
  DrawRectangleOutline(canvas, style, left, top, right, bottom);
  // The inner outline exists only if the rectangle is at least 3 pixels wide and high: left 10 and
  // right 12 leave column 11, while right 11 leaves nothing.
  if (left + 1 <= right - 1 && top + 1 <= bottom - 1) {
    DrawRectangleOutline(canvas, style, left + 1, top + 1, right - 1, bottom - 1);
  }
}

void DrawPoly(int numPoints, const PointType* points) {
  if (!RequireGraphics()) return;
  if (numPoints < 1 || points == nullptr) return Fail(grError);
  Canvas canvas(ActiveClip());
  DrawPolyline(canvas, StrokeStyle::Current(), numPoints, points, false);
}

void PutPixel(int x, int y, int color) {
  if (!RequireGraphics()) return;
  Canvas canvas(ActiveClip());
  // Colours are reduced to their low four bits instead of being refused, so 17 plots as 1.
  canvas.Plot(ToScreenX(x), ToScreenY(y), static_cast<uint8_t>(color & 0x0F));
}

int GetPixel(int x, int y) {
  const int64_t sx = ToScreenX(x);
  const int64_t sy = ToScreenY(y);
  // Only the screen edge limits reading, not the viewport; a point beyond it gives 0, which is
  // also a valid colour.
  if (sx < 0 || sy < 0 || sx >= kScreenWidth || sy >= kScreenHeight) return 0;
  return Screen().Get(static_cast<int>(sx), static_cast<int>(sy));
}

}  // namespace graph
