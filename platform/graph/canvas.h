#pragma once
// Pixel writes for one drawing operation: every write is checked against the operation's clip
// rectangle (which always lies inside the screen), and the framebuffer's generation is bumped
// once at the end if anything was written, so a backend presents each change exactly once.
#include <cstdint>

#include "platform/graph/framebuffer.h"
#include "platform/graph/graph.h"
#include "platform/graph/graph_state.h"

namespace graph {

class Canvas {
 public:
  explicit Canvas(const ClipRect& clip);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  const ClipRect& Clip() const { return clip_; }
  bool Contains(int64_t x, int64_t y) const {
    return x >= clip_.x1 && x <= clip_.x2 && y >= clip_.y1 && y <= clip_.y2;
  }

  // One pixel, combined with the screen by CopyPut or XORPut.
  void Plot(int64_t x, int64_t y, uint8_t colour, int writeMode = CopyPut);
  // Pixels x1..x2 of row y in one colour.
  void Span(int64_t y, int64_t x1, int64_t x2, uint8_t colour);
  // Pixels x1..x2 of row y in a fill pattern: set bits in the colour, clear bits in index 0.
  void PatternSpan(int64_t y, int64_t x1, int64_t x2, const FillPatternType& pattern,
                   uint8_t colour);
  // For writers that change rows directly (images): they call this when they do.
  void MarkWritten() { written_ = true; }

 private:
  Framebuffer& screen_;
  ClipRect clip_;
  bool written_ = false;
};

}  // namespace graph
