// Circle and Arc: round in this square-pixel mode, in the current colour and line thickness.
// The line pattern and the write mode do not apply to them.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/graph/canvas.h"
#include "platform/graph/graph.h"
#include "platform/graph/graph_state.h"

namespace graph {
namespace {

constexpr int kLargestRadius = 65535;

// Calls plot(dx, dy) for the offsets of the circle's pixels from its centre (midpoint method;
// octant boundaries may come twice).
template <typename PlotFn>
void ForEachCirclePoint(int64_t radius, PlotFn&& plot) {
  int64_t x = radius;
  int64_t y = 0;
  int64_t err = 1 - radius;
  while (x >= y) {
    plot(x, y), plot(y, x), plot(-y, x), plot(-x, y);
    plot(-x, -y), plot(-y, -x), plot(y, -x), plot(x, -y);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

// Pixels of a thick outline get their four neighbours too.
void PlotRound(Canvas& canvas, int64_t x, int64_t y, uint8_t colour, bool thick) {
  canvas.Plot(x, y, colour);
  if (!thick) return;
  canvas.Plot(x - 1, y, colour);
  canvas.Plot(x + 1, y, colour);
  canvas.Plot(x, y - 1, colour);
  canvas.Plot(x, y + 1, colour);
}

// Angles in degrees, counter-clockwise from 3 o'clock; the arc runs from start to end.
class AngleRange {
 public:
  AngleRange(int start, int end) {
    const int64_t span = int64_t{end} - start;
    full_ = span != 0 && span % 360 == 0;
    empty_ = span == 0;
    start_ = Normalised(start);
    end_ = Normalised(end);
    if (end_ < start_) end_ += 360;
  }
  bool Empty() const { return empty_; }
  // dy grows downwards on the screen, the angles grow upwards.
  bool Contains(int64_t dx, int64_t dy) const {
    if (full_) return true;
    double angle =
        std::atan2(static_cast<double>(-dy), static_cast<double>(dx)) * 180.0 / std::numbers::pi;
    if (angle < 0) angle += 360.0;
    // A pixel exactly on a boundary angle (45 degrees, say) belongs to the arc whatever the
    // rounding of atan2.
    constexpr double kSlack = 1e-9;
    auto within = [&](double a) { return a >= start_ - kSlack && a <= end_ + kSlack; };
    return within(angle) || within(angle + 360.0);
  }

 private:
  static double Normalised(int degrees) {
    return static_cast<double>(((degrees % 360) + 360) % 360);
  }
  bool full_ = false;
  bool empty_ = false;
  double start_ = 0;
  double end_ = 0;
};

template <typename AcceptFn>
void DrawRound(int x, int y, int radius, AcceptFn&& accept) {
  if (radius < 0 || radius > kLargestRadius) return Fail(grError);
  Canvas canvas(ActiveClip());
  const int64_t cx = ToScreenX(x);
  const int64_t cy = ToScreenY(y);
  const auto colour = static_cast<uint8_t>(State().color);
  const bool thick = State().line.Thickness == ThickWidth;
  ForEachCirclePoint(radius, [&](int64_t dx, int64_t dy) {
    if (accept(dx, dy)) PlotRound(canvas, cx + dx, cy + dy, colour, thick);
  });
}

}  // namespace

void Circle(int x, int y, int radius) {
  if (!RequireGraphics()) return;
  DrawRound(x, y, radius, [](int64_t, int64_t) { return true; });
}

void Arc(int x, int y, int startAngle, int endAngle, int radius) {
  if (!RequireGraphics()) return;
  const AngleRange range(startAngle, endAngle);
  if (range.Empty()) {
    if (radius < 0 || radius > kLargestRadius) Fail(grError);
    return;
  }
  DrawRound(x, y, radius, [&](int64_t dx, int64_t dy) { return range.Contains(dx, dy); });
}

}  // namespace graph
