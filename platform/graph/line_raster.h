#pragma once
// The pixels of a straight segment, computed directly for each step along the major axis (the
// minor coordinate rounded), so that only the steps inside the clip rectangle are visited: a
// segment thousands of pixels long costs no more than its visible part.
#include <algorithm>
#include <cstdint>

#include "platform/graph/graph_state.h"

namespace graph {

inline int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Calls plot(x, y, step) for each pixel of (x0, y0)-(x1, y1) whose coordinate along the major
// axis lies inside clip, where step counts pixels from the start point (for line patterns).
// Both endpoints belong to the segment. The minor coordinate is left for plot to clip, since a
// thick line's copies beside an invisible pixel may still be visible.
template <typename PlotFn>
void RasterSegment(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const ClipRect& clip,
                   PlotFn&& plot) {
  const int64_t dx = x1 - x0;
  const int64_t dy = y1 - y0;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const int64_t major0 = xMajor ? x0 : y0;
  const int64_t dMajor = xMajor ? dx : dy;
  const int64_t dMinor = xMajor ? dy : dx;
  const int64_t minor0 = xMajor ? y0 : x0;
  const int64_t steps = dMajor < 0 ? -dMajor : dMajor;
  const int64_t dir = dMajor < 0 ? -1 : 1;
  const int64_t lo = xMajor ? clip.x1 : clip.y1;
  const int64_t hi = xMajor ? clip.x2 : clip.y2;

  // Steps whose major coordinate lies in [lo, hi].
  int64_t first = dir > 0 ? lo - major0 : major0 - hi;
  int64_t last = dir > 0 ? hi - major0 : major0 - lo;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, steps);
  for (int64_t i = first; i <= last; ++i) {
    const int64_t major = major0 + dir * i;
    const int64_t minor =
        steps == 0 ? minor0 : minor0 + FloorDiv(2 * i * dMinor + steps, 2 * steps);
    if (xMajor) {
      plot(major, minor, i);
    } else {
      plot(minor, major, i);
    }
  }
}

// Whether a segment steps along x (thick copies then go above and below) or along y.
inline bool IsXMajor(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const int64_t dx = x1 - x0;
  const int64_t dy = y1 - y0;
  return (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
}

}  // namespace graph
