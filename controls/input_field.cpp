/*
 * Edits one line of text in fixed cells under a mask, working directly on text_. Keys and clicks
 * come in through HandleEvent, which acts only while the field is focused; the editing steps
 * change text_, let FitText restore length and literals, then redraw. Draw paints no cursor, so
 * DrawCursor has to follow it in a focused field. What the field uses up is cleared from the
 * event, and the rest stays for the dialog. Validate guards both Enter and the loss of focus.
 */
#include "controls/input_field.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/bios/key_words.h"
#include "platform/bios/keyboard.h"

namespace vx {

namespace {

constexpr int kCellWidth = 8;

// The keyboard's Insert lock decides; the BIOS has flipped it by the time Ins reaches a field.
bool InsertMode() { return (bios::ShiftFlags() & kInsertFlag) != 0; }

int16_t FieldWidth(std::size_t cells, uint16_t flags) {
  const int width = kCellWidth * static_cast<int>(cells);
  return static_cast<int16_t>((flags & vfPlain) ? width : width + 2);
}

}  // namespace

CharSet NumberFieldChars() { return CharSet(" +-0123456789"); }

// With vfPlain the box starts one pixel lower and is 10 high instead of 12, so it covers the
// middle rows of the normal one. FitText runs last because it needs FieldLength and Mask.
InputField::InputField(int16_t x, int16_t y, std::string_view mask, ShortString& text,
                       const ColorSet& colors, uint16_t flags, FieldCheck onCheck)
    : DialogControl(x, static_cast<int16_t>((flags & vfPlain) ? y + 1 : y),
                    FieldWidth(std::min(mask.size(), kShortStringMax), flags),
                    (flags & vfPlain) ? 10 : 12, colors[crFieldBack], flags),
      Mask(mask),
      Colors(colors),
      FieldLength(static_cast<uint8_t>(Mask.size())),
      Allowed(TypeableChars),
      NoArrowKeys((flags & vfNoArrowKeys) != 0),
      OnCheck(std::move(onCheck)),
      text_(text) {
  SetLabelColors(Colors);
  FitText();
}

bool InputField::IsLiteral(int pos) const {
  if (pos < 1 || pos > FieldLength) return false;
  return kMaskPlaceholders.find(Mask[static_cast<std::size_t>(pos - 1)]) == std::string_view::npos;
}

// Restores the rule the editing steps rely on: text_ has exactly FieldLength characters, with the
// mask's literals in their places. Longer text is cut and shorter text padded with blanks.
void InputField::FitText() {
  text_.resize(FieldLength, ' ');
  for (int pos = 1; pos <= FieldLength; ++pos) {
    if (IsLiteral(pos))
      text_[static_cast<std::size_t>(pos - 1)] = Mask[static_cast<std::size_t>(pos - 1)];
  }
}

// Looks strictly after the cursor; 0 means no literal follows, so the editable run reaches the
// field's end.
int InputField::NextLiteral() const {
  for (int pos = CursorPos + 1; pos <= FieldLength; ++pos) {
    if (IsLiteral(pos)) return pos;
  }
  return 0;
}

// --- Drawing -----------------------------------------------------------------------------------

uint8_t InputField::BackColor() const {
  return Focused ? Colors[crFocusedFieldBack] : Colors[crFieldBack];
}

uint8_t InputField::TextColor() const {
  if (Disabled) return Colors[crDisabledLabel];
  return Focused ? Colors[crFocusedFieldText] : Colors[crFieldText];
}

void InputField::Draw() {
  // The fill follows the focus, so it is set again before View::Draw paints the box.
  SetFillColor(BackColor());
  View::Draw();
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  UseDefaultFont();
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  graph::SetColor(TextColor());
  graph::OutTextXY(CellX(1), CellY(), text_.substr(0, FieldLength).str());
  RestoreGraphState(saved);
  ShowMouse();
  DrawLabel();
}

// Repaints the whole cell first, which also removes the old cursor. Insert mode shows a line under
// the character, overwrite mode a block with the character in the back colour.
void InputField::DrawCursor(bool on) {
  if (CursorPos < 1 || CursorPos > FieldLength) return;
  const int left = CellX(CursorPos);
  const int top = CellY();
  const uint8_t back = BackColor();
  const uint8_t fore = TextColor();
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  graph::SetFillStyle(graph::SolidFill, back);
  graph::Bar(left - 1, top - 1, left + 7, top + 8);
  uint8_t charColor = fore;
  if (on && InsertMode()) {
    graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
    graph::SetColor(fore);
    graph::Line(left, top + 8, left + 7, top + 8);
  } else if (on) {
    graph::SetFillStyle(graph::SolidFill, fore);
    graph::Bar(left, top, left + 7, top + 7);
    charColor = back;
  }
  if (CursorPos <= text_.size()) {
    UseDefaultFont();
    graph::SetTextJustify(graph::LeftText, graph::TopText);
    graph::SetColor(charColor);
    graph::OutTextXY(left, top, std::string(1, text_[CursorPos - 1u]));
  }
  RestoreGraphState(saved);
  ShowMouse();
}

// --- Cursor and editing steps ------------------------------------------------------------------

void InputField::CursorRight() {
  DrawCursor(false);
  int pos = CursorPos;
  if (pos < static_cast<int>(text_.size())) ++pos;
  if (IsLiteral(pos)) ++pos;
  if (pos > FieldLength) --pos;
  CursorPos = static_cast<uint8_t>(std::max(pos, 1));
  DrawCursor(true);
}

void InputField::CursorLeft() {
  DrawCursor(false);
  int pos = CursorPos;
  if (pos > 1) --pos;
  if (IsLiteral(pos)) --pos;
  CursorPos = static_cast<uint8_t>(std::max(pos, 1));
  DrawCursor(true);
}

void InputField::CursorHome() {
  DrawCursor(false);
  CursorPos = 1;
  DrawCursor(true);
}

void InputField::CursorEnd() {
  DrawCursor(false);
  // One past the last non-blank character, held inside the field: "AB" padded to five cells gives
  // 3, a full field gives 5.
  const int end = static_cast<int>(TrimRight(text_).size()) + 1;
  CursorPos = static_cast<uint8_t>(std::clamp(end, 1, std::max<int>(FieldLength, 1)));
  DrawCursor(true);
}

void InputField::ClearText() {
  text_.clear();
  FitText();
  CursorPos = 1;
  Draw();
  DrawCursor(true);
}

// Closes the gap only up to the next literal, so later groups stay put: "12.34" with a literal at
// 3 and the cursor on 1 becomes "2 .34".
void InputField::DeleteChar() {
  FitText();
  if (CursorPos <= FieldLength) {
    const int next = NextLiteral();
    const int end = next == 0 ? FieldLength + 1 : next;
    text_.erase(CursorPos - 1u, 1);
    text_.insert(static_cast<std::size_t>(end - 2), " ");
    FitText();
  }
  Draw();
  DrawCursor(true);
}

void InputField::Backspace() {
  if (CursorPos <= 1) return;
  CursorLeft();
  DeleteChar();
}

bool InputField::InsertChar(char ch) {
  if (!Allowed.Contains(ch)) return false;
  FitText();
  if (CursorPos > FieldLength) return false;
  const std::size_t at = CursorPos - 1u;
  // Inserting pushes out the character before the next literal: 9 typed at cell 1 of "12.34" gives
  // "91.34". With no literal ahead, FitText cuts the overflow at the field's end.
  if (InsertMode()) {
    const int next = NextLiteral();
    const int end = next == 0 ? FieldLength : next;
    text_.insert(at, std::string_view(&ch, 1));
    if (end < FieldLength) text_.erase(static_cast<std::size_t>(end - 1), 1);
  } else {
    text_[at] = ch;
  }
  // Cutting and putting the literals back also keeps a literal at the very end in place.
  FitText();
  Draw();
  CursorRight();
  return true;
}

void InputField::ShowText(std::string_view s) {
  text_ = s;
  Refresh();
}

void InputField::Refresh() {
  FitText();
  Draw();
  if (Focused) DrawCursor(true);
}

// --- Focus and validation ----------------------------------------------------------------------

bool InputField::RunCheck() {
  if (!OnCheck) return true;
  const ShortString before = text_;
  const bool accepted = OnCheck(text_, kShortStringMax);
  if (text_ != before) Refresh();
  return accepted;
}

bool InputField::Validate() { return RunCheck(); }

bool InputField::SetFocus(bool value) {
  // An invalid text keeps the focus, and nothing of the field's focus state has changed by then.
  if (Focused && !Validate()) return false;
  DialogControl::SetFocus(value);
  CursorPos = 1;
  FirstKeyClears = true;
  Draw();
  DrawCursor(Focused);
  if (Focused) ShowHint(Hint.view());
  return true;
}

// --- Events ------------------------------------------------------------------------------------

void InputField::HandleEvent(Event& e) {
  if (!Focused) return;
  if (e.What == evKeyDown) {
    HandleKey(e);
  } else if (e.IsMouse(mbLeft) && HitTest(e, true)) {
    HandleClick(e);
  }
}

void InputField::HandleKey(Event& e) {
  const char ch = static_cast<char>(e.KeyCode & 0xFF);
  // The first key after gaining focus replaces the old text if it is typeable: 7 typed over "42"
  // leaves "7". Any other first key just ends this state, so later typing edits the text.
  if (FirstKeyClears) {
    FirstKeyClears = false;
    if (Allowed.Contains(ch)) ClearText();
  }
  // Clearing is Ctrl with the key the user's layout prints Y on, wherever that key sits.
  switch (bios::IsCtrlLetter(e.KeyCode, 'y') ? kbCtrlYGerman : e.KeyCode) {
    case kbInsert: DrawCursor(true); break;
    case kbDown:
      // The event is rewritten, not cleared, so the dialog sees Tab and moves the focus; with
      // NoArrowKeys the arrow itself goes on.
      if (!NoArrowKeys) e.KeyCode = kbTab;
      return;
    case kbUp:
      if (!NoArrowKeys) e.KeyCode = kbShiftTab;
      return;
    case kbRight: CursorRight(); break;
    case kbLeft: CursorLeft(); break;
    case kbEnd: CursorEnd(); break;
    case kbHome: CursorHome(); break;
    case kbCtrlYGerman: ClearText(); break;
    case kbDelete: DeleteChar(); break;
    case kbBackspace: Backspace(); break;
    case kbEnter:
      // A valid text lets Enter on to the dialog, which accepts.
      if (!Validate()) ClearEvent(e);
      return;
    default:
      // A key the field does not take goes on to the dialog (a hotkey, Tab, Esc).
      if (InsertChar(ch)) ClearEvent(e);
      return;
  }
  ClearEvent(e);
}

// A click on a literal lands just before it.
void InputField::HandleClick(Event& e) {
  // After a click, typing edits the text instead of replacing it.
  FirstKeyClears = false;
  if (ContainsMouse(e) && FieldLength > 0) {
    DrawCursor(false);
    // Cells are 8 pixels wide: a click 17 pixels from X gives 17 / 8 + 1 = 3.
    const int pos = (e.Where.X - X) / kCellWidth + 1;
    CursorPos = static_cast<uint8_t>(std::clamp(pos, 1, static_cast<int>(FieldLength)));
    // A step right and back moves the cursor off a literal: from a literal at 3 it goes to 4, then
    // 2. The last cell is left out, since CursorRight could not advance there and CursorLeft would
    // lose a cell.
    if (pos < FieldLength) {
      CursorRight();
      CursorLeft();
    }
    DrawCursor(true);
    WaitMouseRelease(mbLeft, e);
  }
  ClearEvent(e);
}

// --- The string field --------------------------------------------------------------------------

StringField::StringField(int16_t x, int16_t y, ShortString& text, uint8_t width,
                         const ColorSet& colors, uint16_t flags, FieldCheck onCheck)
    : InputField(x, y, ShortString(width, ' ').view(), text, colors, flags, std::move(onCheck)) {}

}  // namespace vx
