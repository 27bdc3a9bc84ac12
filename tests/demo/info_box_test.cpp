// The information box of the "~Help" menu: what it draws where, the memory figures, the logo's
// colour, what closes it, and the desktop it leaves behind.
#include "demo/info_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/demo_globals.h"
#include "gfx/graphics.h"
#include "gfx/mouse.h"
#include "platform/rt/crt.h"
#include "platform/rt/heap.h"
#include "tests/ui/idle_screens.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/dialog_screen_test.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "views/status_bar.h"

namespace demo_test {
namespace {

using ui_test::LoadSnapshot;
using ui_test::Snapshot;

class InfoBoxTest : public ui_test::ToolkitScreenTest {
 protected:
  InfoBoxTest() { vx::ResetDemoGlobals(); }
  ~InfoBoxTest() override { vx::ResetDemoGlobals(); }

  // Shows the box until the script closes it; the screen as the box showed it is loaded after.
  void ShowAndLoad(std::string_view closing = "key a") {
    ui_test::IdleScreens idle;
    screen.Script("wait 50\n" + std::string(closing));
    vx::ShowInfoBox();
    ASSERT_FALSE(idle.screens().empty());
    afterwards = Snapshot();
    LoadSnapshot(idle.screens().front());
  }

  // Whether the text lies exactly at (x, y) in that font and colour: the cells it covers are
  // painted afresh in the background colour with the text alone, and compared.
  ::testing::AssertionResult TextDrawn(int x, int y, const std::string& text, int font, int size,
                                       uint8_t colour, uint8_t background) {
    vx::GraphState saved;
    vx::SaveGraphState(saved);
    graph::SetTextJustify(graph::LeftText, graph::TopText);
    graph::SetTextStyle(font, graph::HorizDir, size);
    const int x2 = x + graph::TextWidth(text) - 1, y2 = y + graph::TextHeight(text) - 1;
    // The small font's box begins two rows above its capitals, where the descenders of a line
    // just above may hang.
    const int y1 = font == graph::SmallFont ? y + 2 : y;
    const std::vector<uint8_t> shown = Snapshot(x, y1, x2, y2);
    const std::vector<uint8_t> whole = Snapshot();
    graph::SetFillStyle(graph::SolidFill, background);
    graph::Bar(x, y, x2, y2);
    graph::SetColor(colour);
    graph::OutTextXY(x, y, text);
    const std::vector<uint8_t> expected = Snapshot(x, y1, x2, y2);
    LoadSnapshot(whole);
    vx::RestoreGraphState(saved);
    if (shown == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << text << "\" is not shown at (" << x << ", " << y << ")";
  }

  std::vector<uint8_t> afterwards;
};

TEST_F(InfoBoxTest, ShowInfoBox_DrawsThePanelsAndTheirFills) {
  ShowAndLoad();
  const vx::ColorSet& c = vx::DefaultColors;
  EXPECT_TRUE(screen.RegionIs(150, 100, 399, 100, graph::White)) << "raised: light top edge";
  EXPECT_TRUE(screen.RegionIs(400, 101, 400, 300, graph::DarkGray)) << "raised: dark right edge";
  EXPECT_TRUE(screen.RegionIs(151, 101, 154, 299, c[2])) << "the box's fill round the panels";
  EXPECT_TRUE(screen.RegionIs(155, 105, 394, 105, graph::DarkGray)) << "sunken title strip";
  EXPECT_TRUE(screen.RegionIs(156, 106, 228, 119, c[12])) << "title strip fill";
  EXPECT_TRUE(screen.RegionIs(155, 125, 394, 125, graph::DarkGray)) << "sunken body";
  EXPECT_TRUE(screen.RegionIs(156, 126, 394, 137, c[2])) << "body fill";
  EXPECT_TRUE(screen.RegionIs(156, 295, 395, 295, graph::White))
      << "sunken body: light bottom edge";
}

TEST_F(InfoBoxTest, ShowInfoBox_PlacesEveryTextWithItsFontAndColour) {
  ShowAndLoad();
  const vx::ColorSet& c = vx::DefaultColors;
  // "Information" is 88 pixels wide: (240 - 88) / 2 + 155.
  EXPECT_EQ(screen.TextAt(231, 110, 11, graph::White), "Information");
  EXPECT_TRUE(TextDrawn(182, 140, "DEMO Veltix", graph::DefaultFont, 2, graph::White, c[2]));
  EXPECT_EQ(screen.TextAt(158, 167, 28, c[3]), "DEMO-Application with Veltix");
  EXPECT_EQ(screen.TextAt(222, 179, 11, c[3]), "Version 1.0");
  struct Small {
    int x, y;
    std::string text;
    uint8_t colour;
  };
  // The figures: ": " directly followed by the digits, as nothing on the heap was taken by the box.
  const std::string free = std::to_string(rt::MemAvail()), largest = std::to_string(rt::MaxAvail());
  const Small texts[] = {
      {245, 210, "Real Mode", c[3]},
      {185, 225, "Available Memory", c[3]},
      {185, 235, "Largest block", c[3]},
      {285, 225, ": " + free + " Bytes", c[3]},
      {285, 235, ": " + largest + " Bytes", c[3]},
      {160, 258, std::string(vx::kInfoNoticeLine1), graph::White},
  };
  for (const Small& t : texts) {
    SCOPED_TRACE(t.text);
    EXPECT_TRUE(TextDrawn(t.x, t.y, t.text, graph::SmallFont, 4, t.colour, c[2]));
  }
}

TEST_F(InfoBoxTest, ShowInfoBox_LogoIsGreenForColourAndWhiteForMonochrome) {
  struct Case {
    uint8_t choice;
    const vx::ColorSet& colors;
    uint8_t logo;
  };
  const Case cases[] = {{1, vx::DefaultColors, graph::LightGreen},
                        {2, vx::MonoColors, graph::White}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.choice});
    vx::ColorChoice = c.choice;
    vx::Colors = c.colors;
    ShowAndLoad();
    EXPECT_TRUE(screen.RegionIs(160, 271, 319, 275, c.logo)) << "the strip";
    EXPECT_TRUE(screen.RegionIs(372, 262, 388, 274, c.logo)) << "the rise at the right";
    EXPECT_EQ(screen.Pixel(365, 250), c.colors[2]) << "above the rise";
    EXPECT_EQ(screen.Pixel(200, 280), c.colors[2]) << "under the strip";
  }
}

TEST_F(InfoBoxTest, ShowInfoBox_MatchesItsGoldenPicture) {
  vx::FillArea(0, 0, 639, 479, vx::Colors[0]);
  ShowAndLoad();
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "info_box"));
}

