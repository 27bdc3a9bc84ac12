/*
 * Shows the current item on one line with a drop button, and opens the inherited list below it.
 * ListOpen steers both drawing and events: while closed, only Down and a mouse event on the line
 * or button act, and while open the other events go to the list. The list calls ItemHighlighted
 * whenever it draws its current row, which keeps the line in step with the selection.
 */
#include "controls/list_field.h"

#include <utility>

#include "base/strings.h"
#include "controls/arrow_button.h"

namespace vx {

namespace {

// Larger than the display height, so a display at y = 50 covers 50 to 61 and the list starts at
// 64, leaving a small gap.
constexpr int16_t kListOffset = 14;
constexpr int16_t kDisplayHeight = 12;

int16_t DisplayWidth(uint8_t cols) { return static_cast<int16_t>(8 * cols + 2); }

}  // namespace

ListField::ListField(int16_t x, int16_t y, uint16_t count, uint8_t rows, uint8_t cols,
                     ItemSource getItem, SelectCheck onSelect, const ColorSet& colors,
                     uint16_t flags)
    : ListBox(x, static_cast<int16_t>(y + kListOffset), count, rows, cols, std::move(getItem),
              std::move(onSelect), colors, flags),
      Display(x, y, DisplayWidth(cols), kDisplayHeight, colors[crFieldBack],
              flags | vfNoSaveUnder) {}

// --- Drawing ------------------------------------------------------------------------------------

void ListField::Draw() {
  if (ListOpen) {
    ListBox::Draw();
  } else {
    DrawLabel();
  }
  DrawButton({.ArrowUp = ListOpen});
  DrawDisplay();
}

void ListField::DrawDisplay() {
  Display.SetFillColor(Focused ? Colors[crFocusedFieldBack] : Colors[crFieldBack]);
  Display.Draw();
  ShortString text;
  GetItemText(CurrentItem, text, kShortStringMax);
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  UseDefaultFont();
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  graph::SetColor(Colors[crFieldText]);
  graph::OutTextXY(Display.X + 2, Display.Y + 2, text.str());
  ShowMouse();
  RestoreGraphState(saved);
}

void ListField::DrawButton(ArrowLook look) { DrawDropButton(ButtonX(), Display.Y, look, Colors); }

void ListField::ItemHighlighted(ShortString& s, uint16_t maxLength) {
  (void)s;
  (void)maxLength;
  // The display fetches its text by CurrentItem, so list code must update CurrentItem before it
  // draws the highlighted row.
  DrawDisplay();
}

// --- Opening and closing ------------------------------------------------------------------------

void ListField::OpenList() {
  ListOpen = true;
  ListBox::Draw();
}

void ListField::CloseList() {
  ListOpen = false;
  Erase();
  DrawDisplay();
}

void ListField::Toggle(Event& e, bool showPress) {
  // Remembered because opening or closing flips ListOpen, while the button and the final check
  // depend on the state before.
  const bool closing = ListOpen;
  if (showPress) DrawButton({.ArrowUp = closing, .Pressed = true});
  if (closing) {
    CloseList();
  } else {
    OpenList();
  }
  if (MouseButtonDown) WaitMouseRelease(mbLeft, e);
  DrawButton({.ArrowUp = !closing});
  // Closing by the mouse chooses the item as leaving does; there is nothing to refuse.
  if (closing) AskOnSelect();
}

bool ListField::SetFocus(bool value) {
  if (Disabled) return true;
  if (value) {
    ShowHint(Hint);
    Focused = true;
    DrawLabel();
    DrawDisplay();
    return true;
  }
  // The answer is dropped, so unlike the plain list this field gives up the focus even when the
  // check says no.
  AskOnSelect();
  Focused = false;
  if (ListOpen) {
    // CloseList is not used here because it would draw the display, which is drawn below anyway
    // once the label is done.
    ListOpen = false;
    Erase();
  }
  DrawLabel();
  DrawDisplay();
  DrawButton({});
  return true;
}

// --- Events -------------------------------------------------------------------------------------

bool ListField::OnDropButton(Event e) const {
  return PointInRect(e.Where.X, e.Where.Y, ButtonX(), Display.Y, ButtonX() + kArrowButtonSize,
                     Display.Y + kArrowButtonSize);
}

void ListField::HandleEvent(Event& e) {
  if (e.What == evMouse) {
    const bool onButton = OnDropButton(e);
    if (onButton || Display.ContainsMouse(e)) {
      Toggle(e, onButton);
      ClearEvent(e);
      return;
    }
  }
  if (!ListOpen) {
    if (e.IsKey(kbDown)) {
      OpenList();
      DrawButton({.ArrowUp = true});
      ClearEvent(e);
    }
    return;
  }
  ListBox::HandleEvent(e);
  // A refused Enter was already cleared by the list, so the list stays open. An accepted one, also
  // from a double click, closes the list and is then used up, so the dialog stays.
  if (e.IsKey(kbEnter) || e.IsKey(kbEsc)) {
    CloseList();
    DrawButton({});
    // Esc goes on, so the dialog's owner cancels too.
    if (e.KeyCode == kbEnter) ClearEvent(e);
  }
}

bool ListField::DialogHitTest(Event e) {
  if (Disabled) return false;
  // The list's area counts only while it is open; otherwise it would catch clicks on whatever lies
  // below the closed field.
  if (ListOpen && ListBox::DialogHitTest(e)) return true;
  return Display.ContainsMouse(e) || OnDropButton(e);
}

void ListField::ShiftBy(int16_t dx, int16_t dy) {
  // ListBox moves only its own parts, so the display is shifted here; the button takes its height
  // on the screen from Display.Y.
  ShiftPoint(Display.X, Display.Y, dx, dy);
  ListBox::ShiftBy(dx, dy);
}

}  // namespace vx
