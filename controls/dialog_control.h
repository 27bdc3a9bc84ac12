#pragma once
// The base of every control a dialog holds. Beyond what a Control does, a dialog needs more of
// its controls: the events of the cycles in which the control has the focus, its own answer to
// "was this press meant for you" (lists also count their scroll bar, a combo box its drop
// button), moving along with the dialog when the user drags it, and what kind of control it is
// where the dialog treats kinds differently. The dialog asks only these functions, so a control
// of a program's own joins a dialog without the dialog knowing its class.
#include <cstdint>
#include <optional>

#include "gfx/color_set.h"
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

  // Whether Tab, a hotkey or a click may give this control the focus.
  virtual bool TakesFocus() const { return true; }
  // Whether the dialog keeps the focus here when SetFocus(false) says no. Only controls whose
  // value can be invalid answer true; the others' answer is not heeded.
  virtual bool DecidesOnLeave() const { return false; }
  // The key code the hotkey stands for, delivered to the dialog's owner as if typed; nothing
  // for a control whose hotkey only moves the focus to it.
  virtual std::optional<uint16_t> HotkeyCommand() const { return std::nullopt; }
  // Whether SetLastLabel gives the control a label (a control that carries its own says no).
  virtual bool TakesLaterLabel() const { return true; }
  // Enter was pressed elsewhere in a dialog whose default this control is: show it was meant.
  virtual void ShowChosenAsDefault() {}

  // The label colours every dialog control takes from its colour set: crLabel, crFocusedLabel,
  // crHotkey and crDisabledLabel.
  void SetLabelColors(const ColorSet& colors);
};

// The view flag set a dialog passes to the controls that keep only 16 bits.
inline constexpr uint32_t kLowFlagBits = 0xFFFF;
inline constexpr uint16_t LowFlags(uint32_t flags) {
  return static_cast<uint16_t>(flags & kLowFlagBits);
}

}  // namespace vx
