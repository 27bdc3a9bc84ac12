#pragma once
// The root of every visible element: a rectangle with a fill colour and a flag set that chooses its
// frame, which can save the screen it covers and put it back. Geometry is in absolute screen
// pixels; a view at (X, Y) of size (Width, Height) covers X..X+Width by Y..Y+Height inclusive.
#include <cstdint>
#include <memory>

#include "gfx/graphics.h"
#include "gfx/screen_store.h"
#include "views/event.h"

namespace vx {

// --- View flags, shared by every view; each class says which it reads ---------------------------
inline constexpr uint32_t vfNoSaveUnder = 0x0001;
inline constexpr uint32_t vfSunken = 0x0002;
inline constexpr uint32_t vfRaised = 0x0004;
inline constexpr uint32_t vfNoFill = 0x0008;
inline constexpr uint32_t vfFlat = 0x0010;
inline constexpr uint32_t vfDisabled = 0x0020;
inline constexpr uint32_t vfSmallFont = 0x0040;
inline constexpr uint32_t vfPlain = 0x0080;
inline constexpr uint32_t vfCheckMarks = 0x0100;
inline constexpr uint32_t vfNoScrollBar = 0x0200;
inline constexpr uint32_t vfCheckOnLeave = 0x0400;
inline constexpr uint32_t vfNoDoubleClick = 0x0800;
inline constexpr uint32_t vfDropDown = 0x1000;
inline constexpr uint32_t vfNoArrowKeys = 0x2000;
inline constexpr uint32_t vfFixed = 0x8000;
inline constexpr uint32_t vfToolButton = 0x10000;

// The panel style a flag set asks for: vfPlain over vfFlat over vfRaised over vfSunken, psNone
// when none is set.
uint8_t FrameStyleOf(uint32_t flags);

// Moves the point (x, y) by (dx, dy): a view's corner, a label's or a line's end when the view or
// the dialog holding it moves.
inline void ShiftPoint(int16_t& x, int16_t& y, int16_t dx, int16_t dy) {
  x = static_cast<int16_t>(x + dx);
  y = static_cast<int16_t>(y + dy);
}

class View {
 public:
  View(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t color, uint32_t flags);
  // Releases the saved background and puts back the graphics settings of construction time.
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // Saves what lies under the view (unless vfNoSaveUnder) and draws frame and fill.
  virtual void Draw();
  // Puts back what was saved, or paints the plain desktop grey with vfNoSaveUnder. The saved
  // copy stays, so a view can be erased and drawn again.
  virtual void Erase();
  virtual bool ContainsMouse(Event e) const;

  void SaveBackground();
  // Does not redraw.
  void SetFillColor(uint8_t c) { Color = c; }
  // True when every bit of mask is set.
  bool HasFlags(uint32_t mask) const { return (Flags & mask) == mask; }
  // Clears the bits of mask only when all of them are set.
  void ClearFlags(uint32_t mask);

  int16_t X;
  int16_t Y;
  int16_t Width;
  int16_t Height;
  uint8_t Color;
  uint32_t Flags;
  GraphState SavedState;
  std::unique_ptr<ScreenStore> Background;  // allocated on the first save
};

}  // namespace vx
