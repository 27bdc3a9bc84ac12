#include "platform/display/window_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/graph/framebuffer.h"

namespace display {
namespace {

// The window frame and title bar at the desktop's normal density, in its pixels.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;
constexpr double kNormalDpi = 96.0;

// The window pixel at the middle of a point.
int PixelOfPoint(const WindowLayout& layout, int point) {
  return static_cast<int>(std::floor((point + 0.5) * layout.pixelsPerPoint));
}

// The point whose middle pixel lies in [first, first + count), starting from the one over target.
int PointOverPixels(const WindowLayout& layout, int target, int first, int count) {
  int point = static_cast<int>(std::floor(target / layout.pixelsPerPoint));
  if (PixelOfPoint(layout, point) < first) ++point;
  if (PixelOfPoint(layout, point) >= first + count) --point;
  return point;
}

}  // namespace

int FittingScale(int width, int height) {
  const int scale = std::min(width / graph::kScreenWidth, height / graph::kScreenHeight);
  return std::clamp(scale, 1, kMaxScale);
}

WindowLayout FitPicture(int width, int height, double pixelsPerPoint) {
  WindowLayout layout;
  layout.scale = std::max(1, std::min(width / graph::kScreenWidth, height / graph::kScreenHeight));
  layout.left = std::max(0, (width - graph::kScreenWidth * layout.scale) / 2);
  layout.top = std::max(0, (height - graph::kScreenHeight * layout.scale) / 2);
  layout.pixelsPerPoint = pixelsPerPoint > 0 ? pixelsPerPoint : 1.0;
  return layout;
}

void WindowToScreen(const WindowLayout& layout, int x, int y, int& screenX, int& screenY) {
  // Floor division, so a point just left of the picture is not taken for its first column.
  auto toScreen = [&layout](int offset, int limit) {
    const int cell = offset >= 0 ? offset / layout.scale : -1;
    return std::clamp(cell, 0, limit - 1);
  };
  screenX = toScreen(PixelOfPoint(layout, x) - layout.left, graph::kScreenWidth);
  screenY = toScreen(PixelOfPoint(layout, y) - layout.top, graph::kScreenHeight);
}

void ScreenToWindow(const WindowLayout& layout, int screenX, int screenY, int& x, int& y) {
  const int firstX = layout.left + screenX * layout.scale;
  const int firstY = layout.top + screenY * layout.scale;
  x = PointOverPixels(layout, firstX + layout.scale / 2, firstX, layout.scale);
  y = PointOverPixels(layout, firstY + layout.scale / 2, firstY, layout.scale);
}

int DefaultScale(const ScreenArea& area) {
  const double ratio = area.pixelsPerPoint > 0 ? area.pixelsPerPoint : 1.0;
  // Where the host counts in points the frame is in points too; where it counts in pixels, a
  // desktop set for a dense screen draws its frames larger by the same factor.
  const double desktopScale =
      ratio > 1.0 || area.dpi <= 0 ? 1.0 : std::max(1.0, area.dpi / kNormalDpi);
  const double width = (area.width - kFrameWidth * desktopScale) * ratio;
  const double height = (area.height - kFrameHeight * desktopScale) * ratio;
  return FittingScale(static_cast<int>(width), static_cast<int>(height));
}

void WindowSizeFor(int scale, double pixelsPerPoint, int& width, int& height) {
  const double ratio = pixelsPerPoint > 0 ? pixelsPerPoint : 1.0;
  width = static_cast<int>(std::ceil(graph::kScreenWidth * scale / ratio));
  height = static_cast<int>(std::ceil(graph::kScreenHeight * scale / ratio));
}

}  // namespace display
