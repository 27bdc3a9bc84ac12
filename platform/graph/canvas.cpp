/*
 * Writes pixels straight into the screen's rows after cutting each request to the clip rectangle.
 * The writers only set a flag, and the destructor turns it into a single change mark, so the
 * screen's generation moves when the Canvas goes out of scope, not while drawing.
 */
#include "platform/graph/canvas.h"

#include <algorithm>
#include <cstring>

namespace graph {

Canvas::Canvas(const ClipRect& clip) : screen_(Screen()), clip_(clip) {}

Canvas::~Canvas() {
  if (written_) screen_.MarkChanged();
}

void Canvas::Plot(int64_t x, int64_t y, uint8_t colour, int writeMode) {
  if (!Contains(x, y)) return;
  uint8_t& pixel = screen_.Row(static_cast<int>(y))[x];
  pixel = writeMode == XORPut ? static_cast<uint8_t>((pixel ^ colour) & 0x0F) : colour;
  written_ = true;
}

void Canvas::Span(int64_t y, int64_t x1, int64_t x2, uint8_t colour) {
  if (y < clip_.y1 || y > clip_.y2) return;
  const int64_t from = std::max<int64_t>(x1, clip_.x1);
  const int64_t to = std::min<int64_t>(x2, clip_.x2);
  if (from > to) return;
  std::memset(screen_.Row(static_cast<int>(y)) + from, colour, static_cast<size_t>(to - from + 1));
  written_ = true;
}

void Canvas::PatternSpan(int64_t y, int64_t x1, int64_t x2, const FillPatternType& pattern,
                         uint8_t colour) {
  const uint8_t bits = pattern[static_cast<size_t>(y & 7)];
  // Uniform rows need no per-pixel test, so Span clips and fills them in one go.
  if (bits == 0xFF || bits == 0x00) {
    Span(y, x1, x2, bits ? colour : 0);
    return;
  }
  if (y < clip_.y1 || y > clip_.y2) return;
  const int64_t from = std::max<int64_t>(x1, clip_.x1);
  const int64_t to = std::min<int64_t>(x2, clip_.x2);
  if (from > to) return;
  uint8_t* row = screen_.Row(static_cast<int>(y));
  // The pattern is anchored to the screen, not to x1: x = 10 tests bit 0x20 wherever the span
  // starts.
  for (int64_t x = from; x <= to; ++x) row[x] = (bits & (0x80 >> (x & 7))) ? colour : 0;
  written_ = true;
}

}  // namespace graph
