#include "controls/text_editor.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "controls/typeable_chars.h"
#include "platform/bios/key_words.h"
#include "platform/bios/keyboard.h"
#include "platform/rt/host_services.h"

namespace vx {

namespace {

// Drawing code of the editor runs between one save of the graphics settings and the mouse cursor
// hidden, and puts both back on every path out.
class PaintScope {
 public:
  PaintScope() {
    SaveGraphState(saved_);
    HideMouse();
    graph::SetTextJustify(graph::LeftText, graph::TopText);
    UseDefaultFont();
  }
  ~PaintScope() {
    RestoreGraphState(saved_);
    ShowMouse();
  }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

 private:
  GraphState saved_;
};

void SolidBar(int x1, int y1, int x2, int y2, uint8_t color) {
  graph::SetFillStyle(graph::SolidFill, color);
  graph::Bar(x1, y1, x2, y2);
}

// Control characters the text may carry for other programs (2, 19 and 25) and the LineBreak
// show as blanks in their own cells, so every character stays under the cell the cursor gives it.
char ShownChar(uint8_t c) {
  switch (c) {
    case 0:
    case 2:
    case 19:
    case 25:
    case LineBreak: return ' ';
    default: return static_cast<char>(c);
  }
}

int16_t GridWidth(uint8_t cols) {
  GraphState saved;
  SaveGraphState(saved);
  UseDefaultFont();
  const int width = graph::TextWidth(std::string(cols, ' '));
  RestoreGraphState(saved);
  return static_cast<int16_t>(width);
}

uint8_t AtLeastOne(uint8_t n) { return n == 0 ? 1 : n; }

}  // namespace

TextEditor::TextEditor(int16_t x, int16_t y, uint8_t rows, uint8_t cols, uint8_t* buffer,
                       const ColorSet& colors, uint32_t flags)
    : DialogControl(x, y, GridWidth(AtLeastOne(cols)),
                    static_cast<int16_t>(kEditorCellHeight * AtLeastOne(rows)),
                    colors[crDialogFill], flags & kLowFlagBits),
      Rows(AtLeastOne(rows)),
      Cols(AtLeastOne(cols)),
      Buffer(buffer),
      Colors(colors),
      Capacity(static_cast<uint16_t>(Rows * Cols + 1)) {
  SetLabelColors(Colors);
  // The editor keeps no more than Capacity characters; the caller's buffer is only known to be
  // Capacity + 1 bytes long, so the text is never looked at or written past that.
  if (TextLength() > Capacity) Buffer[Capacity] = 0;
  EnsureFinalBreak();
}

// --- Row geometry -------------------------------------------------------------------------------

int TextEditor::TextLength() const {
  const uint8_t* end = Buffer + Capacity + 1;
  return static_cast<int>(std::find(static_cast<const uint8_t*>(Buffer), end, uint8_t{0}) - Buffer);
}

// A row ends after a LineBreak or after its Cols-th character. The walk stops at the terminating
// 0 (or at limit, or once `wanted` rows have ended), so a row never starts past it.
int TextEditor::CountRowEnds(int limit, int wanted, int& next) const {
  const int last = std::min(limit, TextLength());
  int column = 0;
  int ended = 0;
  next = 0;
  for (int k = 0; k < last && ended < wanted; ++k) {
    ++column;
    if (Buffer[k] == LineBreak || column == Cols) {
      ++ended;
      column = 0;
      next = k + 1;
    }
  }
  return ended;
}

int TextEditor::RowStart(int row) const {
  if (row < 1) return -1;
  int next = 0;
  return CountRowEnds(TextLength(), row - 1, next) == row - 1 ? next : -1;
}

int TextEditor::RowLength(int row) const { return RowLengthFrom(RowStart(row)); }

int TextEditor::RowLengthFrom(int start) const {
  if (start < 0) return 0;
  int count = 0;
  while (count < Cols && Buffer[start + count] != 0) {
    ++count;
    if (Buffer[start + count - 1] == LineBreak) break;
  }
  return count;
}

int TextEditor::RowOf(int index) const {
  int next = 0;
  int row = CountRowEnds(index, INT_MAX, next) + 1;
  if (index >= TextLength()) --row;
  return std::max(row, 1);
}

uint16_t TextEditor::CursorOffset() {
  const int length = TextLength();
  Row = static_cast<int16_t>(std::clamp<int>(Row, 1, Rows));
  int start = RowStart(Row);
  while (start < 0 && Row > 1) {
    --Row;
    start = RowStart(Row);
  }
  start = std::max(start, 0);
  int col = std::clamp<int>(Col, 1, Cols);
  if (start + col - 1 > length) col = length - start + 1;
  Col = static_cast<uint8_t>(col);
  Offset = static_cast<uint16_t>(start + col - 1);
  return Offset;
}

void TextEditor::SetCursorOffset(int index) {
  index = std::clamp(index, 0, TextLength());
  const int row = RowOf(index);
  if (row > Rows) {
    Row = Rows;
    Col = static_cast<uint8_t>(std::clamp(RowLength(Rows), 1, static_cast<int>(Cols)));
  } else {
    Row = static_cast<int16_t>(row);
    Col = static_cast<uint8_t>(std::clamp(index - RowStart(row) + 1, 1, static_cast<int>(Cols)));
  }
  CursorOffset();
}

// --- Drawing ------------------------------------------------------------------------------------

uint8_t TextEditor::Background() const {
  return Focused ? Colors[crFocusedFieldBack] : Colors[crFieldBack];
}

bool TextEditor::InSelection(int index) const {
  if (!HasSelection()) return false;
  return index >= std::min(SelStart, SelEnd) && index <= std::max(SelStart, SelEnd);
}

void TextEditor::Draw() {
  {
    PaintScope paint;
    const int grow = (HasFlags(vfSunken) ? 1 : 0) + (HasFlags(vfRaised) ? 1 : 0);
    const int x = X - grow;
    const int width = Width + 2 * grow;
    Panel(x, Y - grow, width, Height + 2 * grow, psSunken, true, Background());
    if (ShowStatus) Panel(x, Y + Height + grow, width, 11, psSunken, true, Colors[crFieldBack]);
  }
  DrawRows(1, Rows);
  DrawLabel();
  if (ShowStatus) DrawStatus();
  // Also after a move of the dialog, which redraws its controls and nothing else.
  if (Focused) DrawCursor(true);
}

// One walk to the first row; each further row starts where the one before it ends.
void TextEditor::DrawRows(int from, int to) {
  from = std::max(from, 1);
  int start = RowStart(from);
  for (int row = from; row <= std::min<int>(to, Rows); ++row) {
    const int length = RowLengthFrom(start);
    DrawRow(row, start, length);
    start = length == 0 ? -1 : start + length;
  }
}

void TextEditor::DrawRow(int row, int start, int length) {
  PaintScope paint;
  const int top = Y + kEditorCellHeight * (row - 1);
  SolidBar(X, top, X + Width, top + kEditorCellHeight, Background());
  if (length == 0) return;
  // The selection shows only while the editor has the focus.
  if (Focused && HasSelection()) HighlightRow(row, start, length);
  RowText.clear();
  for (int k = 0; k < length; ++k) RowText.push_back(ShownChar(Buffer[start + k]));
  graph::SetColor(Colors[crFieldText]);
  graph::OutTextXY(X + 1, top + 1, RowText.str());
}

// A row wholly inside the selection is marked across the full width, the first row of a longer
// selection from its first selected cell on, the last one up to its last selected cell.
void TextEditor::HighlightRow(int row, int start, int length) {
  const int low = std::min(SelStart, SelEnd);
  const int high = std::max(SelStart, SelEnd);
  const int last = start + length - 1;
  if (high < start || low > last) return;
  const auto cellLeft = [&](int index) { return X + kEditorCellWidth * (index - start); };
  const auto cellRight = [&](int index) { return X + kEditorCellWidth * (index - start + 1); };
  int x1 = X;
  int x2 = X + Width;
  if (low <= start && high >= last) {
    // the whole row
  } else if (low >= start && high > last) {
    x1 = cellLeft(low);
  } else if (low < start) {
    x2 = cellRight(high);
  } else {
    x1 = cellLeft(low);
    const bool breakWithMoreText =
        high == last && Buffer[last] == LineBreak && Buffer[last + 1] != 0;
    if (!breakWithMoreText) x2 = cellRight(high);
  }
  const int top = Y + kEditorCellHeight * (row - 1);
  SolidBar(x1, top, x2, top + kEditorCellHeight - 1, Colors[crEditorSelection]);
}

void TextEditor::DrawCursor(bool on) {
  CursorOffset();
  PaintScope paint;
  const int x = X + 1 + kEditorCellWidth * (Col - 1);
  const int y = Y + 1 + kEditorCellHeight * (Row - 1);
  const uint8_t cell = Focused && InSelection(Offset) ? Colors[crEditorSelection] : Background();
  SolidBar(x - 1, y - 1, x + 7, y + 8, cell);
  uint8_t textColor = Colors[crFieldText];
  if (on && InsertMode()) {
    graph::SetColor(Colors[crFieldText]);
    graph::Line(x - 1, y + 8, x + 7, y + 8);
  } else if (on) {
    SolidBar(x - 1, y - 1, x + 7, y + 8, Colors[crFieldText]);
    textColor = cell;
  }
  graph::SetColor(textColor);
  graph::OutTextXY(x, y, std::string(1, ShownChar(Buffer[Offset])));
}

void TextEditor::DrawStatus() {
  PaintScope paint;
  const int top = Y + Height;
  Panel(X + 1, top + 2, 35, 9, psNone, true, Colors[crFieldBack]);
  Panel(X + 55, top + 2, 50, 9, psNone, true, Colors[crFieldBack]);
  graph::SetColor(graph::Black);
  graph::SetTextStyle(graph::SmallFont, graph::HorizDir, 4);
  const std::string position = std::to_string(Row) + "/" + std::to_string(Col);
  graph::OutTextXY(X + 2, top, position);
  graph::OutTextXY(X + 56, top, std::to_string(Offset));
  if (Clipboard) {
    Panel(X + 95, top + 2, 55, 9, psNone, true, Colors[crFieldBack]);
    graph::OutTextXY(X + 96, top, ("Buf " + std::to_string(ClipboardSize)).substr(0, 28));
  }
}

void TextEditor::DrawRange(int from, int to) {
  if (from > to) std::swap(from, to);
  DrawRows(RowOf(from), RowOf(to));
}

// --- Focus and events ---------------------------------------------------------------------------

bool TextEditor::SetFocus(bool value) {
  const bool result = DialogControl::SetFocus(value);
  Draw();
  DrawCursor(Focused);
  return result;
}

void TextEditor::HandleEvent(Event& e) {
  if (e.What == evKeyDown) {
    if (HandleKey(e.KeyCode)) ClearEvent(e);
    if (ShowStatus) DrawStatus();
  } else if (e.IsMouse(mbLeft) && HitTest(e, true)) {
    HandleMouse(e);
    ClearEvent(e);
    if (ShowStatus) DrawStatus();
  }
}

bool TextEditor::InsertMode() const { return (bios::ShiftFlags() & bios::kInsert) != 0; }

bool TextEditor::ShiftHeld() const { return (bios::ShiftFlags() & bios::kEitherShift) != 0; }

bool TextEditor::HandleKey(uint16_t keyCode) {
  // Delete row is Ctrl with the key the user's layout prints Y on, wherever that key sits.
  if (bios::IsCtrlLetter(keyCode, 'y')) keyCode = kbCtrlY;
  switch (keyCode) {
    case kbInsert:
      // The BIOS has flipped the Insert state already; the cursor shows the new one.
      if (ShiftHeld()) {
        PasteBlock();
      } else {
        DrawCursor(Focused);
      }
      return true;
    case kbDown: Motion(kForward, [this] { MoveDown(); }); return true;
    case kbUp: Motion(kBackward, [this] { MoveUp(); }); return true;
    case kbRight: Motion(kForward, [this] { MoveRight(); }); return true;
    case kbLeft: Motion(kBackward, [this] { MoveLeft(); }); return true;
    case kbEnd: Motion(kForward, [this] { MoveEnd(); }); return true;
    case kbHome: Motion(kBackward, [this] { Col = 1; }); return true;
    case kbCtrlRight: Motion(kForward, [this] { WordRight(); }); return true;
    case kbCtrlLeft: Motion(kBackward, [this] { WordLeft(); }); return true;
    case kbPgDn:
    case kbCtrlEnd:
    case kbCtrlPgDn: JumpTo(TextLength() - 1); return true;
    case kbPgUp:
    case kbCtrlHome:
    case kbCtrlPgUp: JumpTo(0); return true;
    case kbCtrlY: DeleteRow(); return true;
    case kbDelete:
      if (ShiftHeld()) {
        CutBlock();
      } else {
        DeleteChar();
      }
      return true;
    case kbBackspace: DeleteLeft(); return true;
    case kbEnter: NewLine(); return true;
    case bios::kbCtrlIns: CopyBlock(); return true;
    case bios::kbCtrlDel:
    case bios::kbShiftDel: CutBlock(); return true;
    case bios::kbShiftIns: PasteBlock(); return true;
    case kbCtrlBackspace: DeleteWordLeft(); return true;
    default: {
      const char ch = static_cast<char>(keyCode & 0xFF);
      if (ch == 0 || !(TypeableChars.Contains(ch) || GraphicChars.Contains(ch))) return false;
      TypeChar(static_cast<uint8_t>(ch));
      return true;
    }
  }
}

// The mouse places the cursor on a row that has text; it does not select.
void TextEditor::HandleMouse(Event& e) {
  if (!ContainsMouse(e)) return;
  DrawCursor(false);
  const int row = std::clamp((e.Where.Y - Y) / kEditorCellHeight + 1, 1, static_cast<int>(Rows));
  const int col = std::clamp((e.Where.X - X) / kEditorCellWidth + 1, 1, static_cast<int>(Cols));
  if (const int length = RowLength(row); length > 0) {
    Row = static_cast<int16_t>(row);
    Col = static_cast<uint8_t>(std::min(col, length));
  }
  DrawCursor(Focused);
  WaitMouseRelease(mbLeft, e);
}

// --- Typing and deleting ------------------------------------------------------------------------

// Over a LineBreak, or at the end of the text, overwriting would join lines or run past the
// terminating 0, so the character goes in before it.
void TextEditor::TypeChar(uint8_t ch) {
  CursorOffset();
  const uint8_t under = Buffer[Offset];
  const bool insert = InsertMode() || ch == LineBreak || under == LineBreak || under == 0;
  if (insert) {
    InsertChar(Offset, ch);
  } else {
    Buffer[Offset] = ch;
  }
  ClearTail();
  if (insert) DrawRows(Row, Rows);
  DrawCursor(false);
  AdvanceAfterTyping();
  DrawCursor(Focused);
}

void TextEditor::AdvanceAfterTyping() {
  if (Col < Cols) {
    ++Col;
  } else if (Row < Rows) {
    ++Row;
    Col = 1;
  }
  CursorOffset();
}

void TextEditor::NewLine() {
  if (Row >= Rows) return;
  InsertChar(CursorOffset(), LineBreak);
  // Every row below moves down by one.
  DrawRows(Row, Rows);
  ++Row;
  Col = 1;
  DrawCursor(Focused);
}

void TextEditor::DeleteChar() {
  CursorOffset();
  if (Offset + 1 >= TextLength()) {
    Beep();
    DrawCursor(Focused);
    return;
  }
  DeleteChars(Offset, 1);
  DrawRows(Row, Rows);
  if (Offset > TextLength() - 1) SetCursorOffset(TextLength() - 1);
  EnsureFinalBreak();
  DrawCursor(Focused);
}

void TextEditor::DeleteLeft() {
  if (Col > 1) {
    DrawCursor(false);
    --Col;
    DeleteChar();
  } else if (Row > 1) {
    DrawCursor(false);
    --Row;
    // The previous row's LineBreak when it has one: the two lines join.
    Col = static_cast<uint8_t>(std::clamp(RowLength(Row), 1, static_cast<int>(Cols)));
    DeleteChar();
  } else {
    Beep();
    DrawCursor(Focused);
  }
}

void TextEditor::DeleteRow() {
  const int start = RowStart(Row);
  if (start >= 0) DeleteChars(start, RowLength(Row));
  Col = 1;
  DrawRows(Row, Rows);
  DrawCursor(Focused);
}

void TextEditor::DeleteWordRight() {
  const int from = CursorOffset();
  WordRight();
  if (Offset > from) DeleteChars(from, Offset - from);
  SetCursorOffset(from);
  DrawRows(Row, Rows);
  DrawCursor(Focused);
}

void TextEditor::DeleteWordLeft() {
  const int upTo = CursorOffset();
  WordLeft();
  if (Offset < upTo) DeleteChars(Offset, upTo - Offset);
  DrawRows(Row, Rows);
  DrawCursor(Focused);
}

void TextEditor::EnsureFinalBreak() {
  const int length = TextLength();
  if (length == 0 || Buffer[length - 1] != LineBreak) InsertChar(length, LineBreak);
}

// A full text gives up its last character to make room.
void TextEditor::InsertChar(int index, uint8_t ch) {
  int length = TextLength();
  if (length + 1 > Capacity) {
    length = Capacity - 1;
    Buffer[length] = 0;
  }
  index = std::clamp(index, 0, length);
  std::memmove(Buffer + index + 1, Buffer + index, static_cast<std::size_t>(length - index + 1));
  Buffer[index] = ch;
  AdjustSelection(index, true);
  ClampSelection();
}

void TextEditor::DeleteChars(int index, int count) {
  const int length = TextLength();
  if (index < 0 || index >= length || count <= 0) return;
  count = std::min(count, length - index);
  std::memmove(Buffer + index, Buffer + index + count,
               static_cast<std::size_t>(length - index - count + 1));
  std::memset(Buffer + length - count + 1, 0, static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) AdjustSelection(index, false);
  ClampSelection();
}

// Keeps the selection on the same characters when text is inserted or removed at index.
void TextEditor::AdjustSelection(int index, bool inserted) {
  if (!HasSelection()) return;
  const int d = inserted ? 1 : -1;
  const auto move = [d](int32_t& end) { end += d; };
  if (SelStart <= SelEnd) {
    if (index < SelStart) {
      move(SelStart);
      move(SelEnd);
    } else if (SelStart == SelEnd && SelStart == index && !inserted) {
      SelStart = SelEnd = -1;
    } else if (index <= SelEnd) {
      move(SelEnd);
    }
  } else {
    if (index < SelEnd) {
      move(SelStart);
      move(SelEnd);
    } else if (index <= SelStart) {
      move(SelStart);
    }
  }
}

void TextEditor::ClampSelection() {
  if (!HasSelection()) return;
  const int length = TextLength();
  int32_t& high = SelStart > SelEnd ? SelStart : SelEnd;
  const int32_t low = std::min(SelStart, SelEnd);
  if (low >= length) {
    SelStart = SelEnd = -1;
  } else if (high >= length) {
    high = length - 1;
  }
}

void TextEditor::ClearFrom(int index, int last) {
  for (int k = std::max(index, 0); k <= std::min<int>(last, Capacity); ++k) Buffer[k] = 0;
}

void TextEditor::ClearTail() { ClearFrom(TextLength(), Capacity - 1); }

// --- Motions ------------------------------------------------------------------------------------

template <class Move>
void TextEditor::Motion(uint8_t direction, Move move) {
  LastDirection = direction;
  TrackShift();
  DrawCursor(false);
  const int before = Offset;
  move();
  CursorOffset();
  if (Selecting) SelectTo(before, Offset);
  DrawCursor(Focused);
}

void TextEditor::JumpTo(int index) {
  DrawCursor(false);
  SetCursorOffset(index);
  DrawCursor(Focused);
}

void TextEditor::MoveUp() {
  if (Row <= 1) return;
  --Row;
  Col = static_cast<uint8_t>(
      std::clamp(std::min<int>(Col, RowLength(Row)), 1, static_cast<int>(Cols)));
}

void TextEditor::MoveDown() {
  if (Row >= Rows || RowLength(Row + 1) == 0) return;
  ++Row;
  Col = static_cast<uint8_t>(
      std::clamp(std::min<int>(Col, RowLength(Row)), 1, static_cast<int>(Cols)));
}

void TextEditor::MoveRight() {
  if (Col < RowLength(Row)) {
    ++Col;
  } else if (Row < Rows && RowLength(Row + 1) > 0) {
    ++Row;
    Col = 1;
  }
}

void TextEditor::MoveLeft() {
  if (Col > 1) {
    --Col;
  } else if (Row > 1) {
    --Row;
    Col = static_cast<uint8_t>(std::clamp(RowLength(Row), 1, static_cast<int>(Cols)));
  }
}

// Onto the row's last character, which is its LineBreak when it has one.
void TextEditor::MoveEnd() {
  Col = static_cast<uint8_t>(std::clamp(RowLength(Row), 1, static_cast<int>(Cols)));
}

void TextEditor::WordRight() {
  const int length = TextLength();
  int k = CursorOffset();
  while (k < length && !WordSeparators.Contains(static_cast<char>(Buffer[k]))) ++k;
  if (k >= length) return;
  while (k < length && WordSeparators.Contains(static_cast<char>(Buffer[k]))) ++k;
  SetCursorOffset(std::min(k, length - 1));
}

void TextEditor::WordLeft() {
  int k = CursorOffset() - 1;
  while (k >= 0 && WordSeparators.Contains(static_cast<char>(Buffer[k]))) --k;
  while (k >= 0 && !WordSeparators.Contains(static_cast<char>(Buffer[k]))) --k;
  SetCursorOffset(k + 1);
}

// --- Selection ----------------------------------------------------------------------------------

// A Shift motion extends the selection being made; the first one, or the first after the
// selection has shrunk to nothing, anchors a new one where the cursor stands.
void TextEditor::TrackShift() {
  if (!ShiftHeld()) {
    Selecting = false;
    return;
  }
  if (Selecting && HasSelection()) return;
  if (HasSelection()) {
    const int from = SelStart;
    const int to = SelEnd;
    SelStart = SelEnd = -1;
    DrawRange(from, to);
  }
  AnchorDirection = LastDirection;
  anchor_ = CursorOffset();
  Selecting = true;
}

// SelStart stays at the anchor's side: the anchor itself for a selection made forward, the
// character before it for one made backward.
int TextEditor::AnchorIndex() const {
  return AnchorDirection == kForward ? SelStart : SelStart + 1;
}

void TextEditor::SelectTo(int before, int p) {
  const int anchor = HasSelection() ? AnchorIndex() : anchor_;
  if (p == anchor) {
    SelStart = SelEnd = -1;
    anchor_ = anchor;
  } else if (p > anchor) {
    AnchorDirection = kForward;
    SelStart = anchor;
    SelEnd = p - 1;
  } else {
    AnchorDirection = kBackward;
    SelStart = anchor - 1;
    SelEnd = p;
  }
  DrawRange(before, p);
}

// --- Clipboard ----------------------------------------------------------------------------------

namespace {

// The editor's text as the host's programs write it: a LineBreak is their newline.
std::string ForHost(const uint8_t* text, std::size_t length) {
  std::string out(reinterpret_cast<const char*>(text), length);
  std::replace(out.begin(), out.end(), static_cast<char>(LineBreak), '\n');
  return out;
}

// Host text as the editor can hold it, at most limit characters: each newline ("\r\n", "\r" or
// "\n") a LineBreak, a tab a space, other control codes dropped, and any other character the
// keyboard could not have typed a '?'.
std::string FromHost(std::string_view text, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && out.size() < limit; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out.push_back(static_cast<char>(LineBreak));
    } else if (c == '\t') {
      out.push_back(' ');
    } else if (static_cast<uint8_t>(c) >= 32) {
      const bool holdable = TypeableChars.Contains(c) || GraphicChars.Contains(c);
      out.push_back(holdable ? c : '?');
    }
  }
  return out;
}

}  // namespace

