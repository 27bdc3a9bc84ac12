/*
 * Tests the stack of saved screen areas and the flash, busy and progress boxes that are drawn over
 * it. A typical test fills the screen with noise, takes a snapshot, opens and closes a box, and
 * expects no changed pixel and an empty stack. Boxes that vanish before the call returns are
 * examined through WaitRecorder, which keeps the screen as it was during each wait; loading that
 * picture back lets the normal pixel checks run on it. Heap exhaustion and too deep nesting end
 * the program, so they run in a child process.
 */
#include "gfx/popups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/color_set.h"
#include "gfx/graphics.h"
#include "gfx/mouse.h"
#include "platform/graph/graph.h"
#include "platform/rt/crt.h"
#include "platform/rt/heap.h"
#include "tests/ui/child_process.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "tests/ui/wait_recorder.h"

namespace {

using ui_test::LoadSnapshot;
using ui_test::PaintNoise;
using ui_test::PixelsChangedSince;
using ui_test::Scribble;
using ui_test::Snapshot;
using ui_test::WaitRecorder;

class PopupTest : public ui_test::ToolkitScreenTest {};

class NoMousePopupTest : public ui_test::ToolkitScreenTest {
 protected:
  // Without a driver there is no cursor shape to change, which sends ShowBusy to its box.
  NoMousePopupTest() : ToolkitScreenTest({.mouse = false}) {}
};

// Drops the recorded screens and keeps the durations, so a whole sequence of waits can be compared
// in one expression.
std::vector<int64_t> WaitLengths(const WaitRecorder& recorder) {
  std::vector<int64_t> lengths;
  for (const auto& wait : recorder.waits()) lengths.push_back(wait.ms);
  return lengths;
}

// --- The area stack ---------------------------------------------------------------------------

TEST_F(PopupTest, PopScreenArea_OnAnEmptyStackDoesNothing) {
  // On a plain black screen a wrongly placed or missing restore could go unnoticed; noise makes
  // such errors visible.
  PaintNoise();
  const auto before = Snapshot();
  vx::PopScreenArea();
  EXPECT_EQ(vx::PopupDepth(), 0);
  EXPECT_EQ(PixelsChangedSince(before), 0);
}

TEST_F(PopupTest, ScreenAreas_NestedPopsRestoreEveryPixel) {
  struct Area {
    int x, y, w, h;
  };
  // The last two reach past the screen edges; only what is on the screen is kept.
  const Area areas[] = {{10, 20, 100, 50},
                        {60, 40, 30, 200},
                        {-15, -7, 40, 30},
                        {600, 470, 100, 100},
                        {-700, 100, 2000, 120}};
  PaintNoise();
  const auto before = Snapshot();
  // A different colour for each area makes it possible to tell which layer a wrong pixel came
  // from.
  uint8_t colour = 1;
  for (const Area& a : areas) {
    vx::PushScreenArea(a.x, a.y, a.w, a.h);
    // Cuts the area to the screen before painting. The far corner is inclusive, so the area at
    // (-15, -7) covers columns 0 to 25 and rows 0 to 23.
    Scribble(std::max(a.x, 0), std::max(a.y, 0), std::min(a.x + a.w, 639), std::min(a.y + a.h, 479),
             colour++);
  }
  EXPECT_EQ(vx::PopupDepth(), 5);
  for (std::size_t i = 0; i < std::size(areas); ++i) vx::PopScreenArea();
  EXPECT_EQ(vx::PopupDepth(), 0);
  EXPECT_EQ(PixelsChangedSince(before), 0);
}

// The heap must fall by exactly what one 100 x 50 image costs and be back at its old level after
// the pop. The expected charge goes through HeapChargeFor, as the heap accounts for blocks.
TEST_F(PopupTest, ScreenAreas_SavedImagesAreChargedToTheHeapUntilPopped) {
  const int64_t free = rt::MemAvail();
  vx::PushScreenArea(0, 0, 99, 49);
  EXPECT_EQ(free - rt::MemAvail(),
            static_cast<int64_t>(rt::HeapChargeFor(graph::ImageSize(0, 0, 99, 49))));
  vx::PopScreenArea();
  EXPECT_EQ(rt::MemAvail(), free);
}

TEST(PopupEnd, PushScreenArea_WithoutHeapEndsTheProgramWithTheHeapOverflowCode) {
  struct EndCase {
    const char* name;
    int pushes;
    int64_t heap;
  };
  // Two different causes with one common end. The image spans 41 x 21 pixels and takes 6 + 4 * 6 *
  // 21 = 510 bytes, more than the 256 on offer. In the second case the heap is ample, and the
  // limit of ten nested areas is what stops the program.
  const EndCase cases[] = {{"no heap block for the image", 1, 256},
                           {"an eleventh nested pop-up", 11, rt::kDefaultHeapBudget}};
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ui_test::ChildResult child = ui_test::RunInChild([&c] {
      // This test has no fixture, so the child sets up its own screen before it pushes anything.
      ui_test::ScreenHarness screen;
      vx::ResetPopupsForTests();
      rt::SetHeapBudget(c.heap);
      for (int i = 0; i < c.pushes; ++i) vx::PushScreenArea(10, 10, 40, 20);
    });
    EXPECT_EQ(child.output, "Not enough memory !\a\n");
    EXPECT_EQ(child.exitCode, 203);
  }
}

