/*
 * Puts the graphics library into VGAHi mode on a fake display device before each test, and gives
 * tests ways to fill, copy, count and print the framebuffer. SetUp must register the driver and
 * font before InitGraph, and TearDown undoes the shared state for the next test. The helpers share
 * the one framebuffer behind Screen() and address it in absolute pixels, so a test can check a
 * drawing call without going through the drawing calls themselves.
 */
#include "graph_fixture.h"
#include "platform/rt/test_reset.h"

#include <algorithm>

namespace graph::testing {

bool FakeDevice::Open(std::string& reason) {
  ++opens;
  if (refuse) reason = refusal;
  return !refuse;
}

void GraphTest::SetUp() {
  rt::ResetAllForTests();
  SetDevice(&device);
  ASSERT_GE(RegisterBGIdriver(LinkedEgaVgaDriver()), 0);
  ASSERT_GT(RegisterBGIfont(LinkedSmallFont()), 0);
  int driver = VGA;
  int mode = VGAHi;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
}

void GraphTest::TearDown() {
  rt::ResetAllForTests();
  // The device is a member of the fixture, so the library must let go of its address before the
  // fixture is destroyed.
  SetDevice(nullptr);
}

int CountColour(int x1, int y1, int x2, int y2, int colour) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += Screen().Get(x, y) == colour;
  }
  return count;
}

int CountNonZero(int x1, int y1, int x2, int y2) {
  // Both corners count, so (0,0)-(10,10) is 11 * 11 = 121 pixels before the zero ones are taken
  // off.
  return (x2 - x1 + 1) * (y2 - y1 + 1) - CountColour(x1, y1, x2, y2, 0);
}

std::string Picture(int x1, int y1, int x2, int y2) {
  std::string text;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const int c = Screen().Get(x, y);
      // The pixel value is the index into the 16 digits, so it must lie in 0 to 15.
      text += c == 0 ? '.' : "0123456789ABCDEF"[c];
    }
    text += '\n';
  }
  return text;
}

std::vector<uint8_t> Snapshot() {
  return std::vector<uint8_t>(Screen().Data(), Screen().Data() + kScreenWidth * kScreenHeight);
}

int PixelsChangedSince(const std::vector<uint8_t>& snapshot) {
  int changed = 0;
  for (size_t i = 0; i < snapshot.size(); ++i) changed += Screen().Data()[i] != snapshot[i];
  return changed;
}

void PaintNoise() {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // The mask keeps the sum in 0 to 15: x=3, y=2 gives 21 + 26 + 1 = 48, which is stored as 0.
      Screen().Row(y)[x] = static_cast<uint8_t>((x * 7 + y * 13 + (x * y) % 5) & 0x0F);
    }
  }
  Screen().MarkChanged();
}

void PrintTo(const Bounds& b, std::ostream* os) {
  *os << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
}

Bounds NonZeroBounds() {
  // Starts inside out, so the first non-zero pixel sets all four edges; x2 is still -1 if there
  // was none.
  Bounds b{kScreenWidth, kScreenHeight, -1, -1};
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (Screen().Get(x, y) == 0) continue;
      b.x1 = std::min(b.x1, x);
      b.y1 = std::min(b.y1, y);
      b.x2 = std::max(b.x2, x);
      b.y2 = std::max(b.y2, y);
    }
  }
  return b.x2 < 0 ? Bounds{} : b;
}

}  // namespace graph::testing
