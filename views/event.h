#pragma once
// The one stream of input every view reads: key words from the BIOS keyboard, mouse presses, and
// the three commands the source makes itself (a changed shift-flag byte, a new minute, the idle
// timeout that starts the screen saver). GetRawEvent is the only place that reads input; the
// application, every dialog and the information box take their events from it, each applying
// its own rules on top.
#include <cstdint>

#include "gfx/mouse.h"  // mbLeft, mbRight, mbMiddle

namespace vx {

// --- Event kinds -------------------------------------------------------------------------------
inline constexpr uint16_t evNothing = 0;
inline constexpr uint16_t evMouse = 15;
inline constexpr uint16_t evKeyDown = 16;
inline constexpr uint16_t evCommand = 0xFF00;

// --- Key words the framework and the controls compare --------------------------------------------
inline constexpr uint16_t kbTab = 0x0F09;
inline constexpr uint16_t kbShiftTab = 0x0F00;
inline constexpr uint16_t kbSpace = 0x3920;
inline constexpr uint16_t kbEnter = 0x1C0D;
inline constexpr uint16_t kbEsc = 0x011B;
inline constexpr uint16_t kbF1 = 0x3B00;
inline constexpr uint16_t kbAltX = 0x2D00;
inline constexpr uint16_t kbUp = 0x4800;
inline constexpr uint16_t kbDown = 0x5000;
inline constexpr uint16_t kbLeft = 0x4B00;
inline constexpr uint16_t kbRight = 0x4D00;
inline constexpr uint16_t kbHome = 0x4700;
inline constexpr uint16_t kbEnd = 0x4F00;
inline constexpr uint16_t kbPgUp = 0x4900;
inline constexpr uint16_t kbPgDn = 0x5100;
inline constexpr uint16_t kbInsert = 0x5200;
inline constexpr uint16_t kbDelete = 0x5300;
inline constexpr uint16_t kbBackspace = 0x0E08;

// --- Commands ------------------------------------------------------------------------------------
inline constexpr uint16_t cmKeyboardState = 1;  // the shift-flag byte changed
inline constexpr uint16_t cmClockTick = 2;      // a new minute began
inline constexpr uint16_t cmQuit = 4;           // Esc on a closed menu: the user asks to leave
inline constexpr uint16_t cmScreenSaver = 10;   // no input for longer than ScreenSaverTimeout

// Bits of the BIOS shift-flag byte that the status bar shows.
inline constexpr uint8_t kNumLockFlag = 0x20;
inline constexpr uint8_t kCapsLockFlag = 0x40;
inline constexpr uint8_t kInsertFlag = 0x80;

struct Point {
  int16_t X = 0;
  int16_t Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// One unit of input. The fields of the three kinds are kept apart rather than overlaid; every
// reader tests What first, and the conversions below clear what the new kind does not use, so a
// converted event never carries a stale field of its old kind.
struct Event {
  uint16_t What = evNothing;
  uint16_t KeyCode = 0;  // evKeyDown: character in the low byte, scan code in the high byte
  uint16_t Command = 0;  // evCommand
  uint8_t Buttons = 0;   // evMouse: mbLeft, mbRight, mbMiddle added together
  uint8_t Double = 0;    // evMouse: 1 when this press completes a double click
  Point Where;           // evMouse: pointer position in screen pixels

  bool IsKey(uint16_t code) const { return What == evKeyDown && KeyCode == code; }
  bool IsCommand(uint16_t code) const { return What == evCommand && Command == code; }
  // A mouse event with exactly these buttons held.
  bool IsMouse(uint8_t buttons) const { return What == evMouse && Buttons == buttons; }
};

void ClearEvent(Event& e);
void MakeKeyEvent(Event& e, uint16_t keyCode);
void MakeCommandEvent(Event& e, uint16_t command);

// Idle seconds before cmScreenSaver; 0 switches the screen saver off.
extern int32_t ScreenSaverTimeout;
inline constexpr int32_t kDefaultScreenSaverTimeout = 60;
// True while the last mouse poll of GetMouseEvent found a button held.
extern bool MouseButtonDown;

// The next event; loops until there is one, so it never gives evNothing. In order of priority: a
// changed shift-flag byte, a new minute, the idle timeout, a key, a held mouse button.
void GetRawEvent(Event& e);
// Polls the mouse once; a held button fills e as an evMouse event, otherwise e is left alone.
void GetMouseEvent(Event& e);
// The double-click test for a mouse event just produced; updates the double-click memory.
bool IsDoubleClick(const Event& e);
// Polls until no button is held; each poll that finds exactly buttons held rewrites e as a mouse
// event at the current position with Double 0.
void WaitMouseRelease(uint8_t buttons, Event& e);
// Polls once: true when exactly buttons are held, and e then becomes a mouse event at the current
// position (Double as it was).
bool MouseDown(uint8_t buttons, Event& e);

// The event source's memory (shift byte and minute last reported, idle start, double-click
// memory), ScreenSaverTimeout and MouseButtonDown back to their start values (for tests).
void ResetEventSourceForTests();

}  // namespace vx
