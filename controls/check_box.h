#pragma once
// A small sunken square that shows and flips the caller's Boolean. The caller's variable is the
// whole state: every toggle writes it at once, so there is nothing to commit when the dialog
// ends (and nothing to roll back on Cancel). The label is set afterwards (SetLastLabel).
#include <cstdint>

#include "controls/dialog_control.h"
#include "gfx/color_set.h"

namespace vx {

inline constexpr int16_t kCheckBoxSize = 10;

class CheckBox : public DialogControl {
 public:
  // value must outlive the check box.
  CheckBox(int16_t x, int16_t y, bool& value, const ColorSet& colors, uint32_t flags);

  // The square, the check mark when the value is true, the label.
  void Draw() override;
  // A matching hotkey also toggles the box, even when the focus cannot move to it.
  bool MatchesHotkey(Event e) override;
  // Space or a click on the box or its label toggles; the arrows move the focus.
  void HandleEvent(Event& e) override;

  void Toggle();

  bool& Value;
  ColorSet Colors;
};

}  // namespace vx
