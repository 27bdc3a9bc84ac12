/*
 * Holds the one GraphState that the settings calls write and the drawing calls read, and derives
 * from it what drawing needs: clip rectangle, absolute coordinates and active patterns. Public
 * calls first pass RequireGraphics, which records an error through Fail for GraphResult to
 * collect. The pattern lookups rely on the setters having checked the style numbers.
 */
#include "platform/graph/graph_state.h"

#include <algorithm>

namespace graph {
namespace {

// Two bounded coordinates differ by at most 2^30, so the product 2 * i * dMinor in RasterSegment
// stays within 2^61.
constexpr int64_t kCoordinateLimit = int64_t{1} << 29;

// Indexed by LineStyle for the styles before UserBitLn; 0xCCCC draws two pixels and skips two.
constexpr uint16_t kLinePatterns[] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

constexpr FillPatternType kFillPatterns[] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EmptyFill
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SolidFill
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LineFill
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LtSlashFill
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // SlashFill
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // BkSlashFill
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // LtBkSlashFill
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HatchFill
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHatchFill
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // InterleaveFill
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WideDotFill
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CloseDotFill
};

int64_t Bounded(int64_t v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); }

}  // namespace

GraphState& State() {
  static GraphState state;
  return state;
}

void Fail(int code) { State().result = code; }

bool RequireGraphics() {
  if (State().open) return true;
  Fail(grNoInitGraph);
  return false;
}

bool ValidColor(int color) { return color >= 0 && color <= MaxColors; }

ClipRect ViewPortRect() {
  const ViewPortType& vp = State().viewPort;
  return ClipRect{vp.X1, vp.Y1, vp.X2, vp.Y2};
}

// A default ClipRect covers the whole screen.
ClipRect ActiveClip() { return State().viewPort.Clip ? ViewPortRect() : ClipRect{}; }

int AddSaturated(int a, int b) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

int64_t ToScreenX(int x) { return Bounded(int64_t{x}) + State().viewPort.X1; }
int64_t ToScreenY(int y) { return Bounded(int64_t{y}) + State().viewPort.Y1; }

uint16_t ActiveLinePattern() {
  const LineSettingsType& line = State().line;
  return line.LineStyle == UserBitLn ? line.Pattern : kLinePatterns[line.LineStyle];
}

const FillPatternType& ActiveFillPattern() {
  const FillSettingsType& fill = State().fill;
  // The result refers to live state for UserFill, so a later SetFillPattern changes what the
  // caller sees.
  return fill.Pattern == UserFill ? State().userPattern : kFillPatterns[fill.Pattern];
}

}  // namespace graph
