// The picture in a window of any size: whole-number scale, centred, and window points mapped back
// to screen pixels, held to the screen at the borders.
#include "platform/display/window_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowLayout, FitsTheLargestWholeScaleAndCentresThePicture) {
  struct Case {
    int width, height;
    int scale, left, top;
  } cases[] = {
      {640, 480, 1, 0, 0},      {1280, 960, 2, 0, 0},    {1279, 960, 1, 319, 240},
      {1600, 1200, 2, 160, 120}, {1920, 1080, 2, 320, 60}, {3840, 2160, 4, 640, 120},
      {500, 400, 1, 0, 0},  // smaller than the picture: at the corner, never a negative place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const display::WindowLayout layout = display::FitPicture(c.width, c.height);
    EXPECT_EQ(layout.scale, c.scale);
    EXPECT_EQ(layout.left, c.left);
    EXPECT_EQ(layout.top, c.top);
  }
}

TEST(WindowLayout, DefaultScaleFitsTheUsableArea) {
  EXPECT_EQ(display::FittingScale(1024, 720), 1);
  EXPECT_EQ(display::FittingScale(1920 - 16, 1080 - 48), 2);
  EXPECT_EQ(display::FittingScale(3840 - 16, 2160 - 48), 4);
  EXPECT_EQ(display::FittingScale(600, 400), 1);
  EXPECT_EQ(display::FittingScale(20000, 20000), display::kMaxScale);
}

TEST(WindowLayout, WindowPointsMapToScreenPixelsAndBack) {
  const display::WindowLayout layout = display::FitPicture(1600, 1200);  // scale 2 at (160, 120)
  struct Case {
    int x, y, screenX, screenY;
  } cases[] = {
      {160, 120, 0, 0}, {161, 121, 0, 0}, {162, 122, 1, 1}, {1439, 1079, 639, 479},
      {159, 119, 0, 0},          // the black border left of and above the picture
      {0, 0, 0, 0},     {1599, 1199, 639, 479}, {1500, 50, 639, 0},
  };
  for (const Case& c : cases) {
    int sx = -1, sy = -1;
    display::WindowToScreen(layout, c.x, c.y, sx, sy);
    EXPECT_EQ(sx, c.screenX) << c.x << "," << c.y;
    EXPECT_EQ(sy, c.screenY) << c.x << "," << c.y;
  }
  int x = 0, y = 0;
  display::ScreenToWindow(layout, 100, 50, x, y);
  EXPECT_EQ(x, 160 + 200 + 1);
  EXPECT_EQ(y, 120 + 100 + 1);
}

}  // namespace
