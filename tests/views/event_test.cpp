// The event source: its order of priority, the commands it makes itself, and the mouse helpers.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/mouse.h"
#include "platform/bios/keyboard.h"
#include "platform/rt/clock.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "views/event.h"

namespace views_test {
namespace {

using ui_test::ToolkitScreenTest;

using vx::Event;

class EventSource : public ToolkitScreenTest {
 protected:
  // Passes the harness options on, so that a derived fixture can start the clock at another time.
  explicit EventSource(const ui_test::HarnessOptions& options = ui_test::HarnessOptions())
      : ToolkitScreenTest(options) {}

  Event Next() {
    Event e;
    vx::GetRawEvent(e);
    return e;
  }
  // Events up to and including the first key event.
  std::vector<Event> UntilKey() {
    // A key must already be queued, or the loop does not end. The key is the last element, so the
    // event just before it is at size() - 2.
    std::vector<Event> events;
    do {
      events.push_back(Next());
    } while (events.back().What != vx::evKeyDown);
    return events;
  }
  static int CountCommand(const std::vector<Event>& events, uint16_t command) {
    int n = 0;
    for (const Event& e : events) n += e.IsCommand(command) ? 1 : 0;
    return n;
  }
};

TEST_F(EventSource, NumLockAtStartComesFirstThenTheMinuteThenKeys) {
  // The key is queued before any event is read, yet it comes third: the lock state and the first
  // minute are reported ahead of waiting input. 0x1E61 is scan code 0x1E with 'a'.
  bios::SetLockStates(true, false, false);
  screen.Key("a");
  EXPECT_TRUE(Next().IsCommand(vx::cmKeyboardState));
  EXPECT_TRUE(Next().IsCommand(vx::cmClockTick));
  const Event key = Next();
  EXPECT_TRUE(key.IsKey(0x1E61));
}

TEST_F(EventSource, WithoutLockKeysTheFirstEventIsTheClock) {
  screen.Key("a");
  EXPECT_TRUE(Next().IsCommand(vx::cmClockTick));
  EXPECT_TRUE(Next().IsKey(0x1E61));
}

// Insert flips a bit of the shift-flag byte, and Shift is held around its key: each change is
// reported once, before the key it belongs to.
TEST_F(EventSource, ShiftFlagChangesAreReportedOncePerChange) {
  Next();  // the first minute
  struct Case {
    const char* keys;
    uint16_t keyCode;
    int changesBeforeKey;
  };
  // "b" comes after the release of Shift, "c" after that of Alt.
  for (const Case& c : {Case{"Ins", 0x5200, 1}, Case{"Shift+A", 0x1E41, 1}, Case{"b", 0x3062, 1},
                        Case{"Alt+X", 0x2D00, 1}, Case{"c", 0x2E63, 1}, Case{"d", 0x2064, 0}}) {
    SCOPED_TRACE(c.keys);
    screen.Key(c.keys);
    const std::vector<Event> events = UntilKey();
    EXPECT_EQ(CountCommand(events, vx::cmKeyboardState), c.changesBeforeKey);
    EXPECT_EQ(events.back().KeyCode, c.keyCode);
  }
}

TEST_F(EventSource, OneClockTickPerMinuteChangeAndTheyDoNotResetTheIdleTime) {
  // Longer than the 20 seconds between keys, so a saver command in the first part would mean that
  // keys do not restart the idle time.
  vx::ScreenSaverTimeout = 100;
  Next();  // 10:00
  // Keys every 20 seconds for three minutes: three minute changes, no screen saver.
  for (int i = 0; i < 9; ++i) screen.Script("wait 20000\nkey a");
  int ticks = 0;
  // Counts keys, not events, because clock ticks come in between. Nine waits of 20 seconds make
  // 180 seconds, from 10:00 to 10:03, hence three ticks.
  for (int keys = 0; keys < 9;) {
    const Event e = Next();
    ticks += e.IsCommand(vx::cmClockTick) ? 1 : 0;
    EXPECT_FALSE(e.IsCommand(vx::cmScreenSaver));
    keys += e.What == vx::evKeyDown ? 1 : 0;
  }
  EXPECT_EQ(ticks, 3);
  // From 10:03:00 the minute changes once more before the saver comes after 100 idle seconds.
  screen.Script("wait 101000\nkey a");
  const std::vector<Event> idle = UntilKey();
  // The tick comes 60 seconds into the wait. If it restarted the idle time, the saver would be due
  // only after 160 seconds, beyond the 101 waited here.
  EXPECT_EQ(CountCommand(idle, vx::cmClockTick), 1);
  EXPECT_EQ(CountCommand(idle, vx::cmScreenSaver), 1);
  EXPECT_TRUE(idle[idle.size() - 2].IsCommand(vx::cmScreenSaver));
}

TEST_F(EventSource, ScreenSaverCommandAfterTheTimeoutAndAgainAfterTheNextIdlePeriod) {
  Next();
  // There is no input between the two waits, so exactly two commands mean that the idle period
  // starts again after a saver command instead of firing on each later read.
  screen.Script("wait 61500\nwait 61500\nkey a");
  const std::vector<Event> events = UntilKey();
  EXPECT_EQ(CountCommand(events, vx::cmScreenSaver), 2);
}

TEST_F(EventSource, NoScreenSaverWithTimeoutZero) {
  vx::ScreenSaverTimeout = 0;
  Next();
  // 600 seconds are ten minute changes: the clock goes on ticking while the saver is switched off.
  // The tick for 10:00 was already taken by the Next() above.
  screen.Script("wait 600000\nkey a");
  const std::vector<Event> events = UntilKey();
  EXPECT_EQ(CountCommand(events, vx::cmScreenSaver), 0);
  EXPECT_EQ(CountCommand(events, vx::cmClockTick), 10);
}

class EventSourceAtMidnight : public EventSource {
 protected:
  // Thirty seconds before midnight, so that the first wait of the test crosses it.
  EventSourceAtMidnight() : EventSource({.clockStart = {1995, 6, 15, 4, 23, 59, 30, 0}}) {}
};

// The idle period is a difference of seconds of the day; across midnight it is negative, so the
// saver waits for the next input.
TEST_F(EventSourceAtMidnight, IdlePeriodAcrossMidnightStartsNoScreenSaver) {
  Next();
  // The last input is at about second 86370 of the day and the wait ends at about second 150, so
  // the difference is near -86220 and stays below the timeout.
  screen.Script("wait 180000\nkey a");
  EXPECT_EQ(CountCommand(UntilKey(), vx::cmScreenSaver), 0);
  // The key just read began a new period after midnight; both ends now lie in the same day and the
  // saver comes as usual.
  screen.Script("wait 61500\nkey a");
  EXPECT_EQ(CountCommand(UntilKey(), vx::cmScreenSaver), 1);
}

TEST_F(EventSource, HeldButtonRepeatsMouseEventsWithPressButtons) {
  Next();
  screen.Script("move 200 100\npress left\nwait 50\npress right\nwait 50\nrelease right\nwait 50");
  Event e;
  // Skips events of other kinds. The first mouse event already has the left button down, so the
  // move before the press gave none of its own.
  do {
    e = Next();
  } while (e.What != vx::evMouse);
  EXPECT_EQ(e.Buttons, vx::mbLeft);
  EXPECT_EQ(e.Where, (vx::Point{200, 100}));
  EXPECT_TRUE(vx::MouseButtonDown);
  std::vector<uint8_t> seen;
  // Stops once both buttons (3) have gone back to left alone (1). The limit of 200 counts recorded
  // changes, not events read.
  while (seen.size() < 200 &&
         !(seen.size() > 2 && seen.back() == vx::mbLeft && seen[seen.size() - 2] == 3)) {
    e = Next();
    // A held button sends the same state again and again; only a change is recorded, which leaves
    // 1, 3, 1.
    if (e.What == vx::evMouse && (seen.empty() || seen.back() != e.Buttons))
      seen.push_back(e.Buttons);
  }
  EXPECT_EQ(seen, (std::vector<uint8_t>{1, 3, 1}));
}

// The double-click memory, driven with events and the clock directly (the clock counts in 10 ms).
struct ClickCase {
  const char* name;
  // Multiples of 10, because the clock cannot tell smaller steps apart.
  int gapMs;
  int dx, dy;
  uint8_t secondButtons;
  bool isDouble;
};

class DoubleClick : public EventSource, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DoubleClick, TimingDistanceAndButtonsDecide) {
  const ClickCase& c = GetParam();
  Event first;
  first.What = vx::evMouse;
  first.Buttons = vx::mbLeft;
  first.Where = {300, 200};
  // The first click has nothing to pair with, but the call is needed: it stores the click the
  // second one is compared with.
  EXPECT_FALSE(vx::IsDoubleClick(first));
  screen.AdvanceTime(c.gapMs);
  Event second = first;
  second.Buttons = c.secondButtons;
  second.Where = {static_cast<int16_t>(300 + c.dx), static_cast<int16_t>(200 + c.dy)};
  EXPECT_EQ(vx::IsDoubleClick(second), c.isDouble);
}

// The cases sit on both sides of each limit. A gap of 100 ms is too short and 110 counts; 490
// counts and 500 is too long. The pointer may move 2 pixels on each axis, but not 3, and the
// button must be the same.
INSTANTIATE_TEST_SUITE_P(Cases, DoubleClick,
                         ::testing::Values(ClickCase{"Gap50", 50, 0, 0, 1, false},
                                           ClickCase{"Gap100", 100, 0, 0, 1, false},
                                           ClickCase{"Gap110", 110, 0, 0, 1, true},
                                           ClickCase{"Gap300TwoAway", 300, 2, -2, 1, true},
                                           ClickCase{"Gap300ThreeAwayX", 300, 3, 0, 1, false},
                                           ClickCase{"Gap300ThreeAwayY", 300, 0, -3, 1, false},
                                           ClickCase{"Gap490", 490, 0, 0, 1, true},
                                           ClickCase{"Gap500", 500, 0, 0, 1, false},
                                           ClickCase{"OtherButton", 300, 0, 0, 2, false}),
                         [](const ::testing::TestParamInfo<ClickCase>& p) {
                           // Names the test after its case instead of its index. The test
                           // framework wants such names unique and made of letters, digits or
                           // underscores.
                           return std::string(p.param.name);
                         });

TEST_F(EventSource, DoubleClickMemoryIsClearedSoATripleClickIsOneDouble) {
  Event e;
  e.What = vx::evMouse;
  e.Buttons = vx::mbLeft;
  e.Where = {10, 10};
  // The second and third clicks are also just 200 ms apart at the same place, so only the clearing
  // of the memory after a double explains the last false.
  std::vector<bool> results;
  for (int i = 0; i < 3; ++i) {
    results.push_back(vx::IsDoubleClick(e));
    screen.AdvanceTime(200);
  }
  EXPECT_EQ(results, (std::vector<bool>{false, true, false}));
}

TEST_F(EventSource, TwoRealClicksInQuickSuccessionMarkTheSecondPressDouble) {
  Next();
  screen.Script("click 100 100\nwait 200\nclick 101 101");
  std::vector<uint8_t> doubles;
  while (doubles.size() < 2) {
    Event e = Next();
    if (e.What != vx::evMouse) continue;
    // One entry per press: the first event of each, then wait for its release.
    doubles.push_back(e.Double);
    // Without this wait the repeated events of the held button would count as further presses.
    // Double is stored first because the wait writes into the same event.
    vx::WaitMouseRelease(vx::mbLeft, e);
  }
  EXPECT_EQ(doubles, (std::vector<uint8_t>{0, 1}));
}

TEST_F(EventSource, WaitMouseReleaseKeepsTheLastPositionWithExactlyThoseButtons) {
  screen.Script(
      "move 50 60\npress left\nmove 70 80\npress right\nmove 90 95\nrelease right\nrelease left");
  Event e;
  // Polls until the left button alone is down, which gives the wait a first event to start from.
  while (!vx::MouseDown(vx::mbLeft, e)) {}
  vx::WaitMouseRelease(vx::mbLeft, e);
  EXPECT_EQ(e.What, vx::evMouse);
  EXPECT_EQ(e.Buttons, vx::mbLeft);
  EXPECT_EQ(e.Double, 0);
  // At (90, 95) the right button is released first, so for a moment left is down alone there, and
  // that place replaces the earlier (70, 80).
  EXPECT_EQ(e.Where, (vx::Point{90, 95}));
}

TEST_F(EventSource, MouseDownIsFalseAndLeavesTheEventAloneWithOtherButtons) {
  screen.Script("move 50 60\npress right\nwait 10");
  Event e;
  vx::MakeKeyEvent(e, vx::kbEnter);
  // Repeated polls while the right button is held: each one fails and must leave the Enter key in
  // e, which the next check reads.
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(vx::MouseDown(vx::mbLeft, e));
  EXPECT_TRUE(e.IsKey(vx::kbEnter));
  EXPECT_TRUE(vx::MouseDown(vx::mbRight, e));
  EXPECT_EQ(e.Where, (vx::Point{50, 60}));
  // Queued before the wait, which needs this release to return.
  screen.Script("release right");
  vx::WaitMouseRelease(vx::mbRight, e);
}

// Needs no fixture, since these functions work on the record alone. Each conversion starts from
// the record the last one left, so a field that is not cleared would show up in the next check.
TEST(EventRecord, ConversionsClearTheFieldsOfTheOldKind) {
  Event e;
  e.What = vx::evMouse;
  e.Buttons = vx::mbRight;
  e.Double = 1;
  e.Where = {5, 6};
  vx::MakeKeyEvent(e, vx::kbEsc);
  EXPECT_TRUE(e.IsKey(vx::kbEsc));
  EXPECT_EQ(e.Buttons, 0);
  EXPECT_FALSE(e.IsMouse(vx::mbRight));
  vx::MakeCommandEvent(e, vx::cmQuit);
  EXPECT_TRUE(e.IsCommand(vx::cmQuit));
  EXPECT_EQ(e.KeyCode, 0);
  vx::ClearEvent(e);
  EXPECT_EQ(e.What, vx::evNothing);
  EXPECT_EQ(e.Command, 0);
}

}  // namespace
}  // namespace views_test