TEST_F(InfoBoxTest, ShowInfoBox_AnyKeyOrButtonClosesItAndTheDesktopIsRepainted) {
  const std::string closings[] = {"key a",
                                  "key Enter",
                                  "key Esc",
                                  "key F1",
                                  "key Shift+A",
                                  ui_test::HeldClick(200, 200),
                                  ui_test::HeldClick(10, 10, "right")};
  for (const std::string& closing : closings) {
    SCOPED_TRACE(closing);
    ui_test::PaintNoise();
    const std::vector<uint8_t> before = Snapshot();
    ShowAndLoad(closing);
    EXPECT_FALSE(rt::KeyPressed()) << "the key that closed it was taken";
    LoadSnapshot(afterwards);
    EXPECT_TRUE(screen.RegionIs(150, 100, 400, 300, vx::Colors[0]))
        << "desktop colour where the box was";
    EXPECT_EQ(ui_test::PixelsChangedSince(before),
              ui_test::PixelsChangedSince(before, 150, 100, 400, 300))
        << "nothing outside the box changed";
    EXPECT_EQ(vx::Mouse().ShowCounter, 0);
    vx::Event e;
    vx::GetMouseEvent(e);
    EXPECT_EQ(e.What, vx::evNothing) << "a button that closed it is waited out";
  }
}

TEST_F(InfoBoxTest, ShowInfoBox_NumLockClockAndIdleTimeDoNotCloseIt) {
  ui_test::IdleScreens idle;
  // A minute and more passes (a clock tick and the screen saver's timeout) and Num Lock changes:
  // only the key after them closes the box.
  screen.Script("wait 50\nlock num on\nwait 70000\nlock num off\nwait 50\nkey a");
  vx::ShowInfoBox();
  const std::vector<std::vector<uint8_t>> whileShown = idle.screens();
  EXPECT_FALSE(rt::KeyPressed());
  EXPECT_TRUE(screen.InputUsedUp()) << "the box waited for the key";
  ASSERT_FALSE(whileShown.empty());
  LoadSnapshot(whileShown.back());
  EXPECT_EQ(screen.TextAt(231, 110, 11, graph::White), "Information")
      << "still shown before the key";
}

// The box lets the keyboard-state and clock commands pass unserved, so the status bar is brought
// up to date when it closes: Num Lock went on and a minute passed while it was open.
TEST_F(InfoBoxTest, ShowInfoBox_LeavesTheLockIndicatorsAndTheClockUpToDate) {
  vx::StatusBar bar(2, 463, 635, 14);
  vx::ActiveStatusBar = &bar;
  bar.Draw();
  const std::vector<uint8_t> before = Snapshot(2, 463, 637, 477);
  screen.Script("wait 50\nlock num on\nwait 61000\nkey a");
  vx::ShowInfoBox();
  const std::vector<uint8_t> afterBox = Snapshot(2, 463, 637, 477);
  bar.Draw();
  vx::ActiveStatusBar = nullptr;
  EXPECT_NE(afterBox, before);
  EXPECT_EQ(afterBox, Snapshot(2, 463, 637, 477)) << "as a bar drawn afresh shows it";
}

}  // namespace
}  // namespace demo_test
