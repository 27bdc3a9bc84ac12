/*
 * Compares the mouse module's own record, returned by Mouse(), with the state of the driver
 * underneath it. Input goes in through the driver's host calls and reaches the record when
 * MousePoll runs; cursor changes go the other way, from the module to the driver. One fixture
 * provides a driver and the other does not, which shows what the module still tracks alone. The
 * hook at program end is tested in a child process, because it runs while the process is ending.
 */
#include "gfx/mouse.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "gfx/graphics.h"
#include "platform/bios/bios_data.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/rt/program_end.h"
#include "tests/ui/child_process.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"

namespace {

using vx::Mouse;

class MouseModuleTest : public ui_test::ToolkitScreenTest {};

class NoMouseModuleTest : public ui_test::ToolkitScreenTest {
 protected:
  // Asks the toolkit fixture for a screen without a mouse driver; everything else stays as in the
  // other fixture.
  NoMouseModuleTest() : ToolkitScreenTest({.mouse = false}) {}
};

// 'h' hides, 's' shows, starting from the cursor shown by InitMouse.
struct CounterCase {
  // Applied from left to right; the empty string checks the state that InitMouse itself leaves.
  const char* calls;
  int counter;
  bool visible;
};

// Zero means shown and below zero means hidden. "hhs" goes 0, -1, -2, -1 and stays hidden because
// one hide is still open. "ssh" ends at -1: the extra shows are not saved up, so a single hide
// still takes effect.
const CounterCase kCounterCases[] = {
    {"", 0, true},  {"h", -1, false},   {"hhs", -1, false}, {"hhss", 0, true},
    {"s", 0, true}, {"ssh", -1, false}, {"hsh", -1, false},
};

// Any character other than 'h' counts as a show.
void Apply(const char* calls) {
  for (const char* c = calls; *c; ++c) *c == 'h' ? vx::MouseHide() : vx::MouseShow();
}

TEST_F(MouseModuleTest, Mouse_ShowCounterNestsHidesAndNeverRisesAboveZero) {
  for (const CounterCase& c : kCounterCases) {
    SCOPED_TRACE(std::string("calls \"") + c.calls + "\"");
    // Brings the counter back to 0, so the hides left open by one case do not carry over into the
    // next.
    vx::InitMouse();
    Apply(c.calls);
    EXPECT_EQ(Mouse().ShowCounter, c.counter);
    EXPECT_EQ(Mouse().Visible, c.visible);
    // The driver's own counter decides what the user sees; it must agree.
    EXPECT_EQ(mouse::ShowCounter(), c.counter);
    EXPECT_EQ(mouse::Cursor().visible, c.visible);
  }
}

// Runs the same table with no driver behind the module. The record must count exactly as before,
// so code that pairs hides with shows needs no special case for a missing mouse.
TEST_F(NoMouseModuleTest, Mouse_WithoutDriverShowAndHideOnlyCount) {
  for (const CounterCase& c : kCounterCases) {
    SCOPED_TRACE(std::string("calls \"") + c.calls + "\"");
    vx::InitMouse();
    Apply(c.calls);
    EXPECT_EQ(Mouse().ShowCounter, c.counter);
    EXPECT_EQ(Mouse().Visible, c.visible);
  }
}

TEST_F(MouseModuleTest, Mouse_PressButtonsKeepsTheLastNonZeroChange) {
  struct Step {
    uint16_t button;
    bool down;
    uint16_t held;
    uint16_t press;
  };
  // The steps build on each other, so their order matters. PressButtons takes the new button mask
  // whenever that mask is not zero: right going up changes 3 to 1, so it becomes 1, while left
  // going up changes 1 to 0 and it stays 1. A caller can thus still learn which button was held
  // after it has been released.
  const Step steps[] = {
      {vx::mbLeft, true, 1, 1},    {vx::mbRight, true, 3, 3},  {vx::mbRight, false, 1, 1},
      {vx::mbLeft, false, 0, 1},   {vx::mbMiddle, true, 4, 4}, {vx::mbLeft, true, 5, 5},
      {vx::mbMiddle, false, 1, 1}, {vx::mbLeft, false, 0, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("button " + std::to_string(s.button) + (s.down ? " down" : " up"));
    // Changes the driver only; the record follows at the poll on the next line.
    mouse::HostSetButton(s.button, s.down);
    EXPECT_EQ(vx::MousePoll(), s.held);
    EXPECT_EQ(Mouse().ButtonState, s.held);
    EXPECT_EQ(Mouse().PressButtons, s.press);
  }
}

TEST_F(MouseModuleTest, Mouse_PollFollowsThePointer) {
  mouse::HostMoveTo(123, 456);
  vx::MousePoll();
  EXPECT_EQ(Mouse().X, 123);
  EXPECT_EQ(Mouse().Y, 456);
}

TEST_F(MouseModuleTest, Mouse_ShapeIndexIsClampedToTheTable) {
  // Pairs of requested and resulting index. The valid range is 0 to 18, so 19 is the first value
  // to be pulled back and 25 ends at 18 as well.
  const int cases[][2] = {{25, 18}, {-1, 0}, {11, 11}, {18, 18}, {19, 18}, {0, 0}, {7, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c[0]));
    vx::MouseSetShape(c[0]);
    EXPECT_EQ(Mouse().CurrentShape, c[1]);
    const vx::MouseShape& expected = vx::MouseShapeAt(c[1]);
    const mouse::CursorShape& driver = *mouse::Cursor().shape;
    EXPECT_EQ(driver.screenMask, expected.ScreenMask);
    EXPECT_EQ(driver.cursorMask, expected.CursorMask);
    EXPECT_EQ(driver.hotX, expected.HotX);
    EXPECT_EQ(driver.hotY, expected.HotY);
    EXPECT_TRUE(Mouse().Visible) << "a shape change keeps a visible cursor visible";
  }
}

TEST_F(MouseModuleTest, Mouse_BusyCursorIsTheHourglassAndTheArrowComesBack) {
  struct Step {
    const char* name;
    bool busy;
    std::array<uint16_t, 16> screenMask, cursorMask;
    int hotX, hotY;
  };
  // The masks are written out here and not taken from MouseShapeAt, so an accidental change to the
  // shape table is noticed. The second step depends on the first, since it must replace the busy
  // shape.
  const Step steps[] = {
      {"busy: the hourglass",
       true,
       {0x0000, 0x0000, 0x0000, 0x0000, 0x8001, 0xC003, 0xE007, 0xF00F, 0xE007, 0xC003, 0x8001,
        0x0000, 0x0000, 0x0000, 0x0000, 0xFFFF},
       {0x0000, 0x7FFE, 0x6006, 0x300C, 0x1818, 0x0C30, 0x0660, 0x03C0, 0x0660, 0x0C30, 0x1998,
        0x33CC, 0x67E6, 0x7FFE, 0x0000, 0x0000},
       7,
       7},
      {"not busy: the arrow again",
       false,
       {0x9FFF, 0x8FFF, 0x87FF, 0x83FF, 0x81FF, 0x80FF, 0x807F, 0x803F, 0x801F, 0x800F, 0x80FF,
        0x887F, 0x987F, 0xFC3F, 0xFC3F, 0xFE3F},
       {0x0000, 0x2000, 0x3000, 0x3800, 0x3C00, 0x3E00, 0x3F00, 0x3F80, 0x3FC0, 0x3E00, 0x3600,
        0x2300, 0x0300, 0x0180, 0x0180, 0x0000},
       1,
       0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    vx::SetBusyCursor(step.busy);
    const mouse::CursorShape& shape = *mouse::Cursor().shape;
    EXPECT_EQ(shape.screenMask, step.screenMask);
    EXPECT_EQ(shape.cursorMask, step.cursorMask);
    EXPECT_EQ(shape.hotX, step.hotX);
    EXPECT_EQ(shape.hotY, step.hotY);
  }
}

TEST(MouseShapes, Mouse_EveryShapeIsDistinctWithItsHotSpotOnTheCursor) {
  std::set<std::vector<uint16_t>> seen;
  for (int i = 0; i < vx::kMouseShapeCount; ++i) {
    SCOPED_TRACE("shape " + std::to_string(i));
    const vx::MouseShape& s = vx::MouseShapeAt(i);
    // Joins both masks into one key of 32 words, so two shapes count as equal only if their whole
    // pictures match. The hot spot is left out: the same picture with another hot spot still
    // fails.
    std::vector<uint16_t> words(s.ScreenMask.begin(), s.ScreenMask.end());
    words.insert(words.end(), s.CursorMask.begin(), s.CursorMask.end());
    EXPECT_TRUE(seen.insert(words).second) << "same picture as an earlier shape";
    // These stop the test before the hot spot is used as a shift count and an array index below.
    ASSERT_GE(s.HotX, 0);
    ASSERT_LE(s.HotX, 15);
    ASSERT_GE(s.HotY, 0);
    ASSERT_LE(s.HotY, 15);
    // The pixel under the hot spot must show something, or the user cannot aim.
    const uint16_t bit = static_cast<uint16_t>(0x8000u >> s.HotX);
    // The driver ANDs the screen with the screen mask and then XORs the cursor mask, so a 1
    // followed by a 0 leaves the background as it was. The leftmost column is the top bit: HotX 7
    // tests 0x8000 >> 7 = 0x0100.
    const bool transparent = (s.ScreenMask[static_cast<std::size_t>(s.HotY)] & bit) != 0 &&
                             (s.CursorMask[static_cast<std::size_t>(s.HotY)] & bit) == 0;
    EXPECT_FALSE(transparent);
  }
}

// The record starts at the centre, 639 / 2 = 319 and 479 / 2 = 239. Host buttons and shape
// requests have no effect, but a position is still stored and clamped: (700, -5) becomes (639, 0).
TEST_F(NoMouseModuleTest, Mouse_WithoutDriverTheModuleKeepsItsOwnState) {
  EXPECT_FALSE(Mouse().DriverPresent);
  EXPECT_EQ(Mouse().X, 319);
  EXPECT_EQ(Mouse().Y, 239);
  mouse::HostSetButton(vx::mbLeft, true);
  EXPECT_EQ(vx::MousePoll(), 0);
  EXPECT_EQ(Mouse().PressButtons, 0);
  vx::MouseSetShape(11);
  EXPECT_EQ(Mouse().CurrentShape, 0);
  vx::MouseSetPos(700, -5);
  EXPECT_EQ(Mouse().X, 639);
  EXPECT_EQ(Mouse().Y, 0);
}

TEST_F(MouseModuleTest, Mouse_ResetTakesTheLimitsOfTheVideoModeAndHides) {
  struct LimitsCase {
    const char* mode;
    uint8_t biosMode;
    uint16_t columns;
    uint8_t rowsMinusOne;
    int maxX, maxY;
  };
  // Text limits come from 8 x 8 cells: 40 columns give 40 * 8 - 1 = 319, and a last row of 49
  // gives 50 * 8 - 1 = 399. Zero size bytes fall back to 80 x 25. The graphics mode has its own
  // limits, because 30 rows of 8 would give only 239.
  const LimitsCase cases[] = {
      {"graphics 640 x 480", 0x12, 80, 29, 639, 479},
      {"text 80 x 25", 0x03, 80, 24, 639, 199},
      {"text 40 x 25", 0x01, 40, 24, 319, 199},
      {"text 80 x 50", 0x03, 80, 49, 639, 399},
      {"monochrome text", 0x07, 80, 24, 639, 199},
      {"text, size bytes unset", 0x03, 0, 0, 639, 199},
  };
  for (const LimitsCase& c : cases) {
    SCOPED_TRACE(c.mode);
    bios::SetVideoMode(c.biosMode, c.columns, c.rowsMinusOne);
    // Must follow the mode change, as the reset is what picks up the new limits. It also leaves
    // the counter at -1, so the cursor stays hidden until something shows it.
    vx::MouseReset();
    EXPECT_EQ(Mouse().MaxX, c.maxX);
    EXPECT_EQ(Mouse().MaxY, c.maxY);
    EXPECT_EQ(Mouse().ShowCounter, -1);
    EXPECT_FALSE(Mouse().Visible);
    vx::MouseSetPos(5000, 5000);
    EXPECT_EQ(Mouse().X, c.maxX);
    EXPECT_EQ(Mouse().Y, c.maxY);
    vx::MouseSetPos(-3, -3);
    EXPECT_EQ(Mouse().X, 0);
    EXPECT_EQ(Mouse().Y, 0);
  }
}

TEST_F(MouseModuleTest, Mouse_SetPosMovesTheDriversPointer) {
  vx::SetMousePos(200, 100);
  // The poll reads the position back from the driver, so the values below prove that the driver's
  // pointer moved and not just the record.
  vx::MousePoll();
  EXPECT_EQ(Mouse().X, 200);
  EXPECT_EQ(Mouse().Y, 100);
}

TEST_F(MouseModuleTest, Mouse_ProgramEndHidesAVisibleCursor) {
  const ui_test::ChildResult child = ui_test::RunInChild([] {
    // Installed first, so it runs after the mouse module's hook.
    rt::AddExitProc([] { std::printf("driver counter %d\n", mouse::ShowCounter()); });
    vx::ResetMouseModuleForTests();
    vx::MouseUnitInit();
    vx::InitMouse();
    std::printf("visible %d\n", mouse::Cursor().visible ? 1 : 0);
    // Halt runs the exit procedures in reverse order of installation. The module's hook hides the
    // cursor, taking the driver counter from 0 to -1, and the procedure installed first then
    // prints that value.
    rt::Halt(0);
  });
  EXPECT_EQ(child.exitCode, 0);
  EXPECT_EQ(child.output, "visible 1\ndriver counter -1\n");
}

}  // namespace
