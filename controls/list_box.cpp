/*
 * Shows a scrolling window of items fetched on demand and moves the selection by keys, mouse and
 * scroll bar. TopItem, CursorRow and CurrentItem describe one position together: after a move
 * CurrentItem equals TopItem + CursorRow - 1, so code that changes one must bring the others
 * along. Moves made in the list are redrawn and then passed to the bar, while clicks on the bar
 * come back the other way through FollowScrollBar. Enter and double clicks both end in
 * ChooseCurrent, where the caller's check decides whether the key survives for the dialog.
 */
#include "controls/list_box.h"

#include <algorithm>

#include "base/timing.h"

namespace vx {

namespace {

constexpr int kCharWidth = 8;         // the default font's cell
constexpr int kMarkColumnRight = 10;  // x offset of the mark column's last pixel

uint8_t ColumnsFor(uint8_t cols, uint16_t flags) {
  if (!(flags & vfCheckMarks)) return cols;
  // Added as int and capped, because 255 + 1 would wrap to 0 in a byte.
  return static_cast<uint8_t>(std::min(cols + 1, 255));
}

uint8_t AtLeastOne(uint8_t n) { return n == 0 ? 1 : n; }
uint32_t AtLeastOne(uint32_t n) { return n == 0 ? 1 : n; }

}  // namespace

ListBox::ListBox(int16_t x, int16_t y, uint32_t count, uint8_t rows, uint8_t cols,
                 ItemSource getItem, SelectCheck onSelect, const ColorSet& colors, uint16_t flags)
    : DialogControl(x, y, static_cast<int16_t>(kCharWidth * ColumnsFor(cols, flags) + 2),
                    static_cast<int16_t>(kListRowHeight * AtLeastOne(rows) + 2),
                    colors[crButtonFace], flags),
      Count(AtLeastOne(count)),
      Rows(AtLeastOne(rows)),
      Cols(ColumnsFor(cols, flags)),
      Colors(colors),
      GetItem(std::move(getItem)),
      OnSelect(std::move(onSelect)) {
  SetLabelColors(Colors);
  HasScrollBar = DecideScrollBar();
  // The bar is made even when it stays hidden, since ShiftBy, SetCount and SetCurrentItem use it
  // without testing HasScrollBar.
  Bar = std::make_unique<ScrollBar>(static_cast<int16_t>(X + kCharWidth * Cols + 4), Y,
                                    static_cast<int16_t>(kListRowHeight * Rows), Count, Colors,
                                    flags);
  CheckMemory(kMarkCount);
  marksCharge_ = rt::HeapBlock::Allocate(kMarkCount);
  // make_unique zeroes the array, so every item starts unmarked.
  Marks = std::make_unique<MarkTable>();
}

ListBox::~ListBox() = default;

bool ListBox::DecideScrollBar() const { return ScrollBarWanted(Flags, Rows, Count); }

uint16_t ListBox::VisibleRows() const {
  return static_cast<uint16_t>(std::min<uint32_t>(Rows, Count));
}

// --- Drawing -------------------------------------------------------------------------------------

void ListBox::Draw() {
  DrawFramed();
  DrawRows();
  if (HasScrollBar) Bar->Draw();
}

void ListBox::Erase() {
  DialogControl::Erase();
  if (HasScrollBar) Bar->Erase();
}

void ListBox::GetItemText(uint32_t index, ShortString& s, uint16_t maxLength) {
  s.clear();
  if (GetItem) {
    GetItem(static_cast<uint16_t>(index), s, maxLength);
  } else {
    s = "not found";
  }
}

void ListBox::ItemHighlighted(ShortString& s, uint16_t maxLength) {
  (void)s;
  (void)maxLength;
}

bool ListBox::IsMarked(uint32_t item) const {
  return item >= 1 && item <= kMarkCount && Marks && (*Marks)[item - 1u] != 0;
}

void ListBox::DrawRows() {
  HideMouse();
  // The current row is drawn once, highlighted, rather than plain and then again.
  for (int row = 1; row <= VisibleRows(); ++row) {
    if (row != CursorRow) DrawItem(static_cast<uint8_t>(row), false);
  }
  DrawItem(CursorRow, true);
  ShowMouse();
}

void ListBox::DrawItem(uint8_t row, bool highlighted) {
  // Rows past the last item are not painted, which also makes it harmless to ask for one.
  if (row < 1 || row > VisibleRows()) return;
  const uint32_t item = TopItem + row - 1;
  ShortString s;
  GetItemText(item, s, kItemTextMax);
  uint8_t back = Colors[crButtonFace];
  uint8_t text = Colors[crFieldText];
  if (highlighted) {
    // Runs before the mark character is added and the text is cut, so an override gets the item's
    // own text.
    ItemHighlighted(s, kItemTextMax);
    back = Colors[crFieldText];
    text = Focused ? Colors[crFocusedFieldBack] : Colors[crFieldBack];
  }
  const bool marked = IsMarked(item);
  if (Flags & vfCheckMarks) s.insert(0, std::string_view(marked ? &kCheckMarkChar : " ", 1));
  // The mark color replaces the highlight's text color too; a current marked item is then told
  // apart by its background.
  if (marked) text = Colors[crMarkedItem];
  // Cut after the mark went in, because Cols already counts the mark column: 20 requested columns
  // give 21, one mark and 20 characters.
  if (s.size() > Cols) s.resize(Cols);

  const int rowY = Y + 1 + kListRowHeight * (row - 1);
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  FillArea(X + 1, rowY, Width - 2, kListRowHeight - 1, back);
  graph::SetColor(text);
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
  graph::OutTextXY(X + 2, rowY + 1, s.str());
  if (Flags & vfCheckMarks) {
    graph::SetLineStyle(graph::SolidLn, 0xFFFF, graph::NormWidth);
    graph::Line(X + kMarkColumnRight + 1, rowY, X + kMarkColumnRight + 1,
                rowY + kListRowHeight - 1);
  }
  RestoreGraphState(saved);
  ShowMouse();
}

// --- Focus, hit test, moving ---------------------------------------------------------------------

bool ListBox::SetFocus(bool value) {
  // A disabled list agrees to any change but keeps its state, so it does not take the focus here.
  if (Disabled) return true;
  if (!value && Focused && (Flags & vfCheckOnLeave) && !AskOnSelect()) {
    Beep();
    return false;
  }
  // Set before the row is drawn, because DrawItem picks the highlighted text color by Focused.
  Focused = value;
  DrawLabel();
  DrawItem(CursorRow, true);
  if (value) ShowHint(Hint.view());
  return true;
}

bool ListBox::DialogHitTest(Event e) {
  return HitTest(e, true) || (HasScrollBar && Bar->HitTest(e, false));
}

void ListBox::ShiftBy(int16_t dx, int16_t dy) {
  DialogControl::ShiftBy(dx, dy);
  Bar->ShiftBy(dx, dy);
}

// --- Count and position -------------------------------------------------------------------------

void ListBox::SetCount(uint32_t n) {
  Count = AtLeastOne(n);
  HasScrollBar = DecideScrollBar();
  Bar->Count = Count;
  Bar->Position = 1;
  // Draw skips a hidden bar, so one left on the screen from the previous count has to be painted
  // over here.
  if (!HasScrollBar) {
    HideMouse();
    Panel(Bar->X, Bar->Y, Bar->Width, Bar->Height, psNone, true, Colors[crDialogFill]);
    ShowMouse();
  }
  CursorRow = 1;
  CurrentItem = 1;
  TopItem = 1;
  Draw();
}

void ListBox::SetCurrentItem(uint32_t n) {
  if (n == 0 || n > Count) return;
  // Signed 64-bit values let the differences below drop under 1 and be clamped instead of wrapping
  // round.
  const int64_t v = Rows;
  int64_t top = TopItem;
  if (n < top) {
    top = n;
  } else if (n > top + v - 1) {
    // With 100 items, 10 rows and the window at the top, item 50 becomes the first row. Item 95 is
    // too near the end to head a full window, so top becomes 91 and the cursor lands on row 5.
    top = Count - n >= v ? n : std::max<int64_t>(Count - v + 1, 1);
  }
  TopItem = static_cast<uint32_t>(top);
  CurrentItem = n;
  CursorRow = static_cast<uint8_t>(n - top + 1);
  // Not drawn, but the next drawing of the bar and its next click start from the new item.
  Bar->Position = n;
}

bool ListBox::AskOnSelect() {
  if (!OnSelect) return true;
  return OnSelect(static_cast<uint16_t>(CurrentItem), CursorRow, *Marks);
}

void ListBox::ToggleMark(uint32_t item) {
  if (item < 1 || item > kMarkCount) {
    Beep();
    return;
  }
  (*Marks)[item - 1u] ^= 1;
}

void ListBox::SyncScrollBar() {
  if (HasScrollBar) Bar->SetPosition(CurrentItem);
}

// --- Keys ----------------------------------------------------------------------------------------

void ListBox::LineDown() {
  if (CurrentItem >= Count) {
    Beep();
    return;
  }
  ++CurrentItem;
  // Above the last row only two rows change and are redrawn; from the last row the whole window
  // moves by one item.
  if (CursorRow < Rows) {
    DrawItem(CursorRow, false);
    ++CursorRow;
    DrawItem(CursorRow, true);
  } else {
    ++TopItem;
    DrawRows();
  }
  SyncScrollBar();
}

void ListBox::LineUp() {
  if (CurrentItem <= 1) {
    Beep();
    return;
  }
  --CurrentItem;
  if (CursorRow > 1) {
    DrawItem(CursorRow, false);
    --CursorRow;
    DrawItem(CursorRow, true);
  } else {
    --TopItem;
    DrawRows();
  }
  SyncScrollBar();
}

// The window moves by a page; on the last page the cursor goes to the last row first.
void ListBox::PageDown() {
  const int64_t v = VisibleRows();
  const int64_t lastTop = Count - v + 1;
  if (TopItem >= lastTop && CursorRow == v) {
    Beep();
    return;
  }
  if (TopItem >= lastTop) CursorRow = static_cast<uint8_t>(v);
  // With 25 items in 10 rows lastTop is 16: the window goes from 1 to 11 to 16 with the cursor on
  // its row, the next press selects item 25, and the one after that beeps.
  TopItem = static_cast<uint32_t>(TopItem + v <= Count - v ? TopItem + v : lastTop);
  CurrentItem = TopItem + CursorRow - 1;
  DrawRows();
  SyncScrollBar();
}

void ListBox::PageUp() {
  const uint32_t v = VisibleRows();
  if (TopItem == 1 && CursorRow == 1) {
    Beep();
    return;
  }
  if (TopItem == 1) CursorRow = 1;
  // Compared before subtracting because both are unsigned: from top 7 with 10 rows the window goes
  // to 1.
  TopItem = TopItem > v ? TopItem - v : 1;
  CurrentItem = TopItem + CursorRow - 1;
  DrawRows();
  SyncScrollBar();
}

void ListBox::GoToEnd() {
  const uint32_t v = VisibleRows();
  // v is never more than Count, so the top is at least 1: 4 items in 10 rows give top 1 and cursor
  // row 4.
  TopItem = Count - v + 1;
  CursorRow = static_cast<uint8_t>(v);
  CurrentItem = Count;
  DrawRows();
  SyncScrollBar();
}

void ListBox::GoToStart() {
  TopItem = 1;
  CursorRow = 1;
  CurrentItem = 1;
  DrawRows();
  SyncScrollBar();
}

void ListBox::HandleEvent(Event& e) {
  if (e.What == evKeyDown) {
    HandleKey(e);
  } else if (e.IsMouse(mbLeft)) {
    if (HasScrollBar && Bar->HitTest(e, false)) {
      Bar->HandleClick(e);
      FollowScrollBar();
      ClearEvent(e);
      return;
    }
    const int result = MouseInList(e);
    if (result == 2) {
      // MouseInList has cleared the event, so the double click is rebuilt as Enter and then takes
      // the same path as the key.
      MakeKeyEvent(e, kbEnter);
      ChooseCurrent(e);
    }
  }
}

void ListBox::HandleKey(Event& e) {
  switch (e.KeyCode) {
    case kbDown: LineDown(); break;
    case kbUp: LineUp(); break;
    case kbPgDn: PageDown(); break;
    case kbPgUp: PageUp(); break;
    case kbEnd: GoToEnd(); break;
    case kbHome: GoToStart(); break;
    case kbSpace:
      if (Flags & vfCheckMarks) ToggleMark(CurrentItem);
      // Shows the new mark even on the last item, where LineDown only beeps and draws nothing.
      DrawItem(CursorRow, true);
      LineDown();
      break;
    case kbEnter: ChooseCurrent(e); return;
    // Returns before ClearEvent, so keys the list does not use stay available to the dialog.
    default: return;
  }
  ClearEvent(e);
}

// Enter goes on to the dialog only when the choice is accepted.
void ListBox::ChooseCurrent(Event& e) {
  if (!AskOnSelect()) ClearEvent(e);
}

// --- Mouse ---------------------------------------------------------------------------------------

void ListBox::FollowScrollBar() {
  // The old row loses its highlight while CursorRow still points at it.
  DrawItem(CursorRow, false);
  CurrentItem = std::clamp<uint32_t>(Bar->Position, 1, Count);
  if (CurrentItem >= TopItem && CurrentItem < TopItem + Rows) {
    CursorRow = static_cast<uint8_t>(CurrentItem - TopItem + 1);
    DrawItem(CursorRow, true);
    return;
  }
  // Keeps the cursor on its row if it can. With 100 items, 10 rows and the cursor on row 3,
  // position 50 gives top 48; position 99 would give 97, which is pulled back to 91 with the
  // cursor on row 9.
  int64_t top = int64_t{CurrentItem} - CursorRow + 1;
  if (top + Rows - 1 > Count) top = int64_t{Count} - Rows + 1;
  top = std::max<int64_t>(top, 1);
  TopItem = static_cast<uint32_t>(top);
  CursorRow = static_cast<uint8_t>(CurrentItem - TopItem + 1);
  DrawRows();
}

int ListBox::MouseInList(Event& e) {
  if (Disabled || !ContainsMouse(e)) return 0;
  // Read now, because e is handed to the polling loop and cleared before the result is formed.
  const bool doubleClick = e.Double != 0;
  uint32_t previousItem = 0;  // none yet: the item under the press counts as entered
  uint8_t previousRow = CursorRow;
  // The press itself is the first pass, so a click shorter than one poll still selects.
  do {
    const int y = e.Where.Y;
    if (y < Y) {
      DragAbove();
    } else if (y > Y + Height) {
      DragBelow();
    } else if (y > Y && y < Y + Height) {
      DragInside(e, previousItem, previousRow);
    }
    previousItem = CurrentItem;
    previousRow = CursorRow;
  } while (MouseDown(mbLeft, e));
  WaitMouseRelease(mbLeft, e);
  ClearEvent(e);
  return doubleClick && !(Flags & vfNoDoubleClick) ? 2 : 1;
}

// Held above the list: the window scrolls up a row at a time with the cursor on the first row.
void ListBox::DragAbove() {
  const uint32_t before = CurrentItem;
  CursorRow = 1;
  if (TopItem > 1) --TopItem;
  CurrentItem = TopItem;
  // At the first item nothing moves any more, so the redraw and the pause are skipped.
  if (CurrentItem == before) return;
  DrawRows();
  SyncScrollBar();
  DelayMs(kDragScrollMs);
}

void ListBox::DragBelow() {
  const uint32_t before = CurrentItem;
  if (Rows + TopItem <= Count) ++TopItem;
  // The minimum matters when the items do not fill the window: 4 items in 10 rows select item 4,
  // not 10.
  CurrentItem = std::min<uint32_t>(TopItem + Rows - 1, Count);
  CursorRow = static_cast<uint8_t>(CurrentItem - TopItem + 1);
  if (CurrentItem == before) return;
  DrawRows();
  SyncScrollBar();
  DelayMs(kDragScrollMs);
}

// Entering an item selects it; in the mark column it also inverts its mark, so dragging down the
// column marks every item passed.
void ListBox::DragInside(Event e, uint32_t& previousItem, uint8_t& previousRow) {
  // For Y = 100, a pointer at 125 is on row 25 / 10 + 1 = 3. The cap is needed for the frame's
  // last pixel: with 10 rows, 201 would give row 11.
  int64_t row = std::min((e.Where.Y - Y) / kListRowHeight + 1, int{Rows});
  int64_t item = TopItem + row - 1;
  // A press on the empty space under a short list selects its last item.
  if (item > Count) {
    item = Count;
    row = item - TopItem + 1;
  }
  CursorRow = static_cast<uint8_t>(row);
  CurrentItem = static_cast<uint32_t>(item);
  // Stops a mark from flipping again on every poll while the pointer rests on one item. The press
  // itself passes 0 as the previous item, so clicking the current item still gets through.
  if (CurrentItem == previousItem) return;
  if ((Flags & vfCheckMarks) && e.Where.X >= X && e.Where.X <= X + kMarkColumnRight) {
    ToggleMark(CurrentItem);
  }
  // Plain first, highlighted second: both can be the same row, and the highlight must win.
  DrawItem(previousRow, false);
  DrawItem(CursorRow, true);
  SyncScrollBar();
}

}  // namespace vx
