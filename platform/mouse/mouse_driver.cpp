/*
 * Keeps the mouse driver's whole state in one static object, changed from two sides: the program's
 * driver functions and the host backend's calls. Moves from both sides, and new limits, pass
 * through StorePosition, which clamps to the limits and, in text modes, snaps to cells. Whatever
 * alters the visible cursor bumps a generation number that the backend compares to decide whether
 * to redraw. GetPositionAndButtons polls the host before it answers, and a position set by the
 * program waits as a request until the backend takes it.
 */
#include "platform/mouse/mouse_driver.h"

#include <algorithm>

#include "platform/bios/bios_data.h"
#include "platform/rt/host_services.h"
#include "platform/rt/test_reset.h"

namespace mouse {
namespace {

// The driver's default cursor, an arrow with its hot spot on the tip. B is black, W white and a
// blank leaves the screen as it is.
constexpr const char* kArrowArt[16] = {
    "B               ", "BB              ", "BWB             ", "BWWB            ",
    "BWWWB           ", "BWWWWB          ", "BWWWWWB         ", "BWWWWWWB        ",
    "BWWWWWWWB       ", "BWWWWWBBBB      ", "BWWBWWB         ", "BWB BWWB        ",
    "BB  BWWB        ", "B    BWWB       ", "     BWWB       ", "      BB        ",
};

CursorShape DefaultArrow() {
  CursorShape shape;
  for (int row = 0; row < 16; ++row) {
    uint16_t screen = 0, cursor = 0;
    for (int col = 0; col < 16; ++col) {
      // Column 0 is bit 15. The row "BWB" followed by blanks gives screen mask 0x1FFF and cursor
      // mask 0x4000; a B sets neither bit, which makes the pixel black.
      uint16_t bit = static_cast<uint16_t>(0x8000 >> col);
      char c = kArrowArt[row][col];
      if (c == ' ') screen |= bit;
      if (c == 'W') cursor |= bit;
    }
    shape.screenMask[row] = screen;
    shape.cursorMask[row] = cursor;
  }
  return shape;
}

struct DriverState {
  bool present = true;
  int counter = -1;
  int x = 320, y = 100;
  uint16_t buttons = 0;
  Limits limits{0, 639, 0, 199};
  CursorShape shape = DefaultArrow();
  uint64_t generation = 1;
  bool hostNews = false;  // host input arrived since the last function 3
  bool buttonChangeUnseen = false;
  bool positionRequested = false;
};

DriverState& State() {
  static DriverState state;
  return state;
}

void Changed() { ++State().generation; }

bool InTextMode() { return bios::IsTextMode(bios::VideoMode()); }

// Text modes report positions in whole character cells of 8 x 8 pixels.
int Snap(int value) { return InTextMode() ? value / 8 * 8 : value; }

// Clamps first, then snaps, so x = 639 in a text mode is stored as 632.
void StorePosition(int x, int y) {
  DriverState& s = State();
  int nx = Snap(std::clamp(x, s.limits.minX, s.limits.maxX));
  int ny = Snap(std::clamp(y, s.limits.minY, s.limits.maxY));
  if (nx == s.x && ny == s.y) return;
  s.x = nx;
  s.y = ny;
  // A hidden cursor can move without a redraw; ShowCursor bumps the generation once it becomes
  // visible.
  if (s.counter == 0) Changed();
}

// Functions 7 and 8: the bounds of one axis, swapped when given the wrong way round; the pointer
// is pulled inside at once.
void SetAxisLimits(int Limits::*low, int Limits::*high, int min, int max) {
  DriverState& s = State();
  if (!s.present) return;
  // std::clamp in StorePosition requires low <= high, so the swap must come before the limits are
  // stored.
  if (min > max) std::swap(min, max);
  s.limits.*low = min;
  s.limits.*high = max;
  StorePosition(s.x, s.y);
}

Limits ScreenLimits() {
  if (InTextMode()) {
    // A zero from the BIOS data falls back to 80 columns or 25 rows, giving limits of 639 and 199.
    int columns = bios::ScreenColumns() == 0 ? 80 : bios::ScreenColumns();
    int rows = bios::ScreenRowsMinusOne() == 0 ? 25 : bios::ScreenRowsMinusOne() + 1;
    return Limits{0, columns * 8 - 1, 0, rows * 8 - 1};
  }
  return Limits{0, 639, 0, 479};
}

}  // namespace

ResetResult Reset() {
  DriverState& s = State();
  if (!s.present) return ResetResult{0, 0};
  s.counter = -1;
  s.limits = ScreenLimits();
  s.shape = DefaultArrow();
  // The + 1 turns an inclusive range into a size: 0..639 gives 320. In a 25-row text mode y comes
  // to 100, which snaps to 96.
  s.x = Snap((s.limits.minX + s.limits.maxX + 1) / 2);
  s.y = Snap((s.limits.minY + s.limits.maxY + 1) / 2);
  s.positionRequested = true;
  Changed();
  return ResetResult{0xFFFF, 3};
}

void ShowCursor() {
  DriverState& s = State();
  if (!s.present || s.counter >= 0) return;
  ++s.counter;
  if (s.counter == 0) Changed();
}

void HideCursor() {
  DriverState& s = State();
  if (!s.present) return;
  // Tested before the decrement, because only the step from 0 to -1 hides a visible cursor.
  if (s.counter == 0) Changed();
  if (s.counter > -32768) --s.counter;
}

PositionAndButtons GetPositionAndButtons() {
  DriverState& s = State();
  if (!s.present) return PositionAndButtons{0, 0, 0};
  // Must precede the poll, since HostMoveTo and HostSetButton set the flag again, even when they
  // change nothing.
  s.hostNews = false;
  rt::Host().PollInput();
  if (!s.hostNews) {
    rt::BeforeWait();
    rt::Host().IdleAfterEmptyPoll();
  }
  // Cleared after the poll, so a button change delivered by it counts as read by this very call.
  s.buttonChangeUnseen = false;
  return PositionAndButtons{s.buttons, static_cast<int16_t>(s.x), static_cast<int16_t>(s.y)};
}

void SetPosition(int x, int y) {
  DriverState& s = State();
  if (!s.present) return;
  StorePosition(x, y);
  // Set even if the position did not change; the backend later receives the clamped, snapped
  // coordinates.
  s.positionRequested = true;
}

void SetHorizontalLimits(int min, int max) {
  SetAxisLimits(&Limits::minX, &Limits::maxX, min, max);
}

void SetVerticalLimits(int min, int max) { SetAxisLimits(&Limits::minY, &Limits::maxY, min, max); }

void SetGraphicsCursor(int hotX, int hotY, const uint16_t masks[32]) {
  DriverState& s = State();
  if (!s.present || masks == nullptr) return;
  s.shape.hotX = static_cast<int16_t>(std::clamp(hotX, -16, 16));
  s.shape.hotY = static_cast<int16_t>(std::clamp(hotY, -16, 16));
  // The masks are copied, so the caller's array need not outlive the call.
  std::copy(masks, masks + 16, s.shape.screenMask.begin());
  std::copy(masks + 16, masks + 32, s.shape.cursorMask.begin());
  Changed();
}

bool DriverPresent() { return State().present; }

void SetDriverPresent(bool present) {
  State().present = present;
  Changed();
}

void HostMoveTo(int x, int y) {
  DriverState& s = State();
  s.hostNews = true;
  StorePosition(x, y);
}

void HostSetButton(uint16_t button, bool down) {
  DriverState& s = State();
  s.hostNews = true;
  button &= kLeftButton | kRightButton | kMiddleButton;
  uint16_t buttons = static_cast<uint16_t>(down ? (s.buttons | button) : (s.buttons & ~button));
  // Repeating a button's current state leaves the flag alone.
  if (buttons != s.buttons) s.buttonChangeUnseen = true;
  s.buttons = buttons;
}

bool ButtonChangeUnseen() { return State().buttonChangeUnseen; }

CursorView Cursor() {
  const DriverState& s = State();
  // The shape pointer refers to the live state, so a later Reset or SetGraphicsCursor changes what
  // it shows.
  return CursorView{s.present && s.counter == 0, s.x, s.y, &s.shape};
}

uint64_t CursorGeneration() { return State().generation; }

bool TakePositionRequest(int& x, int& y) {
  DriverState& s = State();
  // With no request pending, x and y keep the caller's values.
  if (!s.positionRequested) return false;
  s.positionRequested = false;
  x = s.x;
  y = s.y;
  return true;
}

int ShowCounter() { return State().counter; }

Limits CurrentLimits() { return State().limits; }

void ResetMouseForTests() { State() = DriverState(); }

const rt::TestReset kTestReset(rt::kMouseLevel, &ResetMouseForTests);

}  // namespace mouse
