#pragma once
// Segments in a line style (colour, pattern, thickness, write mode); shared by the line
// operations and the outline of FillPoly. Coordinates are absolute screen coordinates.
#include <cstdint>

#include "platform/graph/canvas.h"
#include "platform/graph/graph.h"

namespace graph {

struct StrokeStyle {
  uint8_t colour = White;
  uint16_t pattern = 0xFFFF;
  int writeMode = CopyPut;
  bool thick = false;

  // The current colour, line settings and write mode.
  static StrokeStyle Current();
};

void DrawSegment(Canvas& canvas, const StrokeStyle& style, int64_t x0, int64_t y0, int64_t x1,
                 int64_t y1);

// The segments between consecutive user points, plus the closing one when close is set.
void DrawPolyline(Canvas& canvas, const StrokeStyle& style, int numPoints, const PointType* points,
                  bool close);

}  // namespace graph
