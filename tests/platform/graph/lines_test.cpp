// Lines, rectangles and polylines: extents, write modes, line styles, thickness and clipping.
#include <gtest/gtest.h>

#include <climits>

#include "graph_fixture.h"
#include "platform/graph/graph.h"

namespace graph::testing {
namespace {

class GraphLineTest : public GraphTest {};

// Two diagonals that share the vertex (350, 250), so a polyline through them has a joint as well
// as two slopes.
constexpr PointType kZigzag[] = {{300, 300}, {350, 250}, {400, 300}};

struct RectCase {
  int x, y, w, h;
};

TEST_F(GraphLineTest, Graph_RectangleFromXYToXPlusWYPlusHCoversWPlus1ByHPlus1) {
  // The sizes include a single pixel (0x0), a flat and an upright line (7x0, 0x9), a 1x1 rectangle
  // with no interior, and the full screen.
  const RectCase cases[] = {{10, 10, 5, 3}, {0, 0, 0, 0},     {20, 20, 7, 0},
                            {30, 30, 0, 9}, {100, 100, 1, 1}, {0, 0, 639, 479}};
  for (const RectCase& c : cases) {
    // Passing the corners in the opposite order must give the same extent and the same pixel
    // count.
    for (const bool reversed : {false, true}) {
      ClearDevice();
      if (reversed) {
        Rectangle(c.x + c.w, c.y + c.h, c.x, c.y);
      } else {
        Rectangle(c.x, c.y, c.x + c.w, c.y + c.h);
      }
      // Two full rows of w + 1 pixels plus two sides without their corners: 5x3 gives 2 * 6 + 2 *
      // 2 = 16. When w or h is 0 the opposite edges coincide, so the area formula is used instead:
      // 7x0 gives 8 * 1 = 8.
      const int outline =
          (c.w == 0 || c.h == 0) ? (c.w + 1) * (c.h + 1) : 2 * (c.w + 1) + 2 * (c.h - 1);
      EXPECT_EQ(NonZeroBounds(), (Bounds{c.x, c.y, c.x + c.w, c.y + c.h})) << c.w << "x" << c.h;
      EXPECT_EQ(CountColour(0, 0, 639, 479, White), outline) << c.w << "x" << c.h;
    }
  }
}

TEST_F(GraphLineTest, Graph_XorShapesDrawnTwiceRestoreTheScreen) {
  // Noise instead of a blank screen makes XOR meet many different old values, so a plain overwrite
  // could not pass.
  PaintNoise();
  const auto before = Snapshot();
  SetWriteMode(XORPut);
  SetColor(LightRed);
  for (const int thickness : {NormWidth, ThickWidth}) {
    SetLineStyle(SolidLn, 0, thickness);
    // A pixel hit n times in one pass is hit 2n times after two, so it returns to its old value
    // even where the shapes cross. Double hits within one shape therefore go unnoticed here; the
    // next test looks for those.
    for (int pass = 0; pass < 2; ++pass) {
      Line(5, 7, 600, 300);
      Line(320, 0, 321, 479);
      Rectangle(50, 60, 250, 70);
      MoveTo(30, 40);
      LineTo(400, 20);
      DrawPoly(3, kZigzag);
    }
    EXPECT_EQ(PixelsChangedSince(before), 0) << "thickness " << thickness;
  }
}

TEST_F(GraphLineTest, Graph_XorRectangleTouchesEveryOutlinePixelOnce) {
  SetWriteMode(XORPut);
  SetColor(Yellow);
  Rectangle(10, 10, 20, 15);
  // Rows of 11 pixels (x 10 to 20) and sides of 4 (y 11 to 14) make 30. A corner drawn twice under
  // XOR would fall back to 0 and be missing from the count.
  EXPECT_EQ(CountColour(0, 0, 639, 479, Yellow), 2 * 11 + 2 * 4) << "corners must not cancel";
  ClearDevice();
  SetLineStyle(SolidLn, 0, ThickWidth);
  Rectangle(100, 100, 110, 110);
  // Three-pixel edges centred on 100 and 110 cover 99 to 101 and 109 to 111. That is a 13x13
  // square with a 7x7 hole, 120 pixels, and it holds only if the overlapping edge ends do not
  // cancel.
  EXPECT_EQ(CountColour(0, 0, 639, 479, Yellow), 13 * 13 - 7 * 7);
  EXPECT_EQ(NonZeroBounds(), (Bounds{99, 99, 111, 111}));
}

TEST_F(GraphLineTest, Graph_LineStylePatternsStartWithTheMostSignificantBit) {
  struct Case {
    int style;
    uint16_t pattern;
    const char* row;
  };
  // A row is 32 pixels, so the 16-bit pattern shows twice: 0x8001 lights pixels 0, 15, 16 and 31.
  // The zero pattern passed with the other styles must have no effect, which the SolidLn row with
  // 0x0000 shows.
  const Case cases[] = {
      {DottedLn, 0, "FF..FF..FF..FF..FF..FF..FF..FF..\n"},
      {DashedLn, 0, "FFFFF...FFFFF...FFFFF...FFFFF...\n"},
      {CenterLn, 0, "FFFFFF...FFFF...FFFFFF...FFFF...\n"},
      {UserBitLn, 0x8001, "F..............FF..............F\n"},
      {SolidLn, 0x0000, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n"},
  };
  for (const Case& c : cases) {
    ClearDevice();
    SetLineStyle(c.style, c.pattern, NormWidth);
    Line(10, 5, 41, 5);
    EXPECT_EQ(Picture(10, 5, 41, 5), c.row) << "style " << c.style;
  }
  ClearDevice();
  SetLineStyle(DottedLn, 0, NormWidth);
  // Drawn from right to left, the pattern begins at x = 41, so the gap that ends it appears at the
  // left.
  Line(41, 5, 10, 5);
  EXPECT_EQ(Picture(10, 5, 41, 5), "..FF..FF..FF..FF..FF..FF..FF..FF\n")
      << "counted from the start point";
}

TEST_F(GraphLineTest, Graph_ThickLinesAddOnePixelEachSideAcrossTheMajorAxis) {
  SetLineStyle(SolidLn, 0, ThickWidth);
  // The longer axis has 11 positions with 3 pixels at each, which makes 33. The extra pixels go
  // above and below this flat line, so x stays within 10 to 20; the steep line further down widens
  // in x instead.
  Line(10, 10, 20, 12);
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), 33);
  EXPECT_EQ(NonZeroBounds(), (Bounds{10, 9, 20, 13}));
  ClearDevice();
  Line(50, 50, 51, 60);
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), 33);
  EXPECT_EQ(NonZeroBounds(), (Bounds{49, 50, 52, 60}));
}

