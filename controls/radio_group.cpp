/*
 * Keeps a set of radio buttons in line with an index that belongs to the caller. Arrow keys,
 * hotkeys and clicks all end in Select, the one place here that writes the index, and the selected
 * button is looked up from it each time. Buttons are owned by the group and numbered from 1 in the
 * order they were appended.
 */
#include "controls/radio_group.h"

#include <utility>

namespace vx {

RadioGroup::RadioGroup(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t& selected,
                       const ColorSet& colors, uint32_t flags)
    : DialogControl(x, y, width, height, colors[crButtonFace], flags),
      Value(selected),
      Colors(colors) {
  SetLabelColors(Colors);
}

// Slot 0 of the array stays empty, so an index of 0 gives nullptr just like one past the last
// button.
RadioButton* RadioGroup::ButtonAt(int index) const {
  if (index < 1 || index > ButtonCount) return nullptr;
  return Buttons[static_cast<std::size_t>(index)].get();
}

RadioButton* RadioGroup::AppendButton(int16_t x, int16_t y, RadioAction action,
                                      std::string_view label, int16_t labelX, int16_t labelY,
                                      uint16_t flags) {
  if (ButtonCount >= kMaxRadioButtons) return nullptr;
  auto button = std::make_unique<RadioButton>(x, y, std::move(action), Colors, flags);
  if (Disabled) button->Disabled = true;
  button->SetLabel(labelX, labelY, label);
  ++ButtonCount;
  // The count has already gone up, so it is this button's own number: with Value 2, the second
  // button appended starts selected. Setting the field directly draws nothing and runs no action.
  button->Selected = Value == ButtonCount;
  Buttons[ButtonCount] = std::move(button);
  return Buttons[ButtonCount].get();
}

RadioButton* RadioGroup::AppendEditButton(int16_t x, int16_t y, RadioAction action,
                                          std::string_view label, int16_t labelX, int16_t labelY,
                                          uint16_t flags, int16_t fieldX, int16_t fieldY,
                                          ShortString& text, uint8_t width, FieldCheck onCheck) {
  // Tested here as well as in AppendButton: in a full group the new field would otherwise be
  // offered to the last button already there.
  if (ButtonCount >= kMaxRadioButtons) return nullptr;
  auto field = std::make_unique<StringField>(fieldX, fieldY, text, width, Colors,
                                             static_cast<uint16_t>(flags | vfNoArrowKeys),
                                             std::move(onCheck));
  RadioButton* button = AppendButton(x, y, std::move(action), label, labelX, labelY, flags);
  AttachEditField(std::move(field));
  return button;
}

bool RadioGroup::AttachEditField(std::unique_ptr<DialogControl> field) {
  RadioButton* last = ButtonAt(ButtonCount);
  if (last == nullptr || last->EditField || !field) return false;
  if (Disabled) field->Disabled = true;
  last->EditField = std::move(field);
  return true;
}

void RadioGroup::Draw() {
  DrawFramed();
  for (int i = 1; i <= ButtonCount; ++i) ButtonAt(i)->Draw();
  if (Focused) {
    if (RadioButton* selected = SelectedButton()) {
      // A button selected while being appended has never been given the focus, so it is marked
      // here and its label drawn again.
      selected->Focused = true;
      selected->DrawLabel();
    }
  }
}

bool RadioGroup::SetFocus(bool value) {
  if (Disabled) return true;
  Focused = value;
  if (RadioButton* selected = SelectedButton()) {
    // SetFocus rather than SetSelected: the choice has to stay when the focus leaves the group.
    selected->SetFocus(value);
    if (selected->EditField) selected->EditField->SetFocus(value);
  }
  return true;
}

void RadioGroup::SetHint(std::string_view text) {
  if (RadioButton* last = ButtonAt(ButtonCount)) last->SetHint(text);
}

// The old button gives up the selection before the caller's index changes, so an action of the
// new one sees the new index.
void RadioGroup::Select(int index) {
  if (RadioButton* old = SelectedButton()) old->SetSelected(false);
  Value = static_cast<uint8_t>(index);
  ButtonAt(index)->SetSelected(true);
}

void RadioGroup::SelectNext(bool forward) {
  if (ButtonCount == 0) return;
  // With nothing selected, the start is chosen so that the first step lands on button 1 going
  // forward, or on the last going back.
  int index = SelectedButton() ? Value : (forward ? ButtonCount : 1);
  for (int step = 0; step < ButtonCount; ++step) {
    // With 4 buttons, forward from 4 gives 4 % 4 + 1 = 1, and back from 1 gives (1 + 4 - 2) % 4 +
    // 1 = 4. The last of the ButtonCount steps returns to the start, so a sole enabled button is
    // selected again.
    index = forward ? index % ButtonCount + 1 : (index + ButtonCount - 2) % ButtonCount + 1;
    if (!ButtonAt(index)->Disabled) {
      Select(index);
      return;
    }
  }
}

bool RadioGroup::MatchesHotkey(Event e) {
  if (Disabled) return false;
  for (int i = 1; i <= ButtonCount; ++i) {
    if (!ButtonAt(i)->MatchesHotkey(e)) continue;
    Select(i);
    return true;
  }
  return false;
}

void RadioGroup::HandleEvent(Event& e) {
  // The selected button's field sees the event first; what is left of it may then change the
  // selection.
  if (RadioButton* selected = SelectedButton()) selected->HandleEvent(e);
  if (e.What == evKeyDown) {
    if (e.KeyCode == kbUp || e.KeyCode == kbLeft) {
      SelectNext(false);
      ClearEvent(e);
    } else if (e.KeyCode == kbDown || e.KeyCode == kbRight) {
      SelectNext(true);
      ClearEvent(e);
    }
  } else if (e.IsMouse(mbLeft) && HitTest(e, true)) {
    for (int i = 1; i <= ButtonCount; ++i) {
      // A click on the current button is skipped, so its action does not run again; disabled
      // buttons fail the hit test.
      if (i != Value && ButtonAt(i)->HitTest(e, true)) Select(i);
    }
    // The click is used up even when it hit no button, and holding the mouse button down does not
    // repeat it.
    WaitMouseRelease(mbLeft, e);
    ClearEvent(e);
  }
}

void RadioGroup::ShiftBy(int16_t dx, int16_t dy) {
  DialogControl::ShiftBy(dx, dy);
  for (int i = 1; i <= ButtonCount; ++i) ButtonAt(i)->ShiftBy(dx, dy);
}

}  // namespace vx
