#include "views/event.h"

#include "base/date_time.h"
#include "base/timing.h"
#include "platform/bios/keyboard.h"
#include "platform/rt/host_services.h"
#include "platform/rt/test_reset.h"

namespace vx {

int32_t ScreenSaverTimeout = kDefaultScreenSaverTimeout;
bool MouseButtonDown = false;

namespace {

// Shift byte and minute start at 0, so the first calls after start-up report the lock keys that
// are on and the current minute, which draws the status bar's indicators and clock.
struct EventSource {
  uint8_t lastShiftState = 0;
  int32_t lastClockSecond = 0;
  int32_t idleStart = 0;  // 0: the idle period has not started yet
  uint16_t lastClickButtons = 0;
  int32_t lastClickTime = 0;
  int16_t lastClickX = 0;
  int16_t lastClickY = 0;
};

EventSource& Source() {
  static EventSource source;
  return source;
}

bool ShiftStateChanged(Event& e) {
  const uint8_t flags = bios::ShiftFlags();
  if (flags == Source().lastShiftState) return false;
  Source().idleStart = 0;
  Source().lastShiftState = flags;
  MakeCommandEvent(e, cmKeyboardState);
  return true;
}

bool MinuteChanged(Event& e, int32_t now) {
  if (Source().lastClockSecond / 60 == now / 60) return false;
  Source().lastClockSecond = now;
  MakeCommandEvent(e, cmClockTick);
  return true;
}

// The idle period is a difference of seconds of the day: across midnight it turns negative and
// the saver waits for the next input to start a new period.
bool IdleTimedOut(Event& e, int32_t now) {
  if (ScreenSaverTimeout == 0 || now - Source().idleStart <= ScreenSaverTimeout) return false;
  Source().idleStart = 0;
  MakeCommandEvent(e, cmScreenSaver);
  return true;
}

bool KeyArrived(Event& e) {
  uint16_t code = 0;
  if (!bios::GetKeyEvent(code)) return false;
  Source().idleStart = 0;
  MakeKeyEvent(e, code);
  return true;
}

bool MouseArrived(Event& e) {
  GetMouseEvent(e);
  if (e.What != evMouse) return false;
  Source().idleStart = 0;
  return true;
}

void FillMouseEvent(Event& e, uint8_t buttons) {
  e.What = evMouse;
  e.KeyCode = 0;
  e.Command = 0;
  e.Buttons = buttons;
  e.Where = {Mouse().X, Mouse().Y};
}

bool WithinTwoPixels(int a, int b) { return a - b <= 2 && b - a <= 2; }

}  // namespace

void ClearEvent(Event& e) { e = Event{}; }

void MakeKeyEvent(Event& e, uint16_t keyCode) {
  e = Event{};
  e.What = evKeyDown;
  e.KeyCode = keyCode;
}

void MakeCommandEvent(Event& e, uint16_t command) {
  e = Event{};
  e.What = evCommand;
  e.Command = command;
}

void GetRawEvent(Event& e) {
  if (Source().idleStart == 0) Source().idleStart = NowSeconds();
  e.What = evNothing;
  for (;;) {
    // The keyboard interrupt changed the flag byte the moment a key went down; taking in what
    // arrived first lets the byte be read as current as the key buffer, so a change is reported
    // before its key (Ins, or Shift held for a capital).
    rt::Host().PollInput();
    if (ShiftStateChanged(e)) return;
    const int32_t now = NowSeconds();
    if (MinuteChanged(e, now) || IdleTimedOut(e, now)) return;
    if (KeyArrived(e) || MouseArrived(e)) return;
  }
}

void GetMouseEvent(Event& e) {
  const uint16_t held = MousePoll();
  if (held == 0) {
    MouseButtonDown = false;
    return;
  }
  MouseButtonDown = true;
  FillMouseEvent(e, static_cast<uint8_t>(Mouse().PressButtons));
  e.Double = IsDoubleClick(e) ? 1 : 0;
}

// Every mouse event passes here, the repeats of a held button included, so the time measured is
// from the last event of the previous press to the first of this one.
bool IsDoubleClick(const Event& e) {
  EventSource& s = Source();
  const int32_t now = TimeOfDayMs();
  const int32_t since = now - s.lastClickTime;
  if (e.Buttons == s.lastClickButtons && since > 100 && since < 500 &&
      WithinTwoPixels(e.Where.X, s.lastClickX) && WithinTwoPixels(e.Where.Y, s.lastClickY)) {
    s.lastClickButtons = 0;
    s.lastClickTime = 0;
    s.lastClickX = 0;
    s.lastClickY = 0;
    return true;
  }
  s.lastClickButtons = e.Buttons;
  s.lastClickTime = now;
  s.lastClickX = e.Where.X;
  s.lastClickY = e.Where.Y;
  return false;
}

void WaitMouseRelease(uint8_t buttons, Event& e) {
  for (;;) {
    const uint16_t held = MousePoll();
    if (held == 0) return;
    if (held == buttons) {
      FillMouseEvent(e, buttons);
      e.Double = 0;
    }
  }
}

bool MouseDown(uint8_t buttons, Event& e) {
  if (MousePoll() != buttons) return false;
  const uint8_t wasDouble = e.What == evMouse ? e.Double : 0;
  FillMouseEvent(e, buttons);
  e.Double = wasDouble;
  return true;
}

void ResetEventSourceForTests() {
  Source() = EventSource{};
  ScreenSaverTimeout = kDefaultScreenSaverTimeout;
  MouseButtonDown = false;
}

const rt::TestReset kTestReset(rt::kViewsLevel, &ResetEventSourceForTests);

}  // namespace vx