TEST_F(GraphLineTest, Graph_LineHasOnePixelPerStepOfItsLongerAxis) {
  Line(100, 100, 103, 110);
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), 11);
  for (int y = 100; y <= 110; ++y) EXPECT_EQ(CountNonZero(0, y, 639, y), 1) << y;
  EXPECT_EQ(Screen().Get(100, 100), White);
  EXPECT_EQ(Screen().Get(103, 110), White);
}

TEST_F(GraphLineTest, Graph_ClippedLineMatchesTheUnclippedOneInsideTheViewport) {
  const int x0 = 3, y0 = 7, x1 = 600, y1 = 400;
  Line(x0, y0, x1, y1);
  const std::string expected = Picture(200, 100, 300, 250);
  ClearDevice();
  SetViewPort(200, 100, 300, 250, ClipOn);
  // Coordinates are relative to the viewport, so subtracting its origin gives the same screen
  // line. Clipping has to keep the pixel steps of the full line; restarting the slope at the
  // clipped edge could shift some of them.
  Line(x0 - 200, y0 - 100, x1 - 200, y1 - 100);
  EXPECT_EQ(Picture(200, 100, 300, 250), expected);
  EXPECT_EQ(NonZeroBounds().x1, 200);
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), CountNonZero(200, 100, 300, 250));
}

