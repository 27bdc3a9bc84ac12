// Windows: border, title bar and close box, the close-box click, and dragging the outline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "views/window_view.h"

namespace views_test {
namespace {

using ui_test::Snapshot;
using ui_test::ToolkitScreenTest;

using vx::WindowView;

// The window covers 100..300 by 100..200, since column X + W and row Y + H belong to it. The
// scripted mouse positions, the drag table and the title positions below are worked out from these
// four numbers and must change with them.
constexpr int16_t kX = 100, kY = 100, kW = 200, kH = 100;

class WindowScreen : public ToolkitScreenTest {
 protected:
  std::unique_ptr<WindowView> MakeWindow(uint32_t flags = 0, std::string_view title = "Test") {
    return std::make_unique<WindowView>(kX, kY, kW, kH, graph::White, graph::Cyan, graph::LightBlue,
                                        graph::White, title, flags);
  }
  // A left press made by hand, which suits calls that decide from the event alone. Calls that go
  // on to follow the button need a scripted release as well.
  static vx::Event MouseAt(int x, int y) {
    vx::Event e;
    e.What = vx::evMouse;
    e.Buttons = vx::mbLeft;
    e.Where = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return e;
  }
  // Presses at (x, y) and starts the drag from the first mouse event.
  void Drag(WindowView& window, int x, int y, std::string_view moves, int16_t& newX,
            int16_t& newY) {
    // The whole gesture is scripted before DragOutline is called, because the drag takes the moves
    // and the release from the event source itself. NextInput takes only the press.
    screen.Script("move " + std::to_string(x) + " " + std::to_string(y) +
                  "\npress left\nwait 20\n" + std::string(moves) + "\nrelease left");
    const vx::Event press = NextInput();
    window.DragOutline(press, newX, newY);
  }
};

TEST_F(WindowScreen, DrawWindowPaintsBorderTitleBarAndCloseBox) {
  auto window = MakeWindow();
  window->DrawWindow();
  EXPECT_EQ(screen.Pixel(kX, kY), graph::Black);
  EXPECT_EQ(screen.Pixel(kX + kW, kY + kH), graph::Black);
  EXPECT_EQ(screen.Pixel(kX + 1, kY + 50), graph::White);     // frame colour
  EXPECT_EQ(screen.Pixel(kX + 2, kY + 50), graph::DarkGray);  // flat panel outline
  // The inside starts 16 rows down, just under the title bar, and stays 3 pixels clear of the
  // other sides.
  EXPECT_TRUE(screen.RegionIs(kX + 3, kY + 16, kX + kW - 3, kY + kH - 3, graph::Cyan));
  // Column 14 is the first one right of the close box, whose dark lower right corner is at 13.
  EXPECT_TRUE(screen.RegionIs(kX + 14, kY + 3, kX + 40, kY + 5, graph::LightBlue));
  // Close box: raised light grey with the black bar inside.
  EXPECT_EQ(screen.Pixel(kX + 4, kY + 4), graph::White);
  EXPECT_EQ(screen.Pixel(kX + 13, kY + 13), graph::DarkGray);
  EXPECT_TRUE(screen.RegionIs(kX + 7, kY + 8, kX + 10, kY + 9, graph::Black));
  // "Test" centred: 100 + (200 - 32) / 2 = 184, six rows down.
  EXPECT_EQ(screen.TextAt(184, kY + 6, 4, graph::White), "Test");
}

TEST_F(WindowScreen, PlainWindowHasNoBorderAndItsBoxesAtTheEdge) {
  // Without the border everything moves outwards: the close box corner is checked 2 pixels in
  // rather than 4, and the bottom row shows the inside colour.
  auto window = MakeWindow(vx::vfPlain);
  window->DrawWindow();
  EXPECT_EQ(screen.Pixel(kX + 50, kY + kH), graph::Cyan);
  EXPECT_EQ(screen.Pixel(kX + 50, kY), graph::DarkGray);  // title bar outline on the edge
  EXPECT_EQ(screen.Pixel(kX + 2, kY + 2), graph::White);  // close box corner
}

TEST_F(WindowScreen, UntitledWindowHasNoTitleBarNoCloseBoxAndNoTitleHit) {
  // An empty title is what removes the bar, so the inside now begins at row 3 instead of 16. Both
  // points tried below would hit the bar or the box of a titled window.
  auto window = MakeWindow(0, "");
  window->DrawWindow();
  EXPECT_TRUE(screen.RegionIs(kX + 3, kY + 3, kX + kW - 3, kY + kH - 3, graph::Cyan));
  EXPECT_FALSE(window->TitleBarHit(MouseAt(kX + 50, kY + 5)));
  EXPECT_FALSE(window->CloseBoxClicked(MouseAt(kX + 6, kY + 6)));
}

TEST_F(WindowScreen, TitleBarHitIsTheBarRightOfTheCloseBox) {
  auto window = MakeWindow();
  struct Case {
    int x, y;
    bool hit;
  };
  // The two hits are opposite corners of the area, x 113..296 and y 102..115, both ends included.
  // Each miss lies one pixel past one limit: x 112, x 297, y 116 and y 101.
  for (const Case& c : {Case{kX + 13, kY + 2, true}, Case{kX + kW - 4, kY + 15, true},
                        Case{kX + 12, kY + 8, false}, Case{kX + kW - 3, kY + 8, false},
                        Case{kX + 50, kY + 16, false}, Case{kX + 50, kY + 1, false}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(window->TitleBarHit(MouseAt(c.x, c.y)), c.hit);
  }
}

TEST_F(WindowScreen, CloseBoxClickCountsOnlyWhenReleasedOnTheBox) {
  auto window = MakeWindow();
  window->DrawWindow();
  // Released at another point than the press but still on the box, so the click counts.
  screen.Script("move 108 108\npress left\nwait 50\nmove 110 112\nrelease left");
  EXPECT_TRUE(window->CloseBoxClicked(NextInput()));
  // The same press, now released over the inside of the window, is a click taken back.
  screen.Script("move 108 108\npress left\nwait 50\nmove 150 150\nrelease left");
  EXPECT_FALSE(window->CloseBoxClicked(NextInput()));
  // Shown raised again either way.
  EXPECT_EQ(screen.Pixel(kX + 4, kY + 4), graph::White);
  // One pixel right of the box: the press itself misses, so no release has to be scripted.
  EXPECT_FALSE(window->CloseBoxClicked(MouseAt(kX + 14, kY + 8)));
}

// One gesture and the corner it must give: moves is the script text between press and release,
// newX and newY the top left corner DragOutline reports.
struct DragCase {
  const char* name;
  const char* moves;
  int16_t newX, newY;
};

class WindowDrag : public WindowScreen, public ::testing::WithParamInterface<DragCase> {};

// Grabbed at (150, 105), 50 right of the corner and 5 below it.
TEST_P(WindowDrag, OutlineStopsAtTheScreenEdgesAndAboveTheStatusBar) {
  const DragCase& c = GetParam();
  // A plain green ground, and the snapshot taken only after the window is drawn, make a leftover
  // of the outline show up both on the window and beside it.
  graph::SetFillStyle(graph::SolidFill, graph::Green);
  graph::Bar(0, 0, 639, 479);
  auto window = MakeWindow();
  window->DrawWindow();
  const auto before = Snapshot(0, 0, 639, 479);
  // No case expects -1, so a result that was not written fails the test.
  int16_t newX = -1, newY = -1;
  Drag(*window, 150, 105, c.moves, newX, newY);
  EXPECT_EQ(newX, c.newX);
  EXPECT_EQ(newY, c.newY);
  EXPECT_EQ(window->X, kX);                     // the caller moves the window
  EXPECT_EQ(Snapshot(0, 0, 639, 479), before);  // no outline is left behind
}

// The corner is the mouse position less the grab offset (50, 5), held to x 0..439 and y 0..363.
// "Within" ends at (190, 135) and gives (140, 130). At the right edge 639 - 50 = 589 is cut to 639
// - 200 = 439; at the bottom 479 - 5 = 474 is cut to 363, which puts the window's last row at 463,
// just above the status bar's hint at 464. At the top left (-50, -5) becomes (0, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowDrag,
    ::testing::Values(DragCase{"Within", "move 180 125\nwait 20\nmove 190 135", 140, 130},
                      DragCase{"PastTheRightEdge", "move 400 105\nwait 20\nmove 639 105", 439, 100},
                      DragCase{"PastTheBottom", "move 150 300\nwait 20\nmove 150 479", 100, 363},
                      DragCase{"PastTheTopLeft", "move 20 50\nwait 20\nmove 0 0", 0, 0},
                      DragCase{"NotMoved", "wait 50", 100, 100}),
    [](const ::testing::TestParamInfo<DragCase>& p) { return std::string(p.param.name); });

TEST_F(WindowScreen, FixedWindowIsNeverDragged) {
  auto window = MakeWindow(vx::vfFixed);
  // Values no drag could give, to show that a fixed window leaves the caller's variables
  // untouched.
  int16_t newX = -7, newY = -7;
  window->DragOutline(MouseAt(150, 105), newX, newY);  // returns at once, no input needed
  EXPECT_EQ(newX, -7);
  EXPECT_EQ(newY, -7);
}

TEST_F(WindowScreen, FullScreenWindowIsNeverDragged) {
  // Width 639 and height 479 reach the last column and row of the screen. Unlike the fixed window,
  // this one does write the results: its own corner (0, 0), so a caller that applies them moves
  // nothing.
  WindowView window(0, 0, 639, 479, 15, 7, 9, 15, "Desk", 0);
  int16_t newX = -7, newY = -7;
  window.DragOutline(MouseAt(150, 5), newX, newY);
  EXPECT_EQ(newX, 0);
  EXPECT_EQ(newY, 0);
}

TEST_F(WindowScreen, MoveByRedrawsAtTheNewPlace) {
  auto window = MakeWindow(vx::vfNoSaveUnder);
  // The window has not been drawn before, so whatever appears at the new place was drawn by
  // MoveBy.
  window->MoveBy(-50, 20);
  EXPECT_EQ(window->X, 50);
  EXPECT_EQ(window->Y, 120);
  EXPECT_EQ(screen.Pixel(50, 120), graph::Black);
  // The title moves along: 50 + (200 - 32) / 2 = 134, and 120 + 6 = 126.
  EXPECT_EQ(screen.TextAt(134, 126, 4, graph::White), "Test");
}

// 40 characters (320 pixels) over a 200-pixel window: the centring formula starts the title at
// 100 + (200 - 320) / 2 = 40, so character i lies at 40 + 8 i; those wholly inside the bar
// (x 102..298) are characters 8..31, at 104..295; the close box covers the first two.
TEST_F(WindowScreen, ATitleWiderThanTheWindowIsCutAtTheBarAndClosingLeavesTheScreenAsItWas) {
  const std::string title = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";
  struct Case {
    const char* name;
    uint32_t flags;
    uint8_t edgeColour;  // the window's left and right pixel on the title's rows
  };
  const Case cases[] = {{"framed", 0, graph::Black}, {"plain", vx::vfPlain, graph::DarkGray}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_test::PaintNoise();
    const std::vector<uint8_t> before = Snapshot();
    auto window = MakeWindow(c.flags, title);
    window->DrawWindow();
    // Counts the changed pixels twice, on the whole screen and within the window's rectangle.
    // Equal counts mean that every change lies inside.
    EXPECT_EQ(ui_test::PixelsChangedSince(before),
              ui_test::PixelsChangedSince(before, kX, kY, kX + kW, kY + kH))
        << "nothing drawn outside the window";
    // Rows 6 to 13 are the eight rows of the title's characters; a title cut too late would
    // overwrite the edge pixels there.
    EXPECT_TRUE(screen.RegionIs(kX, kY + 6, kX, kY + 13, c.edgeColour));
    EXPECT_TRUE(screen.RegionIs(kX + kW, kY + 6, kX + kW, kY + 13, c.edgeColour));
    // Starts at character 10, the first one clear of the close box: 40 + 8 * 10 = 120. The 22
    // characters end with number 31, at pixel 295.
    EXPECT_EQ(screen.TextAt(120, kY + 6, 22, graph::White), title.substr(10, 22))
        << "centred as before";
    // Erase has to bring back the noise under the window, so a stray pixel of the long title
    // outside it would remain and be counted.
    window->Erase();
    EXPECT_EQ(ui_test::PixelsChangedSince(before), 0);
  }
}

}  // namespace
}  // namespace views_test
