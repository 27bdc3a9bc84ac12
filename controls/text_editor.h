#pragma once
// The multi-line text control: a fixed grid of Rows x Cols character cells of 8 x 10 pixels over
// a zero-terminated text that belongs to the caller and is edited in place. Character 255
// (LineBreak) ends a line and belongs to the row it ends; a row also ends after Cols characters
// (hard wrapping, no word wrap). The grid never scrolls: text pushed below the last row stays in
// the buffer, unseen, until an edit brings it back up or a paste cuts it off.
//
//   uint8_t text[20 * 60 + 2] = {};         // at least Capacity + 1 bytes
//   dialog.AddTextEditor(20, 40, 20, 60, text, vfSunken);
//
// Typing inserts or overwrites as the keyboard's own Insert state says (the status bar shows the
// same bit); the editor keeps no mode of its own. Shift with a motion selects; Ctrl+Ins copies,
// Shift+Del cuts and Shift+Ins pastes through a clipboard the editor owns, which it shares with the
// host's other programs (a copy goes onto the host's clipboard too). The editor keeps at
// most Capacity characters and writes nothing beyond the first Capacity + 1 bytes of the buffer.
#include <cstddef>
#include <cstdint>

#include "base/short_string.h"
#include "base/strings.h"
#include "controls/dialog_control.h"
#include "gfx/color_set.h"
#include "platform/rt/heap.h"

namespace vx {

inline constexpr uint8_t LineBreak = 255;

// Characters typed with Alt and the keypad that the editor takes besides TypeableChars.
inline constexpr CharSet GraphicChars = [] {
  CharSet set;
  for (int c = 176; c <= 254; ++c) set.Add(static_cast<char>(c));
  return set;
}();

// Where Ctrl+Left and Ctrl+Right stop.
inline constexpr CharSet WordSeparators = [] {
  CharSet set(" !,.?");
  set.Add(static_cast<char>(LineBreak));
  return set;
}();

// Cell size of the grid in pixels.
inline constexpr int kEditorCellWidth = 8;
inline constexpr int kEditorCellHeight = 10;

// Key codes the editor reacts to beyond those of views/event.h.
inline constexpr uint16_t kbCtrlEnd = 0x7500;
inline constexpr uint16_t kbCtrlPgDn = 0x7600;
inline constexpr uint16_t kbCtrlHome = 0x7700;
inline constexpr uint16_t kbCtrlPgUp = 0x8400;
inline constexpr uint16_t kbCtrlRight = 0x7400;
inline constexpr uint16_t kbCtrlLeft = 0x7300;
// Ctrl+Y as a German keyboard gives it (the scan code of the key that has Y there); the editor
// takes every layout's Ctrl+Y for it (bios::IsCtrlLetter).
inline constexpr uint16_t kbCtrlY = 0x2C19;
inline constexpr uint16_t kbCtrlBackspace = 0x0E7F;

// Directions of the latest cursor motion.
inline constexpr uint8_t kForward = 1;
inline constexpr uint8_t kBackward = 2;

class TextEditor : public DialogControl {
 public:
  // buffer must outlive the editor and hold at least rows x cols + 2 bytes. A text longer than
  // Capacity is cut to it, and the text is made to end with a LineBreak (an empty one becomes a
  // single LineBreak). Rows or cols of 0 count as 1. View colour colors[crDialogFill], labels
  // colors[crLabel..crDisabledLabel].
  TextEditor(int16_t x, int16_t y, uint8_t rows, uint8_t cols, uint8_t* buffer,
             const ColorSet& colors, uint32_t flags);
  ~TextEditor() override = default;

  // Frame, every row, the label, and the position strip when it is switched on.
  void Draw() override;
  // Redraws with the background of the new state (the selection shows only while focused) and
  // the cursor; the hint when focused.
  bool SetFocus(bool value) override;
  // Keys of the key map and typeable characters are consumed; other keys (Tab, Esc, F1 ...) are
  // left for the dialog. A left press on the editor or its label is consumed; inside the grid it
  // places the cursor.
  void HandleEvent(Event& e) override;
  // Does not redraw.
  void SetShowStatus(bool value) { ShowStatus = value; }

