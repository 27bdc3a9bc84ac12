#pragma once
// The strip at the bottom of the screen: the hint of the focused control or menu entry (written
// by Control::ShowHint), the date and time, and the Ins/Ovr, Caps and Num indicators. It has no
// focus and no events; the application refreshes it when the event source reports a changed
// shift-flag byte or a new minute.
#include <cstdint>

#include "views/view.h"

namespace vx {

class StatusBar : public View {
 public:
  // Light grey, flat, nothing saved under it.
  StatusBar(int16_t x, int16_t y, int16_t width, int16_t height);

  // The whole bar, the indicators and the clock drawn afresh.
  void Draw() override;
  // Redraws the indicators and the clock; with full false only those that changed since they
  // were last drawn, so it is cheap enough for every keyboard-state change and minute tick.
  void Update(bool full);
};

// The one status bar, nullptr while there is none; every user tests it first.
extern StatusBar* ActiveStatusBar;

// The clock text, "dd.mm-hh:mm": today's date and the given seconds since midnight.
ShortString StatusClockText(int32_t seconds);

// Forgets what the indicators and the clock last showed (for tests).
void ResetStatusBarStateForTests();

}  // namespace vx
