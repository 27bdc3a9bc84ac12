/*
 * Drives the mouse module from both sides: as a program that resets, shows and reads the mouse,
 * and as a host that moves the pointer and presses buttons. The module's state is global, so the
 * fixture resets it around each test and sets a graphics video mode first, since Reset takes its
 * coordinate range from the current mode. Most tests then call Reset before anything else, to
 * start from a known range, position and show counter.
 */
#include "platform/mouse/mouse_driver.h"

#include <gtest/gtest.h>

#include "platform/bios/bios.h"
#include "platform/rt/host_services.h"
#include "platform/rt/test_reset.h"

namespace {

class MouseDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ResetAllForTests();
    bios::SetVideoMode(bios::kVgaGraphicsMode, 80, 29);
  }
  void TearDown() override { rt::ResetAllForTests(); }
};

TEST_F(MouseDriverTest, Reset_ReportsDriverCentresHidesAndTakesTheGraphicsScreenAsRange) {
  // Makes the cursor visible first, so the counter of -1 below is the work of Reset.
  mouse::ShowCursor();
  mouse::ResetResult result = mouse::Reset();
  EXPECT_EQ(result.status, 0xFFFF);
  EXPECT_GE(result.buttons, 2);
  EXPECT_EQ(mouse::ShowCounter(), -1);
  mouse::PositionAndButtons state = mouse::GetPositionAndButtons();
  // The centre of a 640 by 480 range: 640 / 2 and 480 / 2.
  EXPECT_EQ(state.x, 320);
  EXPECT_EQ(state.y, 240);
  EXPECT_EQ(state.buttons, 0);
  mouse::Limits limits = mouse::CurrentLimits();
  EXPECT_EQ(limits.maxX, 639);
  EXPECT_EQ(limits.maxY, 479);
}

TEST_F(MouseDriverTest, Reset_InTextModeUsesCellMultiplesOfTheTextScreen) {
  bios::SetTextModeFromCrt(3);
  mouse::Reset();
  EXPECT_EQ(mouse::CurrentLimits().maxX, 639);
  EXPECT_EQ(mouse::CurrentLimits().maxY, 199);
  // Text mode reports positions rounded down to a multiple of 8, so 13 becomes 8 and 21 becomes
  // 16.
  mouse::HostMoveTo(13, 21);
  mouse::PositionAndButtons state = mouse::GetPositionAndButtons();
  EXPECT_EQ(state.x, 8);
  EXPECT_EQ(state.y, 16);
}

TEST_F(MouseDriverTest, ShowCounter_NeverRisesAboveZeroAndEveryHideNeedsAShow) {
  mouse::Reset();
  struct Step {
    bool show;
    int counter;
    bool visible;
  };
  const Step steps[] = {
      {true, 0, true},  // reset left it at -1
      {true, 0, true},  // an extra show does nothing
      {false, -1, false}, {false, -2, false},
      {true, -1, false},  // two hides and one show: still hidden
      {true, 0, true},
  };
  // The steps build on one another: the counter carries over from row to row, so the order of the
  // table matters. The cursor is visible just when the counter is 0.
  for (const Step& step : steps) {
    if (step.show) {
      mouse::ShowCursor();
    } else {
      mouse::HideCursor();
    }
    EXPECT_EQ(mouse::ShowCounter(), step.counter);
    EXPECT_EQ(mouse::Cursor().visible, step.visible);
  }
}

TEST_F(MouseDriverTest, Buttons_AreBitsOfTheButtonsHeld) {
  mouse::Reset();
  mouse::HostSetButton(mouse::kLeftButton, true);
  // Left is 1, right adds 2 to make 3, and middle adds 4. Letting go of left then leaves 2 + 4 =
  // 6.
  EXPECT_EQ(mouse::GetPositionAndButtons().buttons, 1);
  mouse::HostSetButton(mouse::kRightButton, true);
  EXPECT_EQ(mouse::GetPositionAndButtons().buttons, 3);
  mouse::HostSetButton(mouse::kMiddleButton, true);
  mouse::HostSetButton(mouse::kLeftButton, false);
  EXPECT_EQ(mouse::GetPositionAndButtons().buttons, 6);
  mouse::HostSetButton(0x80, true);  // buttons the driver does not know are ignored
  EXPECT_EQ(mouse::GetPositionAndButtons().buttons, 6);
}

