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
      {640, 480, 1, 0, 0},       {1280, 960, 2, 0, 0},     {1279, 960, 1, 319, 240},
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

TEST(WindowLayout, DefaultScaleFitsTheUsableAreaInTheScreensOwnPixels) {
  EXPECT_EQ(display::FittingScale(20000, 20000), display::kMaxScale);
  struct Case {
    const char* screen;
    display::ScreenArea area;
    int scale;
  } cases[] = {
      {"small", {1024, 720, 1.0, 96}, 1},
      {"full HD", {1920, 1080, 1.0, 96}, 2},
      {"4K counted in pixels", {3840, 2160, 1.0, 96}, 4},
      {"too small for the picture", {600, 400, 1.0, 96}, 1},
      // Counted in points at 2 pixels each: 1440 x 900 points hold the picture at 3 pixels to one.
      {"dense, in points", {1440, 900, 2.0, 192}, 3},
      // A dense desktop in pixels draws its title bars twice as high, which leaves no room for 2.
      {"dense, in pixels, normal frame", {1920, 1010, 1.0, 96}, 2},
      {"dense, in pixels, doubled frame", {1920, 1010, 1.0, 192}, 1},
      {"density unknown", {1920, 1010, 1.0, 0}, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(display::DefaultScale(c.area), c.scale) << c.screen;
  }
}

TEST(WindowLayout, WindowSizeInPointsShowsThePictureAtTheScaleInPixels) {
  int width = 0, height = 0;
  display::WindowSizeFor(2, 1.0, width, height);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 960);
  display::WindowSizeFor(3, 2.0, width, height);
  EXPECT_EQ(width, 960);
  EXPECT_EQ(height, 720);
  display::WindowSizeFor(2, 1.5, width, height);  // a part of a point is rounded up, never cut
  EXPECT_EQ(width, 854);
  EXPECT_EQ(height, 640);
  EXPECT_EQ(display::FitPicture(854 * 3 / 2, 640 * 3 / 2, 1.5).scale, 2);
}

TEST(WindowLayout, WindowPointsMapToScreenPixelsAndBack) {
  const display::WindowLayout layout = display::FitPicture(1600, 1200);  // scale 2 at (160, 120)
  struct Case {
    int x, y, screenX, screenY;
  } cases[] = {
      {160, 120, 0, 0},       {161, 121, 0, 0},       {162, 122, 1, 1},
      {1439, 1079, 639, 479}, {159, 119, 0, 0},  // the black border left of and above the picture
      {0, 0, 0, 0},           {1599, 1199, 639, 479}, {1500, 50, 639, 0},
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

// Two pixels to a point: a window of 800 x 600 points is drawn with 1600 x 1200 pixels, the
// picture at scale 2 from pixel (160, 120), and the mouse reports points.
TEST(WindowLayout, AtTwoPixelsAPointTheMouseIsMappedThroughTheRatio) {
  const display::WindowLayout layout = display::FitPicture(1600, 1200, 2.0);
  EXPECT_EQ(layout.scale, 2);
  EXPECT_EQ(layout.left, 160);
  EXPECT_EQ(layout.top, 120);
  struct Case {
    int x, y, screenX, screenY;
  } cases[] = {
      {80, 60, 0, 0},       {81, 61, 1, 1},       {130, 85, 50, 25},
      {719, 539, 639, 479}, {79, 59, 0, 0},  // the border
      {0, 0, 0, 0},         {799, 599, 639, 479},
  };
  for (const Case& c : cases) {
    int sx = -1, sy = -1;
    display::WindowToScreen(layout, c.x, c.y, sx, sy);
    EXPECT_EQ(sx, c.screenX) << c.x << "," << c.y;
    EXPECT_EQ(sy, c.screenY) << c.x << "," << c.y;
  }
  // Every screen pixel is reached by the point that maps back to it, also where the picture's
  // corner falls in the middle of a point (an odd left edge) or a picture pixel spans 1.5 points.
  for (const display::WindowLayout& l :
       {layout, display::FitPicture(1602, 1201, 2.0), display::FitPicture(1920, 1440, 2.0),
        display::FitPicture(1281, 961, 1.5)}) {
    for (int screen = 0; screen < 480; ++screen) {
      int x = 0, y = 0, sx = -1, sy = -1;
      display::ScreenToWindow(l, screen, screen, x, y);
      display::WindowToScreen(l, x, y, sx, sy);
      ASSERT_EQ(sx, screen) << "scale " << l.scale << " left " << l.left << " ratio "
                            << l.pixelsPerPoint;
      ASSERT_EQ(sy, screen) << "scale " << l.scale << " top " << l.top << " ratio "
                            << l.pixelsPerPoint;
    }
  }
}

}  // namespace
