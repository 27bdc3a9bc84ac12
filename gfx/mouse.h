#pragma once
// The mouse module: the toolkit's view of the mouse driver. It keeps the pointer position and the
// buttons from polling, mirrors the driver's show/hide counter, and chooses the cursor shape from
// a table. Without a driver every operation still works on the module's own state (no buttons,
// the pointer parked at the screen centre), so the rest of the toolkit never asks twice.
//
// The toolkit calls the thin wrappers in gfx/graphics.h; the event source polls with MousePoll.
#include <array>
#include <cstdint>

namespace vx {

// A cursor shape in the layout the driver's set-graphics-cursor service takes: 16 rows of screen
// mask, 16 of cursor mask (bit 15 = leftmost pixel), then the hot spot. Each pixel under the
// cursor becomes (pixel AND screen mask) XOR cursor mask.
struct MouseShape {
  std::array<uint16_t, 16> ScreenMask{};
  std::array<uint16_t, 16> CursorMask{};
  int16_t HotX = 0;
  int16_t HotY = 0;
};
static_assert(sizeof(MouseShape) == 68, "the driver's shape record is 68 bytes");

inline constexpr int kMouseShapeCount = 19;
inline constexpr int kArrowShape = 0;
inline constexpr int kBusyShape = 11;

// Buttons as the driver reports them.
inline constexpr uint16_t mbLeft = 1;
inline constexpr uint16_t mbRight = 2;
inline constexpr uint16_t mbMiddle = 4;

// The shape table entry for index, clamped to 0..18.
const MouseShape& MouseShapeAt(int index);

struct MouseState {
  bool DriverPresent = false;
  uint16_t MouseButtonCount = 0;
  int16_t ShowCounter = -1;  // 0 = shown; negative = hidden that many times
  bool Visible = false;
  int16_t X = 0;
  int16_t Y = 0;
  uint16_t ButtonState = 0;   // held at the last poll
  uint16_t PressButtons = 0;  // the state at the last change to a non-zero state
  int16_t MinX = 0;
  int16_t MinY = 0;
  int16_t MaxX = 0;
  int16_t MaxY = 0;
  uint16_t CurrentShape = kArrowShape;
  MouseShape ShapeData{};
};

// Read-only view of the module state.
const MouseState& Mouse();

// Once at program start: arrow shape, cursor hidden, the end-of-program hook chained in, reset.
void MouseUnitInit();
// Finds and resets the driver. The limits follow the video mode active now, so the toolkit calls
// it again once graphics have started. The cursor is hidden afterwards.
void MouseReset();
void MouseShow();
// Every hide needs one show before the cursor reappears.
void MouseHide();
// Reads position and buttons; returns the buttons held (0 without a driver).
uint16_t MousePoll();
// The stored position is clamped to the limits; the driver is asked for the given one.
void MouseSetPos(int x, int y);
// Ignored without a driver; index is clamped to the table.
void MouseSetShape(int index);

// Back to the state before MouseUnitInit, the end hook forgotten: tests reset the run time's exit
// chain along with it.
void ResetMouseModuleForTests();

}  // namespace vx
