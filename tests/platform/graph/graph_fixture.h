#pragma once
// A graphics-mode fixture over a fake display device, and helpers that read the framebuffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/graph/device.h"
#include "platform/graph/framebuffer.h"
#include "platform/graph/graph.h"

namespace graph::testing {

class FakeDevice : public Device {
 public:
  bool Open(std::string& reason) override;
  void Close() override { ++closes; }

  bool refuse = false;
  std::string refusal = "no display";
  int opens = 0;
  int closes = 0;
};

// Graphics mode on a fake device with the driver and small font registered.
class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  FakeDevice device;
};

// Absolute screen rectangle, both corners inclusive.
int CountColour(int x1, int y1, int x2, int y2, int colour);
int CountNonZero(int x1, int y1, int x2, int y2);
// The rectangle as text, one line per row: '.' for 0, a hex digit for other colours.
std::string Picture(int x1, int y1, int x2, int y2);
std::vector<uint8_t> Snapshot();
// How many screen pixels differ from a snapshot (readable where a vector diff is not).
int PixelsChangedSince(const std::vector<uint8_t>& snapshot);
// Fills the screen with a fixed mix of all 16 colours.
void PaintNoise();

struct Bounds {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool operator==(const Bounds&) const = default;
};
void PrintTo(const Bounds& b, std::ostream* os);
// The smallest rectangle holding every non-zero pixel; x2 < x1 when there is none.
Bounds NonZeroBounds();

}  // namespace graph::testing
