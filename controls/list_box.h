#pragma once
// A window of Rows rows on Count items that the list does not store: it asks the caller's
// ItemSource for the text of item N (from 1) whenever it draws that row, so a list can show
// thousands of generated or file-backed items. One item is current and highlighted; the keys,
// the mouse and a scroll bar (when the items do not fit and there are at least four rows) move
// it. With vfCheckMarks a column at the left shows a check mark for the items the user marked
// with Space or by clicking in that column.
//
// Enter and a double click ask the caller's SelectCheck about the current item; when it agrees
// (or there is none) Enter goes on to the dialog, which ends as accepted. With vfCheckOnLeave the
// check is also asked before the list gives up the focus, and a refusal keeps the focus here.
//
// Marks exist for items 1..kMarkCount only: a longer list shows the items beyond unmarked and
// refuses to mark them with a beep, while the cursor moves on as usual.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/short_string.h"
#include "controls/dialog_control.h"
#include "controls/scroll_bar.h"
#include "gfx/color_set.h"
#include "platform/rt/heap.h"

namespace vx {

inline constexpr int kMarkCount = 2000;
using MarkTable = std::array<uint8_t, kMarkCount>;  // index 0 = item 1; 1 = marked
// Fills s with the text of item index (from 1), at most maxLength characters.
using ItemSource = std::function<void(uint16_t index, ShortString& s, uint16_t maxLength)>;
// Accepts (true) or refuses the choice of item, shown in the given window row.
using SelectCheck = std::function<bool(uint16_t item, uint16_t row, const MarkTable& marks)>;

inline constexpr uint16_t kItemTextMax = 255;
inline constexpr int16_t kListRowHeight = 10;
inline constexpr char kCheckMarkChar = static_cast<char>(251);
// The pause between two rows scrolled while the pointer is held above or below the list.
inline constexpr uint32_t kDragScrollMs = 40;

class ListBox : public DialogControl {
 public:
  // cols counts characters per row; with vfCheckMarks one more is added for the mark column.
  // A count of 0 is taken as 1 and 0 rows as 1. Stops the program with run-time error 9999
  // when the heap cannot hold the marks.
  ListBox(int16_t x, int16_t y, uint32_t count, uint8_t rows, uint8_t cols, ItemSource getItem,
          SelectCheck onSelect, const ColorSet& colors, uint16_t flags);
  ~ListBox() override;

  // Panel and label, the rows, and the scroll bar when it is shown.
  void Draw() override;
  void Erase() override;
  // With vfCheckOnLeave, giving up the focus asks OnSelect first; a refusal keeps the focus (and
  // sounds a beep) and answers false.
  bool SetFocus(bool value) override;
  // Without vfCheckOnLeave a list always lets the focus go.
  bool DecidesOnLeave() const override { return (Flags & vfCheckOnLeave) != 0; }
  void HandleEvent(Event& e) override;
  // The rectangle, the label, or the scroll bar while it is shown.
  bool DialogHitTest(Event e) override;
  // The list, its label and its scroll bar.
  void ShiftBy(int16_t dx, int16_t dy) override;

  // The caller's text for item index, or "not found" without an ItemSource.
  virtual void GetItemText(uint32_t index, ShortString& s, uint16_t maxLength);
  // Called with the text of the current item before it is drawn highlighted; nothing here.
  virtual void ItemHighlighted(ShortString& s, uint16_t maxLength);
  // Row 1..Rows of the window, plain or as the current row.
  virtual void DrawItem(uint8_t row, bool highlighted);
  // Every row in the window, the current one highlighted.
  void DrawRows();
  // A new item count (0 taken as 1): the scroll bar is decided again, item 1 becomes current and
  // the list is drawn. The marks stay.
  void SetCount(uint32_t n);
  // Makes item n current and scrolls the window so that it shows; nothing for an item that does
  // not exist. Draws nothing: the caller redraws.
  void SetCurrentItem(uint32_t n);
  // OnSelect with the current item; true when there is none.
  bool AskOnSelect();
  // False beyond the mark table.
  bool IsMarked(uint32_t item) const;

  // Item numbers are 32 bits wide so that a list of table records reaches every record; lists fed
  // by an ItemSource stay within its 16 bits.
  uint32_t Count;
  uint8_t Rows;
  uint8_t Cols;
  ColorSet Colors;
  ItemSource GetItem;
  SelectCheck OnSelect;
  bool HasScrollBar = false;
  std::unique_ptr<ScrollBar> Bar;
  std::unique_ptr<MarkTable> Marks;
  uint8_t CursorRow = 1;
  uint32_t CurrentItem = 1;
  uint32_t TopItem = 1;

 protected:
  // Rows that hold an item: min(Rows, Count).
  uint16_t VisibleRows() const;
  void LineDown();
  void LineUp();
  void PageDown();
  void PageUp();
  void GoToEnd();
  void GoToStart();
  // Inverts the mark of item; beyond the table it sounds a beep instead.
  void ToggleMark(uint32_t item);
  // The scroll bar follows the current item.
  void SyncScrollBar();
  // After a click on the scroll bar its position becomes the current item, the window moved as
  // little as needed to show it.
  void FollowScrollBar();
  // A press on the list: 0 when it was not on the list, 1 when it was used up, 2 for a double
  // click that counts as Enter.
  int MouseInList(Event& e);

 private:
  bool DecideScrollBar() const;
  void HandleKey(Event& e);
  void ChooseCurrent(Event& e);
  void DragAbove();
  void DragBelow();
  void DragInside(Event e, uint32_t& previousItem, uint8_t& previousRow);

  rt::HeapBlock marksCharge_;  // the marks' share of the program's heap budget
};

}  // namespace vx
