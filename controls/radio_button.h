#pragma once
// One choice of a radio group: a small round knob with a label, optionally with a text field
// beside it that takes the typing while the button is selected. Only its group creates and
// drives it. The action, when there is one, runs every time the selected button is drawn, the
// first draw included, so a dialog can show what belongs to the current choice.
#include <cstdint>
#include <functional>
#include <memory>

#include "controls/dialog_control.h"
#include "gfx/color_set.h"

namespace vx {

using RadioAction = std::function<void()>;

inline constexpr int16_t kRadioButtonSize = 10;

class RadioButton : public DialogControl {
 public:
  // flags: the low 16 bits of the view flag set.
  RadioButton(int16_t x, int16_t y, RadioAction action, const ColorSet& colors, uint16_t flags);

  // The attached field, the knob (with its dot when selected), the action, the label.
  void Draw() override;
  // The knob or its label, or the attached field; never while disabled.
  bool HitTest(Event e, bool withLabel) override;
  // Passed on to the attached field.
  void HandleEvent(Event& e) override;
  // The button, its label and the attached field.
  void ShiftBy(int16_t dx, int16_t dy) override;

  // Selection shows as the focus: the label in the focus colour and the hint in the status bar.
  void SetSelected(bool value);
  // The group's hint reaches the field too.
  void SetHint(std::string_view text) override;

  RadioAction Action;
  ColorSet Colors;
  bool Selected = false;
  std::unique_ptr<DialogControl> EditField;  // owned; nullptr when there is none

 private:
  void DrawKnob();
};

}  // namespace vx
