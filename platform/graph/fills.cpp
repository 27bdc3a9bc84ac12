// Bar, FillPoly and FloodFill: areas in the fill pattern and colour. Write mode never applies.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/graph/canvas.h"
#include "platform/graph/framebuffer.h"
#include "platform/graph/graph.h"
#include "platform/graph/graph_state.h"
#include "platform/graph/line_drawing.h"
#include "platform/graph/line_raster.h"

namespace graph {
namespace {

// A polygon edge with ya < yb; it crosses the rows ya <= y < yb (half-open, so a vertex shared
// by two edges counts once and horizontal edges not at all).
struct Edge {
  int64_t xa, ya, xb, yb;
  // Rounds the crossing to the nearest column, halves upwards, in integers only. For an edge from
  // (0, 0) to (3, 2), row 1 gives FloorDiv(8, 4) = 2 for the exact 1.5. The divisor is positive
  // because ya < yb.
  int64_t XAt(int64_t y) const {
    return xa + FloorDiv(2 * (y - ya) * (xb - xa) + (yb - ya), 2 * (yb - ya));
  }
};

std::vector<Edge> PolygonEdges(int numPoints, const PointType* points) {
  std::vector<Edge> edges;
  edges.reserve(static_cast<size_t>(numPoints));
  for (int i = 0; i < numPoints; ++i) {
    const PointType& a = points[i];
    // The modulo joins the last point back to the first. A single point pairs with itself and is
    // dropped below as a horizontal edge.
    const PointType& b = points[(i + 1) % numPoints];
    int64_t xa = ToScreenX(a.X), ya = ToScreenY(a.Y), xb = ToScreenX(b.X), yb = ToScreenY(b.Y);
    if (ya == yb) continue;
    if (ya > yb) {
      std::swap(xa, xb);
      std::swap(ya, yb);
    }
    edges.push_back(Edge{xa, ya, xb, yb});
  }
  // The fill relies on this order: the front edge gives the top row, and edges are taken up in one
  // forward pass.
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.ya < r.ya; });
  return edges;
}

// Even-odd scanline fill over the clip rows, keeping only the edges that cross the current row.
void FillPolygonInterior(Canvas& canvas, const std::vector<Edge>& edges) {
  // No edges remain when all points share one row, and front() needs at least one.
  if (edges.empty()) return;
  const ClipRect& clip = canvas.Clip();
  const FillPatternType& pattern = ActiveFillPattern();
  const auto colour = static_cast<uint8_t>(State().fill.Color);
  int64_t maxY = edges.front().yb;
  for (const Edge& e : edges) maxY = std::max(maxY, e.yb);
  const int64_t firstRow = std::max<int64_t>(edges.front().ya, clip.y1);
  // The last row is maxY - 1 because edges stop short of yb: with a largest yb of 20, filling ends
  // at row 19.
  const int64_t lastRow = std::min<int64_t>(maxY - 1, clip.y2);

  std::vector<const Edge*> active;
  std::vector<int64_t> crossings;
  size_t next = 0;
  for (int64_t y = firstRow; y <= lastRow; ++y) {
    while (next < edges.size() && edges[next].ya <= y) active.push_back(&edges[next++]);
    // Must run before XAt. With the clip starting at row 100, an edge over rows 10 to 50 is taken
    // up on the first pass and has to go before it yields a crossing.
    std::erase_if(active, [y](const Edge* e) { return e->yb <= y; });
    crossings.clear();
    for (const Edge* e : active) crossings.push_back(e->XAt(y));
    std::sort(crossings.begin(), crossings.end());
    // A closed outline crosses each row an even number of times, so sorted crossings pair up as
    // inside stretches: 10, 20, 30, 40 fills 10..20 and 30..40.
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      canvas.PatternSpan(y, crossings[i], crossings[i + 1], pattern, colour);
    }
  }
}