  // --- Row geometry over the text (rows from 1, indices from 0) ---------------------------------
  // Where row r begins; -1 when the text has no such row. The row after a final LineBreak (or
  // after a last row of exactly Cols characters) begins at the terminating 0 and is empty.
  int RowStart(int row) const;
  // Characters of row r, its LineBreak counted; 0 for an empty or missing row.
  int RowLength(int row) const;
  // The row that shows index i, at least 1; the terminating 0 counts to the row before it.
  int RowOf(int index) const;
  int TextLength() const;
  // Offset from Row and Col, which are first brought into the text and the grid.
  uint16_t CursorOffset();
  // The cursor onto index i; an index below the last visible row puts it on that row's last
  // character, since the editor does not scroll.
  void SetCursorOffset(int index);

  // --- Editing -----------------------------------------------------------------------------------
  // The selected characters into the clipboard, the old one given up, and onto the host's
  // clipboard; nothing without a selection, and no clipboard when the heap has no room.
  void CopyBlock();
  // Copies and removes the selection; a selection of everything but the final LineBreak leaves a
  // single LineBreak. Nothing is removed when the copy found no memory (a beep says so). Without
  // a selection, deletes the word right of the cursor.
  void CutBlock();
  // Inserts the clipboard before the cursor and drops whatever that pushes below the last row;
  // a text copied in another program of the host since the editor last copied or pasted becomes
  // the clipboard first. Flips the Insert state back, undoing the flip of the Shift+Ins keystroke.
  void PasteBlock();
  // Appends a LineBreak unless the text ends with one.
  void EnsureFinalBreak();
  bool HasSelection() const { return SelStart >= 0 && SelEnd >= 0; }
  // Whether index i is selected.
  bool InSelection(int index) const;

  uint8_t Rows;
  uint8_t Cols;
  uint8_t* Buffer;
  ColorSet Colors;
  uint16_t Capacity;  // Rows x Cols + 1: the longest text kept
  int16_t Row = 1;
  uint8_t Col = 1;
  uint16_t Offset = 0;
  ShortString RowText;  // the characters of the row being drawn, as shown
  bool Selecting = false;
  uint8_t LastDirection = 0;
  uint8_t AnchorDirection = 0;
  // The selected indices run from the smaller to the larger end, both included; -1 in either
  // means there is no selection. 32 bits: the largest grid holds more than 32767 characters.
  int32_t SelStart = -1;
  int32_t SelEnd = -1;
  rt::HeapBlock Clipboard;  // the last copied or cut text with its 0 byte; empty when none
  uint16_t ClipboardSize = 0;
  bool ShowStatus = false;

 private:
  // --- Keys
  bool HandleKey(uint16_t keyCode);
  void HandleMouse(Event& e);
  void TypeChar(uint8_t ch);
  void AdvanceAfterTyping();
  void NewLine();
  void DeleteChar();
  void DeleteLeft();
  void DeleteRow();
  void DeleteWordRight();
  void DeleteWordLeft();
  // A cursor motion with its part in the Shift selection.
  template <class Move>
  void Motion(uint8_t direction, Move move);
  // Start or end of text: the cursor moves, the selection is left as it is.
  void JumpTo(int index);
  void MoveUp();
  void MoveDown();
  void MoveRight();
  void MoveLeft();
  void MoveEnd();
  void WordRight();
  void WordLeft();

  // --- Text
  // Rows ending before index limit, at most wanted; next is the index after the last one.
  int CountRowEnds(int limit, int wanted, int& next) const;
  // Characters of the row that begins at start (0 for -1).
  int RowLengthFrom(int start) const;
  void InsertChar(int index, uint8_t ch);
  void DeleteChars(int index, int count);
  void AdjustSelection(int index, bool inserted);
  // Drops or shortens a selection that reaches past the text.
  void ClampSelection();
  // Zeros from the terminating 0 up to index last.
  void ClearFrom(int index, int last);
  void ClearTail();

  // --- Clipboard
  // length characters from text as the clipboard, the old one given up; false without memory.
  bool Keep(const uint8_t* text, std::size_t length);
  // A text the user copied elsewhere on the host since, as the clipboard.
  void TakeHostClipboard();
  bool InsertMode() const;
  bool ShiftHeld() const;

  // --- Selection
  void TrackShift();
  // The selection between the anchor and index p after a motion from index before.
  void SelectTo(int before, int p);
  int AnchorIndex() const;
  // Redraws the rows showing any index from `from` to `to`.
  void DrawRange(int from, int to);

  // --- Drawing
  uint8_t Background() const;
  void DrawRows(int from, int to);
  void DrawRow(int row, int start, int length);
  void HighlightRow(int row, int start, int length);
  void DrawCursor(bool on);
  void DrawStatus();

  int anchor_ = 0;  // where the selection being extended began, while it is empty
};

}  // namespace vx
