#pragma once
// A closed box showing the current item of a list, with a drop button: the list opens below the
// box for choosing (Down, or a click on the box or the button) and closes again (Enter, Esc, a
// second click, or leaving the control). Nothing can be typed; the value is the current item.
// Leaving the control tells OnSelect the item even when the list was never opened, so a caller
// learns the value the user left standing.
#include <cstdint>

#include "controls/arrow_button.h"
#include "controls/list_box.h"

namespace vx {

class ListField : public ListBox {
 public:
  // The display at (x, y), cols characters wide; the list 14 pixels below it. flags: the list
  // part's; the display gets them with vfNoSaveUnder.
  ListField(int16_t x, int16_t y, uint16_t count, uint8_t rows, uint8_t cols, ItemSource getItem,
            SelectCheck onSelect, const ColorSet& colors, uint16_t flags);

  // The open list or (closed) the label, the drop button, the display.
  void Draw() override;
  bool SetFocus(bool value) override;
  // A choice from a fixed list is never invalid: the focus always goes.
  bool DecidesOnLeave() const override { return false; }
  void HandleEvent(Event& e) override;
  // The display, the drop button, and while open the list with its label and scroll bar.
  bool DialogHitTest(Event e) override;
  // The display and the list part with its label and scroll bar.
  void ShiftBy(int16_t dx, int16_t dy) override;
  // The display follows the highlight while the list is open.
  void ItemHighlighted(ShortString& s, uint16_t maxLength) override;

  // The closed box: white while focused, the current item's text.
  void DrawDisplay();

  View Display;
  bool ListOpen = false;

 private:
  int16_t ButtonX() const { return static_cast<int16_t>(X + Width + 3); }
  bool OnDropButton(Event e) const;
  void DrawButton(ArrowLook look);
  void OpenList();
  void CloseList();
  // A click on the display or (showPress) the button: opens or closes the list.
  void Toggle(Event& e, bool showPress);
};

}  // namespace vx