// --- Flash message ------------------------------------------------------------------------------

TEST_F(PopupTest, FlashMessage_ShowsARedBoxAtTheBottomLeftFor300Ms) {
  struct FlashCase {
    const char* text;
    int width;
  };
  // The width is 8 pixels per character plus 20: 20 for the empty text and 6 * 8 + 20 = 68 for
  // "Fehler".
  const FlashCase cases[] = {{"", 20}, {"Fehler", 68}};
  for (const FlashCase& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    PaintNoise();
    graph::SetViewPort(300, 300, 400, 400, graph::ClipOn);  // the box ignores the caller's view
    const auto before = Snapshot();
    const int beeps = screen.Beeps();
    // Created after the noise and the viewport are set up, so it records the waits of the message
    // alone.
    WaitRecorder recorder;
    vx::FlashMessage(c.text);

    EXPECT_EQ(PixelsChangedSince(before), 0) << "gone afterwards";
    EXPECT_EQ(screen.Beeps() - beeps, 1);
    EXPECT_EQ(vx::PopupDepth(), 0);
    graph::ViewPortType view;
    graph::GetViewSettings(view);
    EXPECT_EQ(view.X1, 300);
    // Stops here on a mismatch, because the code below indexes the second wait.
    ASSERT_EQ(WaitLengths(recorder), (std::vector<int64_t>{50, 300})) << "the beep, then the note";

    // Puts the screen from the 300 ms wait back on display, so the checks below see the box
    // although it has already gone.
    LoadSnapshot(recorder.waits()[1].screen);
    const int x2 = c.width, y1 = 479 - 45, y2 = y1 + 18;
    EXPECT_TRUE(screen.RegionIs(0, y1, x2 - 1, y1, 15)) << "light top edge";
    EXPECT_TRUE(screen.RegionIs(0, y1, 0, y2, 15)) << "light left edge";
    EXPECT_TRUE(screen.RegionIs(1, y2, x2, y2, 8)) << "dark bottom edge";
    EXPECT_TRUE(screen.RegionIs(x2, y1, x2, y2, 8)) << "dark right edge";
    // Looks no further than column 9, since the text starts at column 10.
    EXPECT_TRUE(screen.RegionIs(1, y1 + 1, 9, y2 - 1, 4)) << "red inside";
    EXPECT_EQ(screen.TextAt(10, y1 + 7, static_cast<int>(std::string(c.text).size()), 15), c.text);
    EXPECT_TRUE(ui_test::RegionUnchanged(before, x2 + 1, y1, 639, y2)) << "nothing beside it";
    // Returns to the full screen so that the next case does not start inside this small view.
    graph::SetViewPort(0, 0, 639, 479, graph::ClipOn);
  }
}

// --- Busy box -----------------------------------------------------------------------------------