// Flood state reused between calls: one mark per screen pixel, so every pixel is painted at
// most once and a patterned fill that paints border-coloured or background pixels can neither
// loop nor leak.
class FloodRegion {
 public:
  FloodRegion(Canvas& canvas, uint8_t border)
      : canvas_(canvas), clip_(canvas.Clip()), border_(border) {
    visited_.resize(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    // The marks outlive the call, so old ones must be cleared. The clip rectangle is enough, since
    // Fill never looks outside it.
    for (int y = clip_.y1; y <= clip_.y2; ++y) {
      std::memset(&visited_[Index(clip_.x1, y)], 0, static_cast<size_t>(clip_.x2 - clip_.x1 + 1));
    }
  }

  // Takes a seed, widens it to the full run in its row, paints that run and queues seeds in the
  // rows above and below. The seed must lie inside the clip rectangle, because it is used as an
  // index unchecked.
  void Fill(int seedX, int seedY) {
    const FillPatternType& pattern = ActiveFillPattern();
    const auto colour = static_cast<uint8_t>(State().fill.Color);
    pending_.clear();
    pending_.push_back({seedX, seedY});
    while (!pending_.empty()) {
      const auto [x, y] = pending_.back();
      pending_.pop_back();
      // A pixel can be queued more than once, or be covered by another run before its turn comes.
      if (!Fillable(x, y)) continue;
      // Both ends are found before painting, since the new pixels may themselves have the border
      // colour.
      int left = x;
      int right = x;
      while (left > clip_.x1 && Fillable(left - 1, y)) --left;
      while (right < clip_.x2 && Fillable(right + 1, y)) ++right;
      std::memset(&visited_[Index(left, y)], 1, static_cast<size_t>(right - left + 1));
      canvas_.PatternSpan(y, left, right, pattern, colour);
      if (y > clip_.y1) QueueRuns(left, right, y - 1);
      if (y < clip_.y2) QueueRuns(left, right, y + 1);
    }
  }

 private:
  struct Seed {
    int x, y;
  };

  static size_t Index(int x, int y) { return static_cast<size_t>(y) * kScreenWidth + x; }

  bool Fillable(int x, int y) const {
    return !visited_[Index(x, y)] && Screen().Get(x, y) != border_;
  }

  // One seed per run of fillable pixels in row y between left and right.
  void QueueRuns(int left, int right, int y) {
    // With 5..7 and 9..10 fillable, only 5 and 9 are queued. A run that reaches past left or right
    // is widened later by Fill.
    bool inRun = false;
    for (int x = left; x <= right; ++x) {
      const bool fillable = Fillable(x, y);
      if (fillable && !inRun) pending_.push_back({x, y});
      inRun = fillable;
    }
  }

  Canvas& canvas_;
  const ClipRect& clip_;
  uint8_t border_;
  // Shared by all FloodRegion objects, so only one flood may be in progress at a time. It keeps
  // its full-screen size, so later calls do not allocate it again.
  static inline std::vector<uint8_t> visited_;
  std::vector<Seed> pending_;
};

}  // namespace

void Bar(int x1, int y1, int x2, int y2) {
  if (!RequireGraphics()) return;
  int64_t left = ToScreenX(x1), right = ToScreenX(x2), top = ToScreenY(y1), bottom = ToScreenY(y2);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  Canvas canvas(ActiveClip());
  const ClipRect& clip = canvas.Clip();
  const FillPatternType& pattern = ActiveFillPattern();
  const auto colour = static_cast<uint8_t>(State().fill.Color);
  // Rows are cut to the clip here so that a bar with far-off corners does not loop over rows that
  // PatternSpan would reject one by one.
  const int64_t lastRow = std::min<int64_t>(bottom, clip.y2);
  for (int64_t y = std::max<int64_t>(top, clip.y1); y <= lastRow; ++y) {
    canvas.PatternSpan(y, left, right, pattern, colour);
  }
}

void FillPoly(int numPoints, const PointType* points) {
  if (!RequireGraphics()) return;
  if (numPoints < 1 || points == nullptr) return Fail(grError);
  Canvas canvas(ActiveClip());
  try {
    // Running out of memory here also skips the outline, which otherwise goes on after the fill so
    // that it lies on top.
    FillPolygonInterior(canvas, PolygonEdges(numPoints, points));
  } catch (const std::bad_alloc&) {
    return Fail(grNoScanMem);
  }
  DrawPolyline(canvas, StrokeStyle::Current(), numPoints, points, true);
}

void FloodFill(int x, int y, int border) {
  if (!RequireGraphics()) return;
  Canvas canvas(ActiveClip());
  const int64_t sx = ToScreenX(x);
  const int64_t sy = ToScreenY(y);
  // Fill needs a seed inside the clip, and only after this test are the coordinates known to fit
  // an int.
  if (!canvas.Contains(sx, sy)) return;
  // Only the low four bits count, so border 17 acts as colour 1.
  const auto borderColour = static_cast<uint8_t>(border & 0x0F);
  if (Screen().Get(static_cast<int>(sx), static_cast<int>(sy)) == borderColour) return;
  try {
    FloodRegion region(canvas, borderColour);
    region.Fill(static_cast<int>(sx), static_cast<int>(sy));
  } catch (const std::bad_alloc&) {
    // The seed list can run out of memory midway; runs painted by then stay on the screen.
    Fail(grNoFloodMem);
  }
}

}  // namespace graph
