// Bar, FloodFill and FillPoly: extents, patterns, borders and clipping.
#include <gtest/gtest.h>

#include <climits>

#include "graph_fixture.h"
#include "platform/graph/graph.h"

namespace graph::testing {
namespace {

class GraphFillTest : public GraphTest {};

// Corners may come in either order. The second Bar repeats the first, so a fill that obeyed XOR
// would turn the area back to 0. Fifty green pixels in a 10 by 5 box leave no room for a red
// outline.
TEST_F(GraphFillTest, Graph_BarIsInclusiveWithoutOutlineAndIgnoresXor) {
  SetColor(Red);
  SetFillStyle(SolidFill, Green);
  SetWriteMode(XORPut);
  for (const bool reversed : {false, true}) {
    ClearDevice();
    if (reversed) {
      Bar(19, 14, 10, 10);
    } else {
      Bar(10, 10, 19, 14);
    }
    Bar(10, 10, 19, 14);
    EXPECT_EQ(CountColour(0, 0, 639, 479, Green), 10 * 5);
    EXPECT_EQ(NonZeroBounds(), (Bounds{10, 10, 19, 14}));
  }
}

TEST_F(GraphFillTest, Graph_FillPatternsAreOpaqueAndAnchoredToTheScreen) {
  // Noise under the bar shows that clear pattern bits are painted too: each '.' in the expected
  // picture had to be overwritten with 0.
  PaintNoise();
  SetFillStyle(LtSlashFill, Yellow);
  // The viewport starts at (3, 2), which is no multiple of the 8-pixel pattern. If the pattern
  // were anchored to the viewport, the slashes would come out shifted.
  SetViewPort(3, 2, 639, 479, ClipOff);
  Bar(-3, -2, 12, 5);  // absolute (0, 0)-(15, 7)
  EXPECT_EQ(Picture(0, 0, 15, 7),
            ".......E.......E\n"
            "......E.......E.\n"
            ".....E.......E..\n"
            "....E.......E...\n"
            "...E.......E....\n"
            "..E.......E.....\n"
            ".E.......E......\n"
            "E.......E.......\n");
  SetFillStyle(EmptyFill, Yellow);
  Bar(0, 10, 9, 19);
  EXPECT_EQ(CountNonZero(3, 12, 12, 21), 0) << "empty fill paints the background index";
  const FillPatternType checker{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  SetFillPattern(checker, Blue);
  FillSettingsType fill;
  GetFillSettings(fill);
  EXPECT_EQ(fill.Pattern, UserFill);
  // The bar covers absolute rows 30 and 31. Row 30 & 7 = 6 picks 0xAA and row 31 & 7 = 7 picks
  // 0x55, which gives the two lines expected below.
  Bar(-3, 28, 4, 29);
  EXPECT_EQ(Picture(0, 30, 7, 31), "1.1.1.1.\n.1.1.1.1\n");
}

TEST_F(GraphFillTest, Graph_BarIsClippedToTheViewportOnlyWithClippingOn) {
  SetFillStyle(SolidFill, Cyan);
  SetViewPort(100, 100, 199, 149, ClipOn);
  Bar(-10, -10, 1000, 1000);
  EXPECT_EQ(NonZeroBounds(), (Bounds{100, 100, 199, 149}));
  EXPECT_EQ(CountColour(0, 0, 639, 479, Cyan), 100 * 50);
  SetViewPort(100, 100, 199, 149, ClipOff);
  // Adding the viewport origin of 100 to INT_MAX does not fit in an int, so extreme corners must
  // be handled without wrapping. With clipping off, the bar is still cut at the screen edges.
  Bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(CountColour(0, 0, 639, 479, Cyan), 640 * 480);
}

class GraphFloodTest : public GraphTest {
 protected:
  // The base SetUp must come first, since it starts graphics mode. The red border then encloses x
  // 11 to 49 and y 11 to 39, which the tests below count on.
  void SetUp() override {
    GraphTest::SetUp();
    SetColor(Red);
    Rectangle(10, 10, 50, 40);
  }
};

TEST_F(GraphFloodTest, Graph_FloodFillStopsAtTheBorderColour) {
  PutPixel(30, 30, Green);  // not the border colour: filled over
  SetFillStyle(SolidFill, Yellow);
  FloodFill(20, 20, Red);
  EXPECT_EQ(CountColour(11, 11, 49, 39, Yellow), 39 * 29);
  // The border is two rows of 41 pixels and two columns of 29, 140 in all. With the 39 * 29 = 1131
  // filled pixels that makes 41 * 31 = 1271, so neither the green pixel nor any spill can remain.
  EXPECT_EQ(CountColour(0, 0, 639, 479, Red), 2 * 41 + 2 * 29);
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), 41 * 31);
}

// The fill may spread only to the left, right, up and down. A fill that also moved diagonally
// would slip between the border pixels and reach corners such as (60, 60).
TEST_F(GraphFloodTest, Graph_FloodFillDoesNotLeakThroughDiagonalGaps) {
  ClearDevice();
  // A diamond of diagonal lines: its border pixels touch only at corners.
  const PointType diamond[] = {{100, 50}, {150, 100}, {100, 150}, {50, 100}, {100, 50}};
  DrawPoly(5, diamond);
  SetFillStyle(SolidFill, Yellow);
  FloodFill(100, 100, Red);
  EXPECT_EQ(Screen().Get(100, 100), Yellow);
  EXPECT_EQ(Screen().Get(60, 60), 0);
  EXPECT_EQ(Screen().Get(140, 140), 0);
  EXPECT_EQ(NonZeroBounds(), (Bounds{50, 50, 150, 150}));
}

TEST_F(GraphFloodTest, Graph_FloodFillFromTheBorderColourDoesNothing) {
  const auto before = Snapshot();
  // The generation shows whether the screen was marked as changed, which comparing pixels alone
  // would miss.
  const uint64_t generation = Screen().Generation();
  FloodFill(10, 20, Red);
  FloodFill(-5, -5, Red);
  EXPECT_EQ(PixelsChangedSince(before), 0);
  EXPECT_EQ(Screen().Generation(), generation);
}

TEST_F(GraphFloodTest, Graph_UnboundedFloodFillStopsAtTheViewportEdge) {
  SetViewPort(100, 100, 199, 199, ClipOn);
  SetFillStyle(SolidFill, Blue);
  // No red lies within this viewport, because the fixture's rectangle ends at (50, 40). The fill
  // is therefore stopped by the viewport edge alone.
  FloodFill(5, 5, Red);
  EXPECT_EQ(CountColour(100, 100, 199, 199, Blue), 100 * 100);
  EXPECT_EQ(CountColour(0, 0, 639, 479, Blue), 100 * 100);
}

// Here the painted pixels cannot tell the fill where it has been: set bits look like border, and
// clear bits look like unfilled background.
TEST_F(GraphFloodTest, Graph_PatternedFloodInTheBorderColourEnds) {
  SetFillStyle(XHatchFill, Red);
  FloodFill(20, 20, Red);
  // Inside, every pixel follows the pattern: set bits in red, clear bits in index 0.
  const uint8_t xhatch[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
  int mismatches = 0;
  for (int y = 11; y <= 39; ++y) {
    for (int x = 11; x <= 49; ++x) {
      // The highest bit is the leftmost pixel. At (11, 11), row 3 is 0x18 and the mask is 0x80 >>
      // 3 = 0x10, so red is expected; at x = 13 the mask 0x04 misses and 0 is expected.
      const int expected = (xhatch[y & 7] & (0x80 >> (x & 7))) ? Red : 0;
      mismatches += Screen().Get(x, y) != expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(CountNonZero(0, 0, 639, 9), 0);
}

TEST_F(GraphFillTest, Graph_FillPolyFillsATriangleWithItsOutline) {
  SetColor(White);
  SetFillStyle(SolidFill, Green);
  const PointType triangle[] = {{10, 10}, {50, 10}, {10, 50}};
  FillPoly(3, triangle);
  // Row 10 holds 41 pixels and each row below holds one fewer, down to a single pixel in row 50.
  // The outline is part of this count.
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), 41 * 42 / 2);
  EXPECT_EQ(Screen().Get(15, 15), Green);
  EXPECT_EQ(Screen().Get(10, 10), White);
  EXPECT_EQ(Screen().Get(30, 30), White) << "on the closing edge";
  EXPECT_EQ(Screen().Get(40, 40), 0);
}

// At row 140 the edges are crossed at x 100, 120, 140 and 160, so the fill runs between the first
// pair and the second pair and skips the notch between them.
TEST_F(GraphFillTest, Graph_FillPolyLeavesTheNotchOfAConcaveShapeOpen) {
  SetFillStyle(SolidFill, Green);
  const PointType u[] = {{100, 100}, {160, 100}, {160, 160}, {140, 160},
                         {140, 120}, {120, 120}, {120, 160}, {100, 160}};
  FillPoly(8, u);
  EXPECT_EQ(Screen().Get(130, 110), Green);
  EXPECT_EQ(Screen().Get(110, 140), Green);
  EXPECT_EQ(Screen().Get(150, 140), Green);
  EXPECT_EQ(CountNonZero(121, 121, 139, 160), 0);
}

TEST_F(GraphFillTest, Graph_FillPolyUsesTheEvenOddRule) {
  SetColor(White);
  SetFillStyle(SolidFill, Green);
  // A five-pointed star drawn in one line: its centre is enclosed twice.
  const PointType star[] = {{200, 100}, {259, 281}, {105, 169}, {295, 169}, {141, 281}};
  FillPoly(5, star);
  // A line from outside to the centre crosses the outline an even number of times, so the centre
  // stays empty. The tip at (200, 130) is enclosed once and gets filled.
  EXPECT_EQ(Screen().Get(200, 200), 0);
  EXPECT_EQ(Screen().Get(200, 130), Green);
}

TEST_F(GraphFillTest, Graph_FillPolyOutlineHonoursXorButItsFillDoesNot) {
  SetWriteMode(XORPut);
  SetColor(White);
  SetFillStyle(SolidFill, Green);
  const PointType segment[] = {{10, 10}, {20, 10}};
  // Going there and back would XOR the line away, so a count of 11 shows that the segment was
  // drawn a single time.
  FillPoly(2, segment);
  EXPECT_EQ(CountColour(10, 10, 20, 10, White), 11) << "a closed pair is one segment, drawn once";
  const PointType square[] = {{50, 50}, {60, 50}, {60, 60}, {50, 60}};
  FillPoly(4, square);
  FillPoly(4, square);
  EXPECT_EQ(Screen().Get(55, 55), Green) << "the fill is copied both times";
  // The second call first copies green over the edge again and then XORs white onto it, so the
  // result is the same as after one call.
  EXPECT_EQ(Screen().Get(55, 50), Green ^ White) << "each outline XORs over the fill just copied";
}

TEST_F(GraphFillTest, Graph_FillPolyRejectsNoPointsAndSurvivesHugeCoordinates) {
  const PointType triangle[] = {{10, 10}, {50, 10}, {10, 50}};
  FillPoly(0, triangle);
  EXPECT_EQ(GraphResult(), grError);
  FillPoly(3, nullptr);
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), 0);

  SetViewPort(100, 100, 199, 199, ClipOn);
  SetFillStyle(SolidFill, Green);
  // The width, INT_MAX - INT_MIN, does not fit in an int. The outline lies outside the viewport,
  // so all 100 * 100 pixels must show the fill.
  const PointType huge[] = {
      {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
  FillPoly(4, huge);
  EXPECT_EQ(CountColour(100, 100, 199, 199, Green), 100 * 100);
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), 100 * 100);
}

}  // namespace
}  // namespace graph::testing