TEST_F(PopupTest, BusyBox_ShowsTheTextCentredInTheColourSetsBusyColours) {
  const vx::ColorSet* sets[] = {&vx::DefaultColors, &vx::MonoColors};
  for (const vx::ColorSet* colors : sets) {
    SCOPED_TRACE(colors == &vx::DefaultColors ? "default colours" : "mono colours");
    PaintNoise();
    const auto before = Snapshot();
    // The flag opens the box and the later call with false closes it. In between the box stays on
    // the area stack while the caller works.
    vx::BusyBox("Moment", true, *colors);
    // Gives w = 68, x = 285 and y = 209. The text sits 10 pixels in from the left, which is why
    // the background check stops at x + 9.
    const int w = 8 * 6 + 20, x = (639 - w) / 2, y = 479 / 2 - 30;
    EXPECT_TRUE(screen.RegionIs(x + 1, y + 1, x + 9, y + 17, (*colors)[12]));
    EXPECT_EQ(screen.TextAt(x + 10, y + 7, 6, (*colors)[13]), "Moment");
    EXPECT_TRUE(screen.RegionIs(x + 1, y + 18, x + w, y + 18, 8)) << "raised: dark bottom";
    // The cursor is visible again while the box is still open, so the hide around the drawing must
    // be balanced within the call.
    EXPECT_EQ(vx::Mouse().ShowCounter, 0);
    vx::BusyBox("Moment", false, *colors);
    EXPECT_EQ(PixelsChangedSince(before), 0);
    EXPECT_EQ(vx::Mouse().ShowCounter, 0);
  }
}

TEST_F(NoMousePopupTest, ShowBusy_WithoutMouseShowsArbeiteInTheBusyBox) {
  PaintNoise();
  const auto before = Snapshot();
  vx::ShowBusy(true, vx::DefaultColors);
  // "arbeite..." has ten characters, so the box is 10 * 8 + 20 = 100 wide and starts at x = 269.
  const int x = (639 - 100) / 2, y = 479 / 2 - 30;
  EXPECT_EQ(screen.TextAt(x + 10, y + 7, 10, vx::DefaultColors[13]), "arbeite...");
  EXPECT_TRUE(screen.RegionIs(x + 1, y + 1, x + 9, y + 17, vx::DefaultColors[12]));
  vx::ShowBusy(false, vx::DefaultColors);
  EXPECT_EQ(PixelsChangedSince(before), 0);
  EXPECT_EQ(vx::PopupDepth(), 0);
}

// With a driver the cursor shape carries the message. The empty stack and the unchanged pixels
// show that no box was opened besides.
TEST_F(PopupTest, ShowBusy_WithMouseSwitchesToTheHourglassInstead) {
  PaintNoise();
  const auto before = Snapshot();
  vx::ShowBusy(true, vx::DefaultColors);
  EXPECT_EQ(vx::Mouse().CurrentShape, vx::kBusyShape);
  EXPECT_EQ(PixelsChangedSince(before), 0);
  EXPECT_EQ(vx::PopupDepth(), 0);
  vx::ShowBusy(false, vx::DefaultColors);
  EXPECT_EQ(vx::Mouse().CurrentShape, vx::kArrowShape);
}

// --- Progress box --------------------------------------------------------------------------------

// "~Kopieren" (the mark counts): W = 8 * 9 + 30 = 102, X = (640 - 102) / 2 = 269; the
// percentage stands at X + 11.
class ProgressBoxTest : public PopupTest {
 protected:
  static constexpr int kX = 269, kW = 102, kPercentX = kX + kW / 2 - 40;
  const vx::ColorSet& colors = vx::DefaultColors;

  // Fixes the title and the colours. The percentage comes before the cancel flag here, the reverse
  // of ProgressBox, so that most calls can leave the flag out.
  bool Progress(bool start, uint8_t percent, bool allowCancel = false) {
    return vx::ProgressBox(start, allowCancel, percent, "~Kopieren", colors);
  }
  // Seven characters wide with the number aligned to the right, so "     0%" and "   100%" fill
  // the same cells and a longer number leaves nothing of a shorter one behind.
  std::string PercentText() { return screen.TextAt(kPercentX, 230, 7, 15); }
};

// In numbers, the box runs from column 269 to 370 and the track from 279 to 361, ten pixels in on
// either side. The mark in the title takes part in the width but is not drawn, so eight characters
// are read back.
TEST_F(ProgressBoxTest, ProgressBox_StartDrawsBoxTitleTrackAndZeroPercent) {
  ASSERT_TRUE(Progress(true, 0));
  EXPECT_TRUE(screen.RegionIs(kX, 150, kX + kW - 1, 150, 15)) << "raised box";
  EXPECT_TRUE(screen.RegionIs(kX + 1, 151, kX + 9, 249, colors[2]));
  EXPECT_EQ(screen.TextAt(kX + 15, 170, 8, colors[3]), "Kopieren");
  EXPECT_TRUE(screen.RegionIs(kX + 10, 225, kX + kW - 11, 225, 8)) << "sunken track";
  EXPECT_TRUE(screen.RegionIs(kX + kW - 10, 225, kX + kW - 10, 240, 15));
  EXPECT_TRUE(screen.RegionIs(kX + 11, 226, kX + 40, 239, colors[0]));
  EXPECT_EQ(PercentText(), "     0%");
  EXPECT_EQ(vx::PopupDepth(), 1);
  EXPECT_EQ(vx::Mouse().ShowCounter, 0);
}

