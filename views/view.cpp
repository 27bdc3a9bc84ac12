/*
 * Gives a view its frame, its fill and the saved copy of the screen beneath it. Draw saves before
 * painting, Erase puts the copy back, and the destructor frees it.
 */
#include "views/view.h"

#include "base/strings.h"
#include "gfx/color_set.h"

namespace vx {

uint8_t FrameStyleOf(uint32_t flags) {
  if (flags & vfPlain) return psNone;
  if (flags & vfFlat) return psFlat;
  if (flags & vfRaised) return psRaised;
  if (flags & vfSunken) return psSunken;
  return psNone;
}

View::View(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t color, uint32_t flags)
    : X(x), Y(y), Width(width), Height(height), Color(color), Flags(flags) {
  SaveGraphState(SavedState);
}

View::~View() {
  if (Background) FreeRegion(*Background);
  RestoreGraphState(SavedState);
}

void View::SaveBackground() {
  if (!Background) Background = std::make_unique<ScreenStore>();
  HideMouse();
  // The pointer is hidden during the copy, or its image would be saved and later restored as part
  // of the background.
  SaveRegion(X, Y, Width, Height, *Background);
  ShowMouse();
}

void View::Draw() {
  if (!(Flags & vfNoSaveUnder)) SaveBackground();
  HideMouse();
  Panel(X, Y, Width, Height, FrameStyleOf(Flags), !(Flags & vfNoFill), Color);
  ShowMouse();
}

void View::Erase() {
  HideMouse();
  if (!(Flags & vfNoSaveUnder)) {
    if (Background) RestoreRegion(X, Y, *Background);
  } else {
    Panel(X, Y, Width, Height, psNone, true, DefaultColors[crAppFill]);
  }
  ShowMouse();
}

bool View::ContainsMouse(Event e) const {
  return PointInRect(e.Where.X, e.Where.Y, X, Y, X + Width, Y + Height);
}

void View::ClearFlags(uint32_t mask) {
  // With Flags 0x0012, mask 0x0006 changes nothing because 0x0004 is missing; mask 0x0012 clears
  // both bits.
  if (HasFlags(mask)) Flags &= ~mask;
}

}  // namespace vx
