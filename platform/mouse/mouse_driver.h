#pragma once
// The mouse driver behind software interrupt 0x33: the functions the system calls (reset, show,
// hide, position and buttons, set position, limits, graphics cursor shape) with the driver's own
// rules. The show counter is -1 after a reset and the cursor is drawn only while it is 0; show
// never raises it above 0, so N hides need N shows. Positions are screen pixels of the current
// video mode (0..639 x 0..479 in the graphics mode), whatever the window's scale.
//
// The driver never draws into the framebuffer: the display backend draws the cursor over the
// presented picture while the counter is 0, so an image taken from the screen never holds it.
#include <array>
#include <cstdint>

namespace mouse {

inline constexpr uint16_t kLeftButton = 1;
inline constexpr uint16_t kRightButton = 2;
inline constexpr uint16_t kMiddleButton = 4;

struct ResetResult {
  uint16_t status;   // 0xFFFF: a driver is installed; 0: none
  uint16_t buttons;  // number of buttons
};

struct PositionAndButtons {
  uint16_t buttons;  // bit 0 left, bit 1 right, bit 2 middle
  int16_t x;
  int16_t y;
};

// 16 rows of screen mask, then 16 of cursor mask; bit 15 is the leftmost pixel. Each pixel under
// the cursor becomes (pixel AND screen mask) XOR cursor mask.
struct CursorShape {
  int16_t hotX = 0;
  int16_t hotY = 0;
  std::array<uint16_t, 16> screenMask{};
  std::array<uint16_t, 16> cursorMask{};
};

// Function 0: presence and button count; centres and hides the cursor (counter -1), selects the
// default arrow and sets the limits to the whole screen of the video mode active now.
ResetResult Reset();
// Function 1.
void ShowCursor();
// Function 2.
void HideCursor();
// Function 3. Polls the host first; a poll with no news gives the CPU away for a moment.
PositionAndButtons GetPositionAndButtons();
// Function 4: clamped to the limits.
void SetPosition(int x, int y);
// Functions 7 and 8: swapped when given in the wrong order.
void SetHorizontalLimits(int min, int max);
void SetVerticalLimits(int min, int max);
// Function 9: hot spot and the 32 mask words (screen mask first).
void SetGraphicsCursor(int hotX, int hotY, const uint16_t masks[32]);

// Whether a driver answers the reset; false under the no-mouse configuration (VELTIX_MOUSE=0).
// Without a driver every function does nothing and reset reports status 0.
bool DriverPresent();
void SetDriverPresent(bool present);

// --- For backends -------------------------------------------------------------------------------
// The host pointer moved to (x, y) in screen pixels; clamped to the limits.
void HostMoveTo(int x, int y);
void HostSetButton(uint16_t button, bool down);
// A button change the program has not yet read through function 3. A backend holds back the next
// button change until then, so a click that fits between two polls is still seen pressed.
bool ButtonChangeUnseen();
struct CursorView {
  bool visible;  // counter is 0 and a driver is present
  int x, y;
  const CursorShape* shape;
};
CursorView Cursor();
// Changes whenever the cursor's look on the screen changes (visibility, position, shape), so a
// backend presents only when needed.
uint64_t CursorGeneration();
// A position set by the program (function 4) that the backend should move the host pointer to;
// false when none is pending. Taking it clears it.
bool TakePositionRequest(int& x, int& y);

// The driver's counter and limits, for tests.
int ShowCounter();
struct Limits {
  int minX, maxX, minY, maxY;
};
Limits CurrentLimits();
void ResetMouseForTests();

}  // namespace mouse