TEST_F(MouseDriverTest, Positions_AreClampedToTheLimitsWhichMaySwap) {
  mouse::Reset();
  // Each axis is clamped on its own: -40 rises to 0 and 900 falls to 479.
  mouse::SetPosition(-40, 900);
  mouse::PositionAndButtons state = mouse::GetPositionAndButtons();
  EXPECT_EQ(state.x, 0);
  EXPECT_EQ(state.y, 479);
  mouse::SetHorizontalLimits(500, 100);  // given in the wrong order
  mouse::SetVerticalLimits(50, 60);
  EXPECT_EQ(mouse::CurrentLimits().minX, 100);
  EXPECT_EQ(mouse::CurrentLimits().maxX, 500);
  state = mouse::GetPositionAndButtons();  // the position moved inside the new range
  EXPECT_EQ(state.x, 100);
  EXPECT_EQ(state.y, 60);
  // Movement from the host is held to the same limits as SetPosition, so 639 becomes 500 and 0
  // becomes 50.
  mouse::HostMoveTo(639, 0);
  state = mouse::GetPositionAndButtons();
  EXPECT_EQ(state.x, 500);
  EXPECT_EQ(state.y, 50);
  int x = 0, y = 0;
  // Taking the request also clears it, so the second call finds nothing and the host pointer is
  // moved once per request.
  EXPECT_TRUE(mouse::TakePositionRequest(x, y));  // the backend moves the host pointer
  EXPECT_FALSE(mouse::TakePositionRequest(x, y));
}

TEST_F(MouseDriverTest, GraphicsCursor_TakesHotSpotAndBothMasks) {
  mouse::Reset();
  uint16_t masks[32];
  // The first 16 words are the screen mask and the next 16 the cursor mask. Word 15 is 0xFF0F and
  // word 16 is 0x1000, so a split in the wrong place shows up in the checks below.
  for (int i = 0; i < 32; ++i) masks[i] = static_cast<uint16_t>(i < 16 ? 0xFF00 + i : 0x0100 * i);
  uint64_t before = mouse::CursorGeneration();
  mouse::SetGraphicsCursor(7, 7, masks);
  const mouse::CursorShape& shape = *mouse::Cursor().shape;
  EXPECT_EQ(shape.hotX, 7);
  EXPECT_EQ(shape.hotY, 7);
  EXPECT_EQ(shape.screenMask[15], 0xFF0F);
  EXPECT_EQ(shape.cursorMask[0], 0x1000);
  EXPECT_NE(mouse::CursorGeneration(), before);
  // The hot spot is clamped to -16 to 16 on each axis instead of being refused.
  mouse::SetGraphicsCursor(99, -99, masks);
  EXPECT_EQ(mouse::Cursor().shape->hotX, 16);
  EXPECT_EQ(mouse::Cursor().shape->hotY, -16);
  mouse::SetGraphicsCursor(0, 0, nullptr);  // refused, not a crash
}

TEST_F(MouseDriverTest, NoDriver_ResetReportsAbsenceAndNothingCounts) {
  // With no driver, Reset returns status 0 and both show requests and host buttons are ignored.
  mouse::SetDriverPresent(false);
  EXPECT_EQ(mouse::Reset().status, 0);
  mouse::ShowCursor();
  EXPECT_FALSE(mouse::Cursor().visible);
  mouse::HostSetButton(mouse::kLeftButton, true);
  EXPECT_EQ(mouse::GetPositionAndButtons().buttons, 0);
}

// Counts the calls the mouse module makes to its host. With moveOnPoll set, the pointer moves
// during the poll itself, as if input had just arrived.
class CountingHost : public rt::HostServices {
 public:
  void PollInput() override {
    ++polls;
    if (moveOnPoll) mouse::HostMoveTo(10, 10);
  }
  void IdleAfterEmptyPoll() override { ++idles; }
  int polls = 0, idles = 0;
  bool moveOnPoll = false;
};

TEST_F(MouseDriverTest, Poll_IdlesOnlyWhenTheHostHadNothingNew) {
  CountingHost host;
  rt::SetHostServices(&host);
  mouse::Reset();
  mouse::GetPositionAndButtons();
  // The first read polls, finds nothing new and idles once. The second poll brings a move, so
  // polls reaches 2 while idles stays at 1.
  EXPECT_EQ(host.idles, 1);
  host.moveOnPoll = true;
  EXPECT_EQ(mouse::GetPositionAndButtons().x, 10);
  EXPECT_EQ(host.polls, 2);
  EXPECT_EQ(host.idles, 1);
  // The host is a local object, so it must be unregistered before the test returns.
  rt::SetHostServices(nullptr);
}

}  // namespace
