#pragma once
// One-line text entry of fixed width, edited through a mask: every mask position is either a
// placeholder (blank, "#", "9", "X"), where the user types, or a literal that stands in the text
// and that the cursor steps over ("99.99.99" keeps its dots). The text always holds exactly one
// character per mask position.
//
// Insert or overwrite is not the field's own state but the keyboard's Insert lock, the one the
// status bar shows as Ins/Ovr, so every field and the editor agree. The first printable key
// after the field takes the focus replaces the whole content; a click or a cursor key first
// keeps it for editing in place.
//
// The text is checked when Enter is pressed in the field and when the field is asked to give up
// the focus; a text that does not pass shows a short red note and keeps the focus there.
//
// StringField edits the caller's string itself (blank-padded to the width at once); the typed
// fields (integer, real, date, time) edit a text of their own and store into the caller's
// variable when it passes.
#include <cstdint>
#include <functional>
#include <string_view>

#include "base/short_string.h"
#include "base/strings.h"
#include "controls/dialog_control.h"
#include "controls/typeable_chars.h"
#include "gfx/color_set.h"

namespace vx {

// The caller's own test of a field's text, run last when the field validates; it may rewrite
// the text. maxLength is the most the text may hold. An empty function accepts everything.
using FieldCheck = std::function<bool(ShortString& text, uint16_t maxLength)>;

// Mask characters where the user types; every other mask character is a literal.
inline constexpr std::string_view kMaskPlaceholders = " #9X";
// Ctrl+Y as a German keyboard delivers it (Y and Z change places): empties the field. The field
// takes every layout's Ctrl+Y for it (bios::IsCtrlLetter).
inline constexpr uint16_t kbCtrlYGerman = 0x2C19;

// What a number, date or time field takes: the blank, the signs and the digits.
CharSet NumberFieldChars();

class InputField : public DialogControl {
 public:
  // text must outlive the field; it is blank-padded or cut to the mask's length and the mask's
  // literals are written into it at once. flags: the low 16 bits of the view flag set;
  // vfPlain gives a field without a frame, one pixel lower.
  InputField(int16_t x, int16_t y, std::string_view mask, ShortString& text, const ColorSet& colors,
             uint16_t flags, FieldCheck onCheck);

  // Frame, text and label; the cursor is drawn apart from this (DrawCursor).
  void Draw() override;
  // Giving up the focus (or taking it again) first validates the text when the field has the
  // focus: false, and nothing changed, when it does not pass. Otherwise the cursor goes to the
  // first position and the next printable key replaces the content.
  bool SetFocus(bool value) override;
  bool DecidesOnLeave() const override { return true; }
  // Editing keys, Enter (consumed while the text does not pass), Up and Down as Shift-Tab and
  // Tab (unless vfNoArrowKeys), printable keys; a click places the cursor. Only while focused.
  void HandleEvent(Event& e) override;

  // Removes the character under the cursor; the rest of its segment (up to the next literal)
  // moves one cell left and the segment ends with a blank.
  virtual void DeleteChar();
  // Types ch at the cursor, inserting (the segment's last character drops out) or overwriting
  // as the Insert lock says, and moves the cursor on. False when the field does not take ch.
  virtual bool InsertChar(char ch);
  // Whether the text is acceptable; typed fields store into the caller's variable here. When
  // false the user has already been told why.
  virtual bool Validate();

  // The cursor cell: an underline in insert mode, a filled block in overwrite mode; off
  // restores the plain cell.
  void DrawCursor(bool on);
  void CursorRight();
  void CursorLeft();
  void CursorHome();
  // Just after the last non-blank character.
  void CursorEnd();
  void Backspace();
  // Blanks with the literals in place, cursor at the first position.
  void ClearText();
  // Whether mask position pos (from 1) is a literal.
  bool IsLiteral(int pos) const;
  // Where position pos (from 1) is drawn.
  int16_t CellX(int pos) const { return static_cast<int16_t>(X + 2 + 8 * (pos - 1)); }
  int16_t CellY() const { return static_cast<int16_t>(Y + 2); }

  // The edited text: the caller's string, or a typed field's own text.
  ShortString& Text() { return text_; }
  const ShortString& Text() const { return text_; }

  // Makes s the text (cut or blank-padded to the field, literals in place) and shows it, with
  // the cursor when the field has the focus.
  void ShowText(std::string_view s);
  // The same for a text changed from outside the editing steps (by a list choosing an entry).
  void Refresh();

  // Literals are read from the mask wherever they are needed, so a mask may hold any number.
  ShortString Mask;
  ColorSet Colors;
  uint8_t CursorPos = 1;  // from 1
  uint8_t FieldLength;    // the mask's length: cells of the field
  CharSet Allowed;        // what InsertChar takes
  bool FirstKeyClears = true;
  bool NoArrowKeys;
  FieldCheck OnCheck;

 protected:
  // The caller's check, true when there is none. A text the check rewrote is shown again.
  bool RunCheck();
  // Pads or cuts the text to the field's length and puts the literals back: the shape every
  // editing step relies on, whatever the caller or a check did to the string meanwhile.
  void FitText();

 private:
  void HandleKey(Event& e);
  void HandleClick(Event& e);
  // The first literal after the cursor, 0 when there is none.
  int NextLiteral() const;
  uint8_t BackColor() const;
  uint8_t TextColor() const;

  ShortString& text_;
};

// A field for any text of at most width characters: a blank mask over the caller's string,
// which is blank-padded to width as soon as the field is made and then edited in place.
class StringField : public InputField {
 public:
  StringField(int16_t x, int16_t y, ShortString& text, uint8_t width, const ColorSet& colors,
              uint16_t flags, FieldCheck onCheck);
};

}  // namespace vx
