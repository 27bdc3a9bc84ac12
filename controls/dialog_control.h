#pragma once
// The base of every control a dialog holds. Beyond what a Control does, a dialog needs three more
// things of its controls: the events of the cycles in which the control has the focus, its own
// answer to "was this press meant for you" (lists also count their scroll bar, a combo box its
// drop button), and moving along with the dialog when the user drags it.
#include <cstdint>

#include "views/control.h"

namespace vx {

class DialogControl : public Control {
 public:
  using Control::Control;

  // Called only while the control has the focus. The control may consume e (clear it), rewrite
  // it (a button turns Enter into its key code), or leave it for the dialog.
  virtual void HandleEvent(Event& e);
  // Whether a left press at e's position is meant for this control, so the dialog gives it the
  // focus. Disabled controls never accept.
  virtual bool DialogHitTest(Event e);
  // Shifts the control and its label and redraws it at the new place.
  void MoveBy(int16_t dx, int16_t dy);
  // Shifts the control with everything it owns (label, attached parts) without drawing.
  virtual void ShiftBy(int16_t dx, int16_t dy);
};

// The view flag set a dialog passes to the controls that keep only 16 bits.
inline constexpr uint32_t kLowFlagBits = 0xFFFF;
inline constexpr uint16_t LowFlags(uint32_t flags) {
  return static_cast<uint16_t>(flags & kLowFlagBits);
}

}  // namespace vx
