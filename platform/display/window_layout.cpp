#include "platform/display/window_layout.h"

#include <algorithm>

#include "platform/graph/framebuffer.h"

namespace display {

int FittingScale(int width, int height) {
  const int scale = std::min(width / graph::kScreenWidth, height / graph::kScreenHeight);
  return std::clamp(scale, 1, kMaxScale);
}

WindowLayout FitPicture(int width, int height) {
  WindowLayout layout;
  layout.scale = std::max(1, std::min(width / graph::kScreenWidth, height / graph::kScreenHeight));
  layout.left = std::max(0, (width - graph::kScreenWidth * layout.scale) / 2);
  layout.top = std::max(0, (height - graph::kScreenHeight * layout.scale) / 2);
  return layout;
}

void WindowToScreen(const WindowLayout& layout, int x, int y, int& screenX, int& screenY) {
  // Floor division, so a point just left of the picture is not taken for its first column.
  auto toScreen = [&layout](int offset, int limit) {
    const int cell = offset >= 0 ? offset / layout.scale : -1;
    return std::clamp(cell, 0, limit - 1);
  };
  screenX = toScreen(x - layout.left, graph::kScreenWidth);
  screenY = toScreen(y - layout.top, graph::kScreenHeight);
}

void ScreenToWindow(const WindowLayout& layout, int screenX, int screenY, int& x, int& y) {
  x = layout.left + screenX * layout.scale + layout.scale / 2;
  y = layout.top + screenY * layout.scale + layout.scale / 2;
}

}  // namespace display
