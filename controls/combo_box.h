#pragma once
// A string field with a list of proposals under it: the user types a value or picks one, and
// picking copies the item's text into the field. The caller's string is the field's text. With
// vfDropDown the list shows only on demand (the drop button beside the field, or Down); without
// it the list is always there.
//
// The typing focus moves between the two parts: Down (or Tab into an open list, or a click on
// the list) gives it to the list, Enter or Shift-Tab in the list (or a click on the field) give
// it back. An invalid field text blocks every way out of the field: into the list, through the
// button, and to the dialog's other controls. While the combo box has the focus, the list part's
// Focused says that the list has the typing focus.
#include <cstdint>
#include <memory>
#include <string_view>

#include "controls/arrow_button.h"
#include "controls/input_field.h"
#include "controls/list_box.h"

namespace vx {

class ComboBox : public ListBox {
 public:
  // The field at (x, y) on text with width cells; the list of width columns 15 pixels below it.
  // flags: the list part's; the field gets them with vfNoArrowKeys and vfNoSaveUnder.
  ComboBox(int16_t x, int16_t y, ShortString& text, uint8_t width, FieldCheck onCheck,
           uint16_t count, uint8_t rows, ItemSource getItem, SelectCheck onSelect,
           const ColorSet& colors, uint16_t flags);

  // The field, then the open list or (when it is closed) the label; the drop button.
  void Draw() override;
  // The label in the focus colour whenever the combo box has the focus, in either part.
  void DrawLabel() override;
  // The combo box's and the field's.
  void SetHint(std::string_view text) override;
  // Taking the focus starts in the field; giving it up validates the field first and fails,
  // changing nothing, when the text is refused.
  bool SetFocus(bool value) override;
  bool DecidesOnLeave() const override { return true; }
  void HandleEvent(Event& e) override;
  // The field, the open list with its scroll bar, or the drop button; not the label.
  bool DialogHitTest(Event e) override;
  // The field and the list part with its label and scroll bar.
  void ShiftBy(int16_t dx, int16_t dy) override;
  // While the list has the typing focus, the highlighted item becomes the field's text.
  void ItemHighlighted(ShortString& s, uint16_t maxLength) override;

  // A new item count, the list back on item 1, the whole combo box redrawn.
  void SetCount(uint16_t n);
  // s, blank-padded or cut to the width, becomes the field's text; the next printable key
  // replaces it again.
  void SetText(std::string_view s);

  bool ListHasTyping() const { return Focused && !Editing; }

  std::unique_ptr<StringField> EditField;
  bool Editing = false;  // the typing focus is in the field
  bool HasDropButton;
  bool ListOpen;

 private:
  int16_t ButtonX() const { return static_cast<int16_t>(X + Width + 3); }
  int16_t ButtonY() const { return EditField->Y; }
  bool OnDropButton(Event e) const;
  bool OnOpenList(Event e);
  void DrawButton(ArrowLook look);
  void PutText(std::string_view s);

  // Validated field to list: opens a closed list.
  void TypeInList();
  // List to field; a drop-down list closes when closeList.
  void TypeInField(bool closeList);
  void OpenList();
  void CloseList();

  // True when the event was used up.
  bool HandleMouse(Event& e);
  void ClickDropButton(Event& e);
  void HandleInField(Event& e);
  void HandleInList(Event& e);
};

}  // namespace vx
