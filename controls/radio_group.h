#pragma once
// A panel of radio buttons of which exactly one is selected: the caller's 8-bit index (from 1)
// names it and is written the moment the selection changes. The focus shows on the selected
// button's label, and the hint shown is that button's, so every choice can explain itself.
//
// Buttons are appended after the group is made and before it is drawn. An index that names no
// button (0, or past the last) selects none: the group draws without a dot, and the first arrow
// key selects the first (Down) or last (Up) enabled button.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "controls/input_field.h"
#include "controls/radio_button.h"
#include "gfx/color_set.h"

namespace vx {

inline constexpr int kMaxRadioButtons = 32;

class RadioGroup : public DialogControl {
 public:
  // selected must outlive the group.
  RadioGroup(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t& selected,
             const ColorSet& colors, uint32_t flags);

  // The panel with its label, then every button.
  void Draw() override;
  // The selected button takes the focus (and shows its hint); the group's own label stays.
  bool SetFocus(bool value) override;
  // The hint of the button appended last.
  void SetHint(std::string_view text) override;
  // The first enabled button whose label hotkey matches becomes selected.
  bool MatchesHotkey(Event e) override;
  // Typing goes to the selected button's field; the arrows change the selection; a click
  // selects the button under it.
  void HandleEvent(Event& e) override;
  // The group, its label and every button with its field.
  void ShiftBy(int16_t dx, int16_t dy) override;

  // Appends a button with the label at (labelX, labelY); a disabled group makes it disabled.
  // nullptr, and nothing appended, once kMaxRadioButtons are there.
  RadioButton* AppendButton(int16_t x, int16_t y, RadioAction action, std::string_view label,
                            int16_t labelX, int16_t labelY, uint16_t flags);
  // AppendButton, then a string field at (fieldX, fieldY) over text, width characters wide, in
  // the group's colours, with vfNoArrowKeys added so the arrows still choose. The field is made
  // first, so a failure leaves no button without its field. nullptr when the group is full.
  RadioButton* AppendEditButton(int16_t x, int16_t y, RadioAction action, std::string_view label,
                                int16_t labelX, int16_t labelY, uint16_t flags, int16_t fieldX,
                                int16_t fieldY, ShortString& text, uint8_t width,
                                FieldCheck onCheck);
  // Gives the button appended last a text field that takes the typing while the button is
  // selected (the field is made by the caller, with vfNoArrowKeys so the arrows still choose).
  // A disabled group disables the field. False, and the field dropped, when there is no button
  // or the button has a field already.
  bool AttachEditField(std::unique_ptr<DialogControl> field);
  // Moves the selection to the next (or previous) enabled button, round the end; it stays
  // where it is when no button is enabled.
  void SelectNext(bool forward);

  // Button 1..ButtonCount; nullptr outside.
  RadioButton* ButtonAt(int index) const;
  // The button the caller's index names, nullptr when it names none.
  RadioButton* SelectedButton() const { return ButtonAt(Value); }

  uint8_t& Value;
  ColorSet Colors;
  std::array<std::unique_ptr<RadioButton>, kMaxRadioButtons + 1> Buttons;  // 1-based
  uint8_t ButtonCount = 0;

 private:
  void Select(int index);
};

}  // namespace vx
