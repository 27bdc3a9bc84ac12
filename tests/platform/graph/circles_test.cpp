// Circle and Arc: shape, angles, thickness, what they ignore, and bad radii.
#include <gtest/gtest.h>

#include <cmath>

#include "graph_fixture.h"
#include "platform/graph/graph.h"

namespace graph::testing {
namespace {

class GraphCircleTest : public GraphTest {};

// Every lit pixel, as an offset from (cx, cy), within the viewport-sized test area.
template <typename Check>
void ForEachLit(int cx, int cy, int reach, Check&& check) {
  // Visits a square of 2 * reach + 1 pixels a side. Pixels beyond it are not seen, so a caller
  // needs NonZeroBounds to rule those out. A positive dy points down the screen.
  for (int y = cy - reach; y <= cy + reach; ++y) {
    for (int x = cx - reach; x <= cx + reach; ++x) {
      if (Screen().Get(x, y) != 0) check(x - cx, y - cy);
    }
  }
}

TEST_F(GraphCircleTest, Graph_CircleIsRoundSymmetricAndTouchesItsRadius) {
  for (const int r : {0, 1, 5, 30, 99}) {
    ClearDevice();
    Circle(320, 240, r);
    // Radius 0 must give the single centre pixel, and radius 99 a box from (221, 141) to (419,
    // 339).
    EXPECT_EQ(NonZeroBounds(), (Bounds{320 - r, 240 - r, 320 + r, 240 + r})) << r;
    ForEachLit(320, 240, r, [&](int dx, int dy) {
      EXPECT_NEAR(std::hypot(dx, dy), r, 0.75) << "r " << r << " at " << dx << "," << dy;
      EXPECT_NE(Screen().Get(320 - dx, 240 + dy), 0);
      // Swapping dx and dy mirrors the pixel on the diagonal. Together with the left-right mirror
      // above, applied to each lit pixel, this covers all eight octants.
      EXPECT_NE(Screen().Get(320 + dy, 240 + dx), 0);
    });
  }
}

TEST_F(GraphCircleTest, Graph_CircleIgnoresLinePatternAndWriteMode) {
  Circle(100, 100, 20);
  const int solid = CountNonZero(0, 0, 639, 479);
  ClearDevice();
  SetLineStyle(DottedLn, 0, NormWidth);
  SetWriteMode(XORPut);
  // The circle is drawn twice on purpose: if XOR were obeyed, the second one would erase the first
  // and leave a count of 0.
  Circle(100, 100, 20);
  Circle(100, 100, 20);
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), solid);
}

TEST_F(GraphCircleTest, Graph_ThickCircleIsThreePixelsWide) {
  SetLineStyle(SolidLn, 0, ThickWidth);
  Circle(100, 100, 20);
  EXPECT_EQ(NonZeroBounds(), (Bounds{79, 79, 121, 121}));
  // The row starts at x = 78, so the lit columns are 79 to 81, at distances 21, 20 and 19 from the
  // centre.
  EXPECT_EQ(Picture(78, 100, 84, 100), ".FFF...\n");
}

TEST_F(GraphCircleTest, Graph_ArcRunsCounterClockwiseFromStartToEnd) {
  // Angles are in degrees with 0 at the right and 90 at the top. An end below the start runs on
  // through 0, so 270 to 90 takes in the bottom, right and top points. A start of -90 acts like
  // 270.
  struct Case {
    int start, end;
    bool right, left, up, down;  // which axis points are drawn
  };
  const Case cases[] = {
      {0, 90, true, false, true, false},  {90, 180, false, true, true, false},
      {270, 90, true, false, true, true}, {-90, 0, true, false, false, true},
      {0, 360, true, true, true, true},
  };
  for (const Case& c : cases) {
    ClearDevice();
    Arc(200, 200, c.start, c.end, 20);
    EXPECT_EQ(Screen().Get(220, 200) != 0, c.right) << c.start << ".." << c.end;
    EXPECT_EQ(Screen().Get(180, 200) != 0, c.left) << c.start << ".." << c.end;
    EXPECT_EQ(Screen().Get(200, 180) != 0, c.up) << c.start << ".." << c.end;
    EXPECT_EQ(Screen().Get(200, 220) != 0, c.down) << c.start << ".." << c.end;
  }
  ClearDevice();
  Arc(200, 200, 0, 90, 20);
  // Screen y grows downwards, so the upper right quarter has dx >= 0 and dy <= 0.
  ForEachLit(200, 200, 20, [](int dx, int dy) {
    EXPECT_GE(dx, 0);
    EXPECT_LE(dy, 0);
  });
  ClearDevice();
  // 20 * cos 45° is about 14.1, which puts the shared end point 14 pixels right of and above each
  // centre. Both ends of an arc are drawn.
  Arc(200, 200, 0, 45, 20);
  Arc(300, 200, 45, 90, 20);
  EXPECT_EQ(Screen().Get(214, 186), White) << "the 45-degree pixel ends the first arc";
  EXPECT_EQ(Screen().Get(314, 186), White) << "and starts the second";
  ClearDevice();
  Arc(200, 200, 45, 45, 20);
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), 0) << "equal angles draw nothing";
}

TEST_F(GraphCircleTest, Graph_BadRadiusIsAnErrorAndHugeCirclesStayClipped) {
  Circle(100, 100, -1);
  EXPECT_EQ(GraphResult(), grError);
  Circle(100, 100, 65536);
  EXPECT_EQ(GraphResult(), grError);
  Arc(100, 100, 0, 90, -5);
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), 0);

  SetViewPort(100, 100, 299, 199, ClipOn);
  // The largest accepted radius is 65535, one below the value refused above. This ring passes far
  // outside the viewport, as does the arc below, so the lit pixels come from the circle of radius
  // 60. That one is centred at absolute (200, 150) and would span rows 90 to 210 without clipping.
  Circle(100, 50, 65535);
  Circle(100, 50, 60);
  Arc(-30000, -30000, 0, 360, 65535);
  EXPECT_EQ(GraphResult(), grOk);
  const Bounds lit = NonZeroBounds();
  EXPECT_GE(lit.x1, 100);
  EXPECT_GE(lit.y1, 100);
  EXPECT_LE(lit.x2, 299);
  EXPECT_LE(lit.y2, 199);
  EXPECT_GT(CountNonZero(100, 100, 299, 199), 0);
}

}  // namespace
}  // namespace graph::testing