bool TextEditor::Keep(const uint8_t* text, std::size_t length) {
  Clipboard.Release();
  ClipboardSize = 0;
  Clipboard = rt::HeapBlock::Allocate(length + 1);
  if (!Clipboard) return false;
  std::memcpy(Clipboard.data(), text, length);
  Clipboard.data()[length] = 0;
  ClipboardSize = static_cast<uint16_t>(length + 1);
  return true;
}

void TextEditor::CopyBlock() {
  ClampSelection();
  if (!HasSelection()) return;
  const int low = std::min(SelStart, SelEnd);
  const int high = std::max(SelStart, SelEnd);
  const auto length = static_cast<std::size_t>(high - low + 1);
  if (Keep(Buffer + low, length)) rt::Host().PutHostClipboard(ForHost(Buffer + low, length));
}

void TextEditor::TakeHostClipboard() {
  std::string host;
  if (!rt::Host().TakeHostClipboard(host)) return;
  // More than the editor holds could never be pasted whole.
  const std::string text = FromHost(host, Capacity);
  if (!text.empty()) Keep(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void TextEditor::CutBlock() {
  ClampSelection();
  if (!HasSelection()) {
    DeleteWordRight();
    return;
  }
  CopyBlock();
  if (!Clipboard) {
    // Nothing is removed that could not be kept.
    Beep();
    DrawCursor(Focused);
    return;
  }
  const int low = std::min(SelStart, SelEnd);
  const int high = std::max(SelStart, SelEnd);
  const int length = TextLength();
  const bool allButFinalBreak =
      low == 0 && (high >= length - 1 || (high == length - 2 && Buffer[length - 1] == LineBreak));
  if (allButFinalBreak) {
    ClearFrom(0, Capacity - 1);
    Buffer[0] = LineBreak;
  } else {
    DeleteChars(low, high - low + 1);
  }
  SelStart = SelEnd = -1;
  SetCursorOffset(std::min(low, TextLength() - 1));
  Draw();
  DrawCursor(Focused);
}

void TextEditor::PasteBlock() {
  // Shift+Ins has flipped the Insert state on its way; a paste leaves it as it was.
  bios::SetShiftFlags(static_cast<uint8_t>(bios::ShiftFlags() ^ bios::kInsert));
  TakeHostClipboard();
  if (!Clipboard) {
    DrawCursor(Focused);
    return;
  }
  const int at = CursorOffset();
  for (int k = 0; k + 1 < ClipboardSize; ++k) InsertChar(at + k, Clipboard.data()[k]);
  // What has moved below the last row is dropped. The text ends after the last row's
  // characters; a row that has no LineBreak of its own keeps all of them and gets the break
  // after them.
  if (const int length = RowLength(Rows); length > 0) {
    const int start = RowStart(Rows);
    const bool endsWithBreak = Buffer[start + length - 1] == LineBreak;
    const int cut = endsWithBreak ? start + length - 1 : start + length;
    ClearFrom(cut, Capacity);
    Buffer[cut] = LineBreak;
    ClampSelection();
  }
  Draw();
  DrawCursor(Focused);
}

}  // namespace vx
