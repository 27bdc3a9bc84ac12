// The status bar: its boxes, the keyboard indicators and the clock, and what a partial refresh
// redraws.
#include <gtest/gtest.h>

#include "platform/bios/keyboard.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "views/status_bar.h"

namespace views_test {
namespace {

using ui_test::BoxShowsSmallText;
using ui_test::ToolkitScreenTest;

using vx::StatusBar;

// The full-screen application's bar: (2, 463), 635 x 14. Boxes start at X + Width - 180 (clock),
// - 104 (Ins/Ovr), - 68 (Caps), - 32 (Num); texts at Y + 1.
struct Box {
  // The left edge and width of the box, and the x where its text starts.
  int x, w, textX;
};
// The right end is 2 + 635 = 637, so the boxes start at 637 - 180 = 457, then 533, 569 and 605.
constexpr Box kClock{457, 70, 461};
constexpr Box kInsert{533, 30, 537};
constexpr Box kCaps{569, 30, 573};
// The text starts 3 pixels into this box, not 4 as in the others.
constexpr Box kNum{605, 30, 608};

::testing::AssertionResult Shows(const Box& box, std::string_view text) {
  return BoxShowsSmallText(box.x, 465, box.w, 10, box.textX, 464, text);
}

class StatusBarScreen : public ToolkitScreenTest {
 protected:
  // The options let a derived fixture choose the time at which the clock starts.
  explicit StatusBarScreen(const ui_test::HarnessOptions& options = ui_test::HarnessOptions())
      : ToolkitScreenTest(options) {}
  StatusBar bar{2, 463, 635, 14};
};

TEST_F(StatusBarScreen, DrawShowsTheFlatBarTheClockAndTheIndicators) {
  bar.Draw();
  EXPECT_EQ(screen.Pixel(2, 463), graph::DarkGray);
  EXPECT_EQ(screen.Pixel(637, 477), graph::DarkGray);
  // The plain area inside the frame ends at 456, one pixel before the clock box.
  EXPECT_TRUE(screen.RegionIs(3, 464, 456, 476, graph::LightGray));
  EXPECT_TRUE(Shows(kClock, "15.06-10:00"));
  EXPECT_TRUE(Shows(kInsert, "Ovr"));
  EXPECT_TRUE(Shows(kCaps, ""));
  EXPECT_TRUE(Shows(kNum, ""));
}

TEST_F(StatusBarScreen, IndicatorsFollowTheShiftFlagByte) {
  struct Case {
    uint8_t flags;
    const char* insert;
    const char* caps;
    const char* num;
  };
  bar.Draw();
  // Bit 0x20 is Num, 0x40 Caps and 0x80 Insert, so 0xC0 shows "Ins" and "Caps". 0x03 is the two
  // Shift keys, which have no indicator. Each case also has to remove what the previous one
  // showed.
  for (const Case& c : {Case{0x20, "Ovr", "", "Num"}, Case{0x60, "Ovr", "Caps", "Num"},
                        Case{0xC0, "Ins", "Caps", ""}, Case{0x03, "Ovr", "", ""}}) {
    SCOPED_TRACE(int(c.flags));
    bios::SetShiftFlags(c.flags);
    bar.Update(false);
    EXPECT_TRUE(Shows(kInsert, c.insert));
    EXPECT_TRUE(Shows(kCaps, c.caps));
    EXPECT_TRUE(Shows(kNum, c.num));
  }
}

// A mark inside each box shows which ones a refresh painted over.
TEST_F(StatusBarScreen, PartialRefreshRedrawsOnlyWhatChanged) {
  bar.Draw();
  // The mark lies 2 pixels into the box, left of the text, so only repainting the box's background
  // can remove it.
  for (const Box& box : {kClock, kInsert, kCaps, kNum}) graph::PutPixel(box.x + 2, 473, graph::Red);
  bios::SetShiftFlags(0x40);
  bar.Update(false);
  EXPECT_EQ(screen.Pixel(kCaps.x + 2, 473), graph::LightGray);
  EXPECT_EQ(screen.Pixel(kClock.x + 2, 473), graph::Red);
  EXPECT_EQ(screen.Pixel(kInsert.x + 2, 473), graph::Red);
  EXPECT_EQ(screen.Pixel(kNum.x + 2, 473), graph::Red);
  // Nothing changed: nothing drawn.
  screen.AdvanceTime(30'000);
  // The last refresh wiped this mark, so it is set again. The clock is now at 10:00:30, still the
  // same minute; the next 30 seconds reach 10:01.
  graph::PutPixel(kCaps.x + 2, 473, graph::Red);
  bar.Update(false);
  EXPECT_EQ(screen.Pixel(kCaps.x + 2, 473), graph::Red);
  EXPECT_EQ(screen.Pixel(kClock.x + 2, 473), graph::Red);
  // The next minute redraws the clock alone.
  screen.AdvanceTime(30'000);
  bar.Update(false);
  EXPECT_TRUE(Shows(kClock, "15.06-10:01"));
  EXPECT_EQ(screen.Pixel(kCaps.x + 2, 473), graph::Red);
}

TEST_F(StatusBarScreen, ANewBarShowsTheStatesAtOnce) {
  bios::SetShiftFlags(0x20);
  bar.Draw();
  {
    StatusBar second(2, 463, 635, 14);
    graph::SetFillStyle(graph::SolidFill, graph::Black);
    // Wipes what the first bar drew, so "Num" can only come from the second one. If the bars
    // shared their memory of what is shown, the state would look unchanged and the box would stay
    // empty.
    graph::Bar(0, 460, 639, 479);
    second.Draw();
  }
  EXPECT_TRUE(Shows(kNum, "Num"));
}

class StatusBarAtMidnight : public StatusBarScreen {
 protected:
  // Two seconds before the year ends; the 3 seconds in the test lead to 00:00:01 on 1 January, so
  // day, month, hour and minute change at once.
  StatusBarAtMidnight() : StatusBarScreen({.clockStart = {1995, 12, 31, 0, 23, 59, 58, 0}}) {}
};

TEST_F(StatusBarAtMidnight, TheClockChangesDateAndTimeTogether) {
  bar.Draw();
  EXPECT_TRUE(Shows(kClock, "31.12-23:59"));
  screen.AdvanceTime(3000);
  bar.Update(false);
  EXPECT_TRUE(Shows(kClock, "01.01-00:00"));
  EXPECT_EQ(vx::StatusClockText(0).size(), 11u);
}

}  // namespace
}  // namespace views_test
