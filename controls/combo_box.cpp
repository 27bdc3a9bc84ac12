#include "controls/combo_box.h"

#include <utility>

#include "base/strings.h"
#include "controls/arrow_button.h"

namespace vx {

namespace {

// The list part starts this far below the top of the field.
constexpr int16_t kListOffset = 15;

}  // namespace

ComboBox::ComboBox(int16_t x, int16_t y, ShortString& text, uint8_t width, FieldCheck onCheck,
                   uint16_t count, uint8_t rows, ItemSource getItem, SelectCheck onSelect,
                   const ColorSet& colors, uint16_t flags)
    : ListBox(x, static_cast<int16_t>(y + kListOffset), count, rows, width, std::move(getItem),
              std::move(onSelect), colors, flags),
      EditField(std::make_unique<StringField>(x, y, text, width, colors,
                                              LowFlags(flags | vfNoArrowKeys | vfNoSaveUnder),
                                              std::move(onCheck))),
      HasDropButton((flags & vfDropDown) != 0),
      ListOpen(!HasDropButton) {}

// --- Drawing ------------------------------------------------------------------------------------

void ComboBox::Draw() {
  EditField->Draw();
  if (Editing) EditField->DrawCursor(true);
  if (ListOpen) {
    ListBox::Draw();
  } else {
    DrawLabel();
  }
  if (HasDropButton) DrawButton({.ArrowUp = ListOpen});
}

void ComboBox::DrawLabel() {
  const bool listHasFocus = Focused;
  Focused = Focused || Editing;
  ListBox::DrawLabel();
  Focused = listHasFocus;
}

void ComboBox::DrawButton(ArrowLook look) { DrawDropButton(ButtonX(), ButtonY(), look, Colors); }

void ComboBox::SetHint(std::string_view text) {
  ListBox::SetHint(text);
  EditField->SetHint(text);
}

// --- The text -----------------------------------------------------------------------------------

void ComboBox::PutText(std::string_view s) {
  EditField->Text() = PadRightBlank(s, EditField->FieldLength);
}

void ComboBox::ItemHighlighted(ShortString& s, uint16_t maxLength) {
  (void)maxLength;
  if (!ListHasTyping()) return;
  PutText(s);
  EditField->Draw();
}

void ComboBox::SetText(std::string_view s) {
  PutText(s);
  EditField->CursorPos = 1;
  EditField->FirstKeyClears = true;
  EditField->Draw();
  if (Editing) EditField->DrawCursor(true);
}

// The list box's SetCount draws through Draw, so the whole combo box is redrawn. A dropped list
// is taken off first: drawing it again over itself would save its own picture as the background
// to put back when it closes.
void ComboBox::SetCount(uint16_t n) {
  if (HasDropButton && ListOpen) Erase();
  ListBox::SetCount(n);
}

// --- The typing focus ---------------------------------------------------------------------------

void ComboBox::OpenList() {
  ListOpen = true;
  ListBox::Draw();
}

void ComboBox::CloseList() {
  ListOpen = false;
  Erase();
}

void ComboBox::TypeInList() {
  Editing = false;
  EditField->SetFocus(false);
  if (!ListOpen) {
    OpenList();
    if (HasDropButton) DrawButton({.ArrowUp = true});
  }
  // Highlighting the current row with the typing focus copies it into the field.
  ListBox::SetFocus(true);
}

void ComboBox::TypeInField(bool closeList) {
  Focused = false;
  if (ListOpen) DrawItem(CursorRow, true);
  Editing = true;
  EditField->SetFocus(true);
  if (closeList && HasDropButton && ListOpen) {
    CloseList();
    DrawButton({});
  }
}

bool ComboBox::SetFocus(bool value) {
  if (Disabled) return true;
  if (value) {
    ShowHint(Hint);
    EditField->SetFocus(true);
    Editing = true;
    DrawLabel();
    Focused = false;
    if (HasDropButton) {
      ListOpen = false;
      DrawButton({});
    }
    return true;
  }
  if (!EditField->SetFocus(false)) return false;
  const bool listHadTyping = ListHasTyping();
  Editing = false;
  if (listHadTyping) {
    ListBox::SetFocus(false);
  } else {
    DrawLabel();
  }
  if (HasDropButton && ListOpen) Erase();
  Focused = false;
  if (HasDropButton) {
    ListOpen = false;
    DrawButton({});
  }
  return true;
}

// --- Events -------------------------------------------------------------------------------------

void ComboBox::HandleEvent(Event& e) {
  if (e.What == evMouse && HandleMouse(e)) {
    ClearEvent(e);
    return;
  }
  if (Editing) {
    HandleInField(e);
  } else {
    HandleInList(e);
  }
}

void ComboBox::HandleInField(Event& e) {
  EditField->HandleEvent(e);
  if (e.What != evKeyDown) return;
  if (e.KeyCode == kbDown) {
    if (EditField->Validate()) TypeInList();
    ClearEvent(e);
  } else if (e.KeyCode == kbTab) {
    if (!EditField->Validate()) {
      ClearEvent(e);
    } else if (ListOpen) {
      TypeInList();
      ClearEvent(e);
    } else {
      Focused = false;
      DrawLabel();  // Tab goes on to the dialog, which takes the focus away
    }
  }
}

void ComboBox::HandleInList(Event& e) {
  ListBox::HandleEvent(e);
  if (e.What != evKeyDown) return;
  // Enter has passed the list's own check: the item is chosen and typing goes back to the field,
  // so Enter in the list never ends the dialog.
  if (e.KeyCode == kbEnter) {
    TypeInField(true);
    ClearEvent(e);
  } else if (e.KeyCode == kbShiftTab) {
    TypeInField(false);
    ClearEvent(e);
  }
}

bool ComboBox::OnOpenList(Event e) {
  if (!ListOpen) return false;
  return ListBox::HitTest(e, false) || (HasScrollBar && Bar->HitTest(e, false));
}

bool ComboBox::OnDropButton(Event e) const {
  const int left = X + Width + 5;
  return PointInRect(e.Where.X, e.Where.Y, left, ButtonY(), left + kArrowButtonSize,
                     ButtonY() + kArrowButtonSize);
}

bool ComboBox::DialogHitTest(Event e) {
  if (Disabled) return false;
  return EditField->HitTest(e, false) || OnOpenList(e) || (HasDropButton && OnDropButton(e));
}

bool ComboBox::HandleMouse(Event& e) {
  if (EditField->HitTest(e, false)) {
    if (!Editing) TypeInField(false);
    return false;  // the field places its cursor
  }
  if (OnOpenList(e)) {
    if (ListHasTyping()) return false;
    if (!EditField->Validate()) {
      // Refused once per click, not once per cycle of the held button.
      WaitMouseRelease(mbLeft, e);
      return true;
    }
    TypeInList();
    return false;  // the list selects under the pointer
  }
  if (HasDropButton && OnDropButton(e)) {
    ClickDropButton(e);
    return true;
  }
  return false;
}

void ComboBox::ClickDropButton(Event& e) {
  if (ListOpen) {
    DrawButton({.ArrowUp = true, .Pressed = true});
    CloseList();
    Editing = true;
    EditField->SetFocus(true);
    Focused = false;
  } else if (EditField->Validate()) {
    DrawButton({.Pressed = true});
    Editing = false;
    EditField->SetFocus(false);
    Focused = true;
    OpenList();
  }
  if (MouseButtonDown) WaitMouseRelease(mbLeft, e);
  DrawButton({.ArrowUp = ListOpen});
}

void ComboBox::ShiftBy(int16_t dx, int16_t dy) {
  EditField->ShiftBy(dx, dy);
  ListBox::ShiftBy(dx, dy);
}

}  // namespace vx