TEST_F(GraphLineTest, Graph_ClippingOffLetsLinesSpillToTheScreenEdgeOnly) {
  SetViewPort(100, 100, 199, 199, ClipOn);
  Line(-50, 50, 250, 50);
  EXPECT_EQ(NonZeroBounds(), (Bounds{100, 150, 199, 150}));
  ClearDevice();
  SetViewPort(100, 100, 199, 199, ClipOff);
  Line(-500, 50, 800, 50);
  EXPECT_EQ(NonZeroBounds(), (Bounds{0, 150, 639, 150}));
  ClearDevice();
  // The distance between these ends does not fit in an int, nor does INT_MAX plus the viewport
  // origin of 100. The calls have to return and still leave pixels on the screen.
  Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  Line(INT_MAX, 0, INT_MIN, 0);
  Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_GT(CountNonZero(0, 0, 639, 479), 0);
}

TEST_F(GraphLineTest, Graph_CurrentPointerFollowsLineToAndLineRelButNotLine) {
  MoveTo(10, 10);
  Line(50, 50, 60, 60);
  EXPECT_EQ(GetX(), 10);
  LineTo(20, 10);
  EXPECT_EQ(GetX(), 20);
  EXPECT_EQ(GetY(), 10);
  LineRel(0, 5);
  MoveRel(3, 0);
  EXPECT_EQ(GetX(), 23);
  EXPECT_EQ(GetY(), 15);
  // 11 pixels from LineTo and 5 new ones from LineRel, whose first pixel is already lit. MoveRel
  // adds none, and the separate Line lies outside the counted area.
  EXPECT_EQ(CountNonZero(10, 10, 20, 15), 11 + 5);
  MoveTo(INT_MAX, 0);
  // The pointer stays at INT_MAX instead of wrapping to a negative value.
  MoveRel(1, 0);
  EXPECT_EQ(GetX(), INT_MAX);
}

TEST_F(GraphLineTest, Graph_DrawPolyLeavesTheFigureOpenAndRejectsNoPoints) {
  const PointType triangle[] = {{10, 10}, {30, 10}, {10, 30}};
  DrawPoly(3, triangle);
  EXPECT_EQ(Screen().Get(20, 10), White);
  EXPECT_EQ(Screen().Get(10, 20), 0) << "no closing segment";
  // (20, 20) lies on the drawn slope from (30, 10) to (10, 30), while (10, 20) above lies on the
  // side that is left out.
  EXPECT_EQ(Screen().Get(20, 20), White);
  const auto before = Snapshot();
  DrawPoly(0, triangle);
  EXPECT_EQ(GraphResult(), grError);
  DrawPoly(-3, triangle);
  EXPECT_EQ(GraphResult(), grError);
  DrawPoly(3, nullptr);
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_EQ(PixelsChangedSince(before), 0);
}

TEST_F(GraphLineTest, Graph_PixelsAreViewportRelativeAndClipped) {
  SetViewPort(10, 20, 19, 29, ClipOn);
  PutPixel(0, 0, Red);
  // The viewport is ten pixels wide, so x = 10 is the first column outside it.
  PutPixel(10, 0, Red);
  PutPixel(-1, 0, Red);
  EXPECT_EQ(Screen().Get(10, 20), Red);
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), 1);
  EXPECT_EQ(GetPixel(0, 0), Red);
  EXPECT_EQ(GetPixel(-1000, -1000), 0);
  SetWriteMode(XORPut);
  // With XOR applied, Red over Red would give 0.
  PutPixel(0, 0, Red);
  EXPECT_EQ(GetPixel(0, 0), Red) << "PutPixel ignores the write mode";
}

TEST_F(GraphLineTest, Graph_DrawingBumpsTheGenerationOnlyWhenPixelsAreWritten) {
  uint64_t generation = Screen().Generation();
  Line(-10, -10, -20, -20);
  EXPECT_EQ(Screen().Generation(), generation) << "nothing visible";
  Line(0, 0, 100, 0);
  // The invisible line left the counter alone, so the value saved at the start still serves; 101
  // pixels raise it by one.
  EXPECT_EQ(Screen().Generation(), generation + 1) << "one bump per operation";
}

}  // namespace
}  // namespace graph::testing
