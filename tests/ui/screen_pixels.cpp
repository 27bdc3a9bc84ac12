/*
 * Copies, compares and paints framebuffer pixels by colour number. Whole-screen snapshots are flat
 * vectors, row by row, that PixelOf indexes for the comparing and restoring functions. The
 * painting functions write into the rows directly and then call MarkChanged once. Coordinates are
 * not checked here, so callers must keep rectangles on the screen.
 */
#include "tests/ui/screen_pixels.h"

#include "platform/graph/framebuffer.h"

namespace ui_test {

std::vector<uint8_t> Snapshot() {
  const uint8_t* data = graph::Screen().Data();
  return std::vector<uint8_t>(data, data + graph::kScreenWidth * graph::kScreenHeight);
}

// A cut-out has the rectangle's own row length, so it does not fit PixelOf or LoadSnapshot, which
// count in full screen rows.
std::vector<uint8_t> Snapshot(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) pixels.push_back(graph::Screen().Get(x, y));
  }
  return pixels;
}

uint8_t PixelOf(const std::vector<uint8_t>& snapshot, int x, int y) {
  // On a screen 640 wide, pixel (3, 2) is at index 2 * 640 + 3 = 1283.
  return snapshot[static_cast<std::size_t>(y) * graph::kScreenWidth + static_cast<std::size_t>(x)];
}

void LoadSnapshot(const std::vector<uint8_t>& snapshot) {
  for (int y = 0; y < graph::kScreenHeight; ++y) {
    uint8_t* row = graph::Screen().Row(y);
    for (int x = 0; x < graph::kScreenWidth; ++x) row[x] = PixelOf(snapshot, x, y);
  }
  graph::Screen().MarkChanged();
}

int PixelsChangedSince(const std::vector<uint8_t>& snapshot) {
  return PixelsChangedSince(snapshot, 0, 0, graph::kScreenWidth - 1, graph::kScreenHeight - 1);
}

int PixelsChangedSince(const std::vector<uint8_t>& snapshot, int x1, int y1, int x2, int y2) {
  int changed = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x)
      changed += graph::Screen().Get(x, y) != PixelOf(snapshot, x, y) ? 1 : 0;
  }
  return changed;
}

::testing::AssertionResult RegionUnchanged(const std::vector<uint8_t>& snapshot, int x1, int y1,
                                           int x2, int y2) {
  int wrong = 0, firstX = 0, firstY = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (graph::Screen().Get(x, y) == PixelOf(snapshot, x, y)) continue;
      // Only the first difference sets the position; later ones just raise the count.
      if (wrong++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << wrong << " pixel(s) changed, the first at (" << firstX << ", " << firstY << ")";
}

void PaintNoise() {
  for (int y = 0; y < graph::kScreenHeight; ++y) {
    uint8_t* row = graph::Screen().Row(y);
    for (int x = 0; x < graph::kScreenWidth; ++x) {
      // Depends on x and y alone, so each call paints the same picture: (1, 1) gives 7 + 13 + 1 =
      // 21, which the mask makes 5. Horizontal neighbours always differ in colour.
      row[x] = static_cast<uint8_t>((x * 7 + y * 13 + (x * y) % 5) & 0x0F);
    }
  }
  graph::Screen().MarkChanged();
}

void Scribble(int x1, int y1, int x2, int y2, uint8_t colour) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) graph::Screen().Row(y)[x] = colour;
  }
  graph::Screen().MarkChanged();
}

std::string Picture(int x1, int y1, int x2, int y2) {
  std::string text;
  for (int y = y1; y <= y2; ++y) {
    // The mask keeps the index within the 16 digits.
    for (int x = x1; x <= x2; ++x) text += "0123456789ABCDEF"[graph::Screen().Get(x, y) & 15];
    text += '\n';
  }
  return text;
}

}  // namespace ui_test