TEST_F(ProgressBoxTest, ProgressBox_BarGrowsDrawsOncePerPercentageAndClosesAt100) {
  PaintNoise();
  const auto before = Snapshot();
  ASSERT_TRUE(Progress(true, 0));

  ASSERT_TRUE(Progress(false, 50));
  // 269 + 10 + 50 * 82 / 100 = 320. The check of the free track uses rows 226 to 229, because the
  // percentage text starts at row 230 and reaches past that column.
  const int barEnd = kX + 10 + 50 * (kW - 20) / 100;
  EXPECT_TRUE(screen.RegionIs(kX + 11, 226, kX + 30, 239, colors[3])) << "bar";
  EXPECT_TRUE(screen.RegionIs(barEnd + 1, 226, barEnd + 2, 229, colors[0])) << "track after it";
  EXPECT_EQ(PercentText(), "    50%");

  // Plants one odd pixel inside the bar. A second call with the same percentage must leave it
  // there, while a redraw would paint over it.
  Scribble(kX + 12, 228, kX + 12, 228, 13);
  ASSERT_TRUE(Progress(false, 50));
  EXPECT_EQ(screen.Pixel(kX + 12, 228), 13) << "the same percentage draws nothing";

  // Starts recording just before the last step, so the single 500 ms wait belongs to showing the
  // full bar before the box closes.
  WaitRecorder recorder;
  ASSERT_TRUE(Progress(false, 100));
  ASSERT_EQ(WaitLengths(recorder), (std::vector<int64_t>{500}));
  EXPECT_EQ(vx::PopupDepth(), 0);
  EXPECT_EQ(PixelsChangedSince(before), 0) << "closed";
  EXPECT_EQ(vx::Mouse().ShowCounter, 0);
  LoadSnapshot(recorder.waits()[0].screen);
  EXPECT_TRUE(screen.RegionIs(kX + 11, 226, kX + kW - 11, 229, colors[3])) << "full bar";
  EXPECT_EQ(PercentText(), "   100%");
}

TEST_F(ProgressBoxTest, ProgressBox_ClosingRestoresTheScreen) {
  PaintNoise();
  const auto before = Snapshot();
  Progress(true, 0);
  Progress(false, 30);
  Progress(false, 250);  // beyond 100 counts as done: no bar outside the box
  EXPECT_EQ(PixelsChangedSince(before), 0);
  EXPECT_EQ(vx::PopupDepth(), 0);
  // True means carry on. An update with no open box is harmless: it reports no cancellation and
  // draws nothing.
  EXPECT_TRUE(Progress(false, 40)) << "no box left to update";
  EXPECT_EQ(PixelsChangedSince(before), 0);
}

TEST_F(ProgressBoxTest, ProgressBox_EscCancelsOnlyWhenAllowedAndKeysAreConsumed) {
  struct KeyCase {
    const char* key;
    bool allowCancel;
    bool result;
    bool closed;
  };
  // The result is false only for a permitted Esc, which also closes the box. A forbidden Esc and
  // other keys leave it open.
  const KeyCase cases[] = {{"Esc", true, false, true},
                           {"Esc", false, true, false},
                           {"A", true, true, false},
                           {"F5", true, true, false}};
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.allowCancel ? " with cancel" : " without cancel"));
    // Three of the cases leave their box on the stack, so it has to be emptied before the next one
    // starts.
    vx::ResetPopupsForTests();
    PaintNoise();
    const auto before = Snapshot();
    Progress(true, 0, c.allowCancel);
    screen.Key(c.key);
    EXPECT_EQ(Progress(false, 20, c.allowCancel), c.result);
    EXPECT_EQ(vx::PopupDepth(), c.closed ? 0 : 1);
    EXPECT_EQ(PixelsChangedSince(before) == 0, c.closed);
    // F5 arrives as two codes, a zero and then a scan code. Reading just the first would leave the
    // second waiting and fail this check.
    EXPECT_FALSE(rt::KeyPressed()) << "the key was consumed";
  }
}

}  // namespace
