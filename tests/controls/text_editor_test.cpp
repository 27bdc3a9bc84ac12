/*
 * Key events are fed to a text editor that works directly in a byte buffer owned by the caller,
 * and the buffer is compared byte for byte after the keys. Make lays out the buffer with guard
 * bytes behind it and creates the editor, Press sends one key with given shift flags, and Text,
 * ZerosAfterText and GuardsIntact read the result back. Scenario tables cover typing, motion and
 * deletion; further tests cover selection, both clipboards, drawing and use in a dialog, and a
 * random run closes the file. The BIOS shift flags are global state shared by all of this, so the
 * fixture resets them at the end.
 */
#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "controls/dialog_box.h"
#include "controls/text_editor.h"
#include "platform/bios/key_words.h"
#include "platform/bios/keyboard.h"
#include "platform/display/headless/headless_backend.h"
#include "platform/rt/heap.h"
#include "tests/ui/toolkit/dialog_screen_test.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"

namespace controls_test {
namespace {

using ui_test::BoxShowsSmallText;
using ui_test::DialogScreenTest;
using ui_test::HeldClick;
using ui_test::HintIs;

using vx::TextEditor;

constexpr uint8_t kShift = bios::kLeftShift;
constexpr uint8_t kIns = bios::kInsert;
// It differs from 0, the byte the editor clears with, so a zero written too far is noticed too.
constexpr uint8_t kGuard = 0xA5;
constexpr int kGuardBytes = 64;

// The step through uint8_t stops characters above 0x7F from being sign-extended into the high byte
// of the key code.
constexpr uint16_t Ch(char c) { return static_cast<uint8_t>(c); }

// Texts are written with '|' for the LineBreak.
std::vector<uint8_t> Bytes(std::string_view text) {
  // As '|' is translated, a literal '|' cannot appear in a test text.
  std::vector<uint8_t> bytes;
  for (char c : text) bytes.push_back(c == '|' ? vx::LineBreak : static_cast<uint8_t>(c));
  return bytes;
}

class TextEditorTest : public DialogScreenTest {
 protected:
  // The editor goes first because it points into the buffer. The guard bytes must then be made
  // accessible again before the vector gives its storage back.
  ~TextEditorTest() override {
    bios::SetShiftFlags(0);
    editor.reset();
    if (!buffer.empty()) ASAN_UNPOISON_MEMORY_REGION(buffer.data(), buffer.size());
  }

  // An editor at (100, 100) over a buffer of exactly Capacity + 1 bytes followed by guard bytes.
  TextEditor& Make(uint8_t rows, uint8_t cols, std::string_view text, bool focused = true,
                   uint32_t flags = vx::vfSunken) {
    // One place more than the grid has cells, for the final break: 2 rows of 3 give 7. The buffer
    // needs one further byte for the terminating 0.
    const std::size_t capacity = static_cast<std::size_t>(rows) * cols + 1;
    // Refilling the vector writes over the old guard bytes, so they must be unpoisoned first. The
    // old editor is dropped before the storage it points to can move.
    if (!buffer.empty()) ASAN_UNPOISON_MEMORY_REGION(buffer.data(), buffer.size());
    editor.reset();
    // For 2 rows of 3 this makes 8 zero bytes followed by 64 guard bytes.
    buffer.assign(capacity + 1, 0);
    buffer.resize(capacity + 1 + kGuardBytes, kGuard);
    const std::vector<uint8_t> bytes = Bytes(text);
    // A text that is too long also fills the terminator's place, so the editor's constructor meets
    // a buffer without a terminating 0. With 2 rows of 3, "abcdefghijkl" arrives as "abcdefgh".
    std::copy(bytes.begin(), bytes.begin() + std::min(bytes.size(), capacity + 1), buffer.begin());
    // Under AddressSanitizer any read or write of the guard bytes stops the test at once.
    ASAN_POISON_MEMORY_REGION(buffer.data() + capacity + 1, kGuardBytes);
    // Creating the editor after the guard bytes are poisoned puts its constructor under the same
    // watch as the keys.
    editor =
        std::make_unique<TextEditor>(100, 100, rows, cols, buffer.data(), vx::DefaultColors, flags);
    if (focused) editor->SetFocus(true);
    return *editor;
  }

  // One key with the shift flags given (Insert, Shift) as the keyboard would hold them.
  void Press(uint16_t keyCode, uint8_t flags) {
    // The editor takes the Shift and Insert state from the BIOS flags, not from the key code, so
    // they must be set before the event is handled. They stay set after the call.
    bios::SetShiftFlags(flags);
    vx::Event e;
    vx::MakeKeyEvent(e, keyCode);
    editor->HandleEvent(e);
  }

  // The text as written in the tests, and whether every byte after it up to the end of the
  // caller's Capacity + 1 bytes is 0 and the guard bytes are untouched.
  std::string Text() const {
    // The index is tested before the byte is read, so a text that has lost its terminator ends at
    // Capacity and the loop does not run into the poisoned bytes.
    std::string text;
    for (std::size_t k = 0; k <= editor->Capacity && buffer[k] != 0; ++k) {
      text += buffer[k] == vx::LineBreak ? '|' : static_cast<char>(buffer[k]);
    }
    return text;
  }
  // Reading the guard bytes is itself forbidden while they are poisoned, so they are opened for
  // the comparison and closed again. In a build without AddressSanitizer the macros do nothing,
  // and this comparison is what finds a stray write.
  bool GuardsIntact() const {
    const std::size_t capacity = editor->Capacity;
    ASAN_UNPOISON_MEMORY_REGION(buffer.data() + capacity + 1, kGuardBytes);
    bool intact = true;
    for (std::size_t k = capacity + 1; k < buffer.size(); ++k)
      intact = intact && buffer[k] == kGuard;
    ASAN_POISON_MEMORY_REGION(buffer.data() + capacity + 1, kGuardBytes);
    return intact;
  }
  // Deletions must clear the places they free. After "abc|" in a buffer of Capacity 7 the bytes 4
  // to 7 have to be 0.
  bool ZerosAfterText() const {
    std::size_t k = Text().size();
    for (; k <= editor->Capacity; ++k) {
      if (buffer[k] != 0) return false;
    }
    return true;
  }

  // Cells are 8 by 10 pixels, counted from 1, and start one pixel inside the editor. With the
  // editor at (100, 100), column 2 begins at x 109 and row 2 at y 111.
  int CellX(int col) const { return editor->X + 1 + 8 * (col - 1); }
  int CellY(int row) const { return editor->Y + 1 + 10 * (row - 1); }

  // Declared before the editor, so it is destroyed after it.
  std::vector<uint8_t> buffer;
  std::unique_ptr<TextEditor> editor;
};

// --- Row geometry -----------------------------------------------------------------------------

TEST_F(TextEditorTest, RowGeometry_BreaksAndHardWrapping) {
  struct Case {
    const char* name;
    uint8_t cols;
    const char* text;
    std::vector<int> starts;   // RowStart(1..), ending with the first -1
    std::vector<int> lengths;  // RowLength of the same rows
  };
  // In the first case "abcd" fills row 1, so its break at index 4 has row 2 to itself with length
  // 1. "ef|" follows at 5 with length 3. Index 8 is the terminating 0: it still counts as the
  // start of a row, but of length 0, and the row after that has no start, hence -1.
  const Case cases[] = {
      {"a row of exactly Cols characters and its break take two rows",
       4,
       "abcd|ef|",
       {0, 4, 5, 8, -1},
       {4, 1, 3, 0, 0}},
      {"wrapping without breaks", 3, "abcdefg|", {0, 3, 6, 8, -1}, {3, 3, 2, 0, 0}},
      {"empty lines", 5, "||a|", {0, 1, 2, 4, -1}, {1, 1, 2, 0, 0}},
      {"a single break", 5, "|", {0, 1, -1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextEditor& ed = Make(8, c.cols, c.text);
    // The row without a start is asked for too, and must report length 0.
    for (std::size_t r = 0; r < c.starts.size(); ++r) {
      EXPECT_EQ(ed.RowStart(static_cast<int>(r + 1)), c.starts[r]) << "row " << r + 1;
      EXPECT_EQ(ed.RowLength(static_cast<int>(r + 1)), c.lengths[r]) << "row " << r + 1;
    }
    // Every index of a row maps back to it; the terminating 0 to the row before it.
    for (std::size_t r = 0; r + 1 < c.starts.size(); ++r) {
      for (int k = 0; k < c.lengths[r]; ++k)
        EXPECT_EQ(ed.RowOf(c.starts[r] + k), static_cast<int>(r + 1));
    }
    // For the text "|" the length is 1 and row 2 starts at 1, yet index 1 belongs to row 1. A
    // cursor left on the terminator thus stays on a row that has text.
    const int length = ed.TextLength();
    EXPECT_EQ(ed.RowOf(length), ed.RowOf(length - 1));
  }
}

TEST_F(TextEditorTest, Construction_EndsTheTextWithOneBreakAndStartsAtTheTopLeft) {
  struct Case {
    const char* text;
    const char* after;
  };
  // A text that already ends in a break does not get a second one, while an empty text becomes a
  // single break.
  const Case cases[] = {{"", "|"},
                        {"abc", "abc|"},
                        {"abc|", "abc|"},
                        {"a|b", "a|b|"},
                        // Longer than Capacity (7): cut to it, then the break takes the last place.
                        {"abcdefghijkl", "abcdef|"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextEditor& ed = Make(2, 3, c.text);
    EXPECT_EQ(Text(), c.after);
    EXPECT_TRUE(GuardsIntact());
    EXPECT_EQ(ed.Row, 1);
    EXPECT_EQ(ed.Col, 1);
    EXPECT_EQ(ed.Offset, 0);
    EXPECT_FALSE(ed.HasSelection());
    // Three columns of 8 pixels and two rows of 10.
    EXPECT_EQ(ed.Width, 24);
    EXPECT_EQ(ed.Height, 20);
  }
}

// --- Keys, with the buffer's bytes after every step ----------------------------------------------

struct Step {
  // The steps of a scenario share one editor, so each step starts from the text and cursor the
  // step before it left behind.
  uint16_t key;
  uint8_t flags;
  const char* text;  // the whole text after the step
  int offset;        // the cursor index after it
};

struct Scenario {
  const char* name;
  uint8_t rows, cols;
  const char* start;
  std::vector<Step> steps;
  // Beeps expected over the whole scenario. The default of 0 means that a scenario without a
  // number also demands silence.
  int beeps = 0;
};

class TextEditorKeys : public TextEditorTest {
 protected:
  void Run(const Scenario& s) {
    SCOPED_TRACE(s.name);
    TextEditor& ed = Make(s.rows, s.cols, s.start);
    // The screen's count runs on through the test, so the difference is what belongs to this
    // scenario.
    const int beepsBefore = screen.Beeps();
    int n = 0;
    for (const Step& step : s.steps) {
      SCOPED_TRACE("step " + std::to_string(++n));
      Press(step.key, step.flags);
      EXPECT_EQ(Text(), step.text);
      EXPECT_EQ(ed.Offset, step.offset);
      // Checked after each key, so the step named in the trace is the one that did the damage.
      EXPECT_TRUE(ZerosAfterText());
      EXPECT_TRUE(GuardsIntact());
    }
    EXPECT_EQ(screen.Beeps() - beepsBefore, s.beeps);
  }
};

// The character typed is the low byte of the key code: 0x1A81 types 0x81. 0x1E01 has a control
// code there and 0x0322 a quote, and neither is accepted.
TEST_F(TextEditorKeys, TypingInsertsOrOverwritesAsTheInsertStateSays) {
  // In the last-cell scenario the rows are "abc" and "de|", and End puts the cursor on the break
  // at 5. Typing x inserts before the break, giving 7 characters, which is Capacity. The cursor
  // would now belong in a third row that does not exist, so it stays at 5 and y overwrites x. In
  // insert mode z then shifts y to the last place and pushes the break out.
  const Scenario scenarios[] = {
      {"insert, then overwrite",
       3,
       5,
       "abc|",
       {{Ch('x'), kIns, "xabc|", 1}, {Ch('y'), 0, "xybc|", 2}, {Ch('z'), 0, "xyzc|", 3}}},
      {"overwrite over a break inserts before it",
       3,
       5,
       "ab|cd|",
       {{vx::kbEnd, 0, "ab|cd|", 2}, {Ch('x'), 0, "abx|cd|", 3}, {Ch('y'), 0, "abxy|cd|", 4}}},
      {"the last cell of the last row keeps the cursor",
       2,
       3,
       "abcde|",
       {{vx::kbDown, 0, "abcde|", 3},
        {vx::kbEnd, 0, "abcde|", 5},
        {Ch('x'), 0, "abcdex|", 5},
        {Ch('y'), 0, "abcdey|", 5},
        {Ch('z'), kIns, "abcdezy", 5}}},  // a full text: the final break makes room
      {"typing wraps to the next row",
       2,
       3,
       "ab|",
       {{Ch('1'), 0, "1b|", 1},
        {Ch('2'), 0, "12|", 2},
        {Ch('3'), 0, "123|", 3},
        {Ch('4'), 0, "1234|", 4}}},
      // Capacity 7: the eighth character pushes the last one out, the final break first.
      {"a full buffer loses its last character",
       2,
       3,
       "abcdef|",
       {{Ch('x'), kIns, "xabcdef", 1}, {Ch('y'), kIns, "xyabcde", 2}}},
      {"umlauts and graphic characters are typed, control keys are not",
       2,
       5,
       "|",
       {{0x1A81, kIns, "\x81|", 1},
        {0x00B0, kIns, "\x81\xB0|", 2},
        {0x1E01, kIns, "\x81\xB0|", 2},
        {0x0322, kIns, "\x81\xB0|", 2}}},
  };
  for (const Scenario& s : scenarios) Run(s);
}

TEST_F(TextEditorKeys, MotionsStayOnRowsThatHaveText) {
  // With 6 columns the rows of the first scenario start at 0, 6, 7 and 10. Down from column 6
  // lands on the lone break at 6, and the column becomes 1; it is not remembered, so the next Down
  // goes to 7 and not to the end of "xy|". From the break at 9, column 3, Down is cut back to
  // column 2 of "z|", index 11. The row after it has no text and is not entered.
  const Scenario scenarios[] = {
      // Rows "abcdef", "|", "xy|", "z|" and the empty row after the final break.
      {"up and down keep the column within the row",
       5,
       6,
       "abcdef|xy|z|",
       {{vx::kbEnd, 0, "abcdef|xy|z|", 5},
        {vx::kbDown, 0, "abcdef|xy|z|", 6},
        {vx::kbDown, 0, "abcdef|xy|z|", 7},
        {vx::kbEnd, 0, "abcdef|xy|z|", 9},
        {vx::kbDown, 0, "abcdef|xy|z|", 11},
        {vx::kbDown, 0, "abcdef|xy|z|", 11},
        {vx::kbUp, 0, "abcdef|xy|z|", 8}}},
      {"right and left cross rows",
       3,
       4,
       "ab|cd|",
       {{vx::kbRight, 0, "ab|cd|", 1},
        {vx::kbRight, 0, "ab|cd|", 2},
        {vx::kbRight, 0, "ab|cd|", 3},
        {vx::kbLeft, 0, "ab|cd|", 2},
        {vx::kbLeft, 0, "ab|cd|", 1},
        {vx::kbLeft, 0, "ab|cd|", 0},
        {vx::kbLeft, 0, "ab|cd|", 0}}},
      {"start and end of text",
       3,
       4,
       "ab|cd|",
       {{vx::kbPgDn, 0, "ab|cd|", 5},
        {vx::kbCtrlHome, 0, "ab|cd|", 0},
        {vx::kbCtrlEnd, 0, "ab|cd|", 5},
        {vx::kbPgUp, 0, "ab|cd|", 0},
        {vx::kbCtrlPgDn, 0, "ab|cd|", 5},
        {vx::kbCtrlPgUp, 0, "ab|cd|", 0}}},
      {"the end of a text with hidden rows is the end of the last visible row",
       2,
       5,
       "a|b|c|",
       {{vx::kbPgDn, 0, "a|b|c|", 3}}},
      {"words",
       3,
       20,
       "one, two  three|x|",
       {{vx::kbCtrlRight, 0, "one, two  three|x|", 5},
        {vx::kbCtrlRight, 0, "one, two  three|x|", 10},
        {vx::kbCtrlRight, 0, "one, two  three|x|", 16},
        {vx::kbCtrlRight, 0, "one, two  three|x|", 17},
        {vx::kbCtrlLeft, 0, "one, two  three|x|", 16},
        {vx::kbCtrlLeft, 0, "one, two  three|x|", 10},
        {vx::kbCtrlLeft, 0, "one, two  three|x|", 5},
        {vx::kbCtrlLeft, 0, "one, two  three|x|", 0}}},
  };
  for (const Scenario& s : scenarios) Run(s);
}

TEST_F(TextEditorKeys, DeletionsKeepTheFinalBreak) {
  // At column 1 Backspace removes whatever precedes the cursor: the break in "ab|cd|", but the c
  // at index 2 in "abcde|" with 3 columns, where the row is merely wrapped. Shift+Del without a
  // selection clears from the cursor up to the break and leaves the break itself. Beeps are
  // expected just for Del at the final break and Backspace at the very start; Enter refused on the
  // last row is silent.
  const Scenario scenarios[] = {
      {"Del and Backspace",
       3,
       5,
       "abc|de|",
       {{vx::kbDelete, 0, "bc|de|", 0},
        {vx::kbEnd, 0, "bc|de|", 2},
        {vx::kbDelete, 0, "bcde|", 2},
        {vx::kbBackspace, 0, "bde|", 1}}},
      {"Backspace at column 1 joins the lines",
       3,
       5,
       "ab|cd|",
       {{vx::kbDown, 0, "ab|cd|", 3}, {vx::kbBackspace, 0, "abcd|", 2}}},
      {"Backspace at column 1 of a wrapped row deletes the row above's last character",
       3,
       3,
       "abcde|",
       {{vx::kbDown, 0, "abcde|", 3}, {vx::kbBackspace, 0, "abde|", 2}}},
      {"Del at the final break and Backspace at 1/1 beep",
       3,
       5,
       "ab|",
       {{vx::kbEnd, 0, "ab|", 2},
        {vx::kbDelete, 0, "ab|", 2},
        {vx::kbHome, 0, "ab|", 0},
        {vx::kbBackspace, 0, "ab|", 0}},
       2},
      {"Ctrl+Y removes the row with its break",
       3,
       5,
       "ab|cd|ef|",
       {{vx::kbDown, 0, "ab|cd|ef|", 3},
        {vx::kbCtrlY, 0, "ab|ef|", 3},
        {vx::kbCtrlY, 0, "ab|", 3},
        // The cursor is left on the terminating 0: typing there inserts, even in overwrite mode.
        {Ch('z'), 0, "ab|z", 4}}},
      {"word deletions",
       3,
       20,
       "one two three|",
       {{vx::kbCtrlRight, 0, "one two three|", 4},
        {bios::kbCtrlDel, 0, "one three|", 4},
        {vx::kbCtrlBackspace, 0, "three|", 0},
        {vx::kbCtrlRight, 0, "three|", 5},
        {bios::kbShiftDel, 0, "three|", 5},
        {vx::kbHome, 0, "three|", 0},
        {bios::kbShiftDel, 0, "|", 0}}},
      {"Enter splits the line, not on the last row",
       2,
       5,
       "abcd|",
       {{vx::kbRight, 0, "abcd|", 1},
        {vx::kbEnter, 0, "a|bcd|", 2},
        {vx::kbEnter, 0, "a|bcd|", 2}}},
  };
  for (const Scenario& s : scenarios) Run(s);
}

// --- Selection and clipboard ---------------------------------------------------------------------

TEST_F(TextEditorTest, ShiftMotionsSelectFromTheAnchorAndEmptyOnReturn) {
  // Both ends of a selection belong to it, so a single selected character has equal ends.
  TextEditor& ed = Make(3, 20, "0123456789|");
  for (int k = 0; k < 5; ++k) Press(vx::kbRight, 0);
  struct Expect {
    uint16_t key;
    int low, high;  // -1: no selection
  };
  // The cursor starts at 5. Three steps right select 5 to 7, and going back shrinks this to 5
  // alone and then to nothing. The next step left takes character 4, on the other side of the
  // anchor.
  const Expect steps[] = {{vx::kbRight, 5, 5}, {vx::kbRight, 5, 6}, {vx::kbRight, 5, 7},
                          {vx::kbLeft, 5, 6},  {vx::kbLeft, 5, 5},  {vx::kbLeft, -1, -1},
                          {vx::kbLeft, 4, 4},  {vx::kbLeft, 3, 4}};
  int n = 0;
  for (const Expect& step : steps) {
    SCOPED_TRACE("Shift step " + std::to_string(++n));
    Press(step.key, kShift);
    if (step.low < 0) {
      EXPECT_FALSE(ed.HasSelection());
    } else {
      // A selection made leftwards may have its start above its end, so the two are sorted before
      // comparing.
      EXPECT_EQ(std::min(ed.SelStart, ed.SelEnd), step.low);
      EXPECT_EQ(std::max(ed.SelStart, ed.SelEnd), step.high);
    }
  }
  // Unshifted motions and typing leave the selection on the same characters.
  Press(vx::kbHome, 0);
  // The x goes in at index 0, in front of the selection, so 3 to 4 becomes 4 to 5.
  Press(Ch('x'), kIns);
  EXPECT_EQ(Text(), "x0123456789|");
  EXPECT_EQ(std::min(ed.SelStart, ed.SelEnd), 4);
  EXPECT_EQ(std::max(ed.SelStart, ed.SelEnd), 5);
}

TEST_F(TextEditorTest, CopyCutAndPaste) {
  TextEditor& ed = Make(3, 10, "hello world|");
  Press(vx::kbCtrlRight, 0);                               // on "world"
  for (int k = 0; k < 5; ++k) Press(vx::kbRight, kShift);  // "world" selected
  Press(bios::kbCtrlIns, 0);
  // Five characters and a terminating 0, which the string built on the next line relies on.
  EXPECT_EQ(ed.ClipboardSize, 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ed.Clipboard.data())), "world");
  EXPECT_EQ(Text(), "hello world|");
  Press(vx::kbPgUp, 0);
  Press(bios::kbShiftIns, kShift | kIns);  // Shift+Ins has flipped Insert on its way: put back
  EXPECT_EQ(Text(), "worldhello world|");
  // The cursor stays in front of the pasted text instead of moving behind it.
  EXPECT_EQ(ed.Offset, 0);
  EXPECT_EQ(bios::ShiftFlags() & kIns, 0);
  // The selection moved with its characters; cutting removes them and puts the cursor there.
  EXPECT_EQ(std::min(ed.SelStart, ed.SelEnd), 11);
  Press(bios::kbShiftDel, kShift);
  EXPECT_EQ(Text(), "worldhello |");
  EXPECT_FALSE(ed.HasSelection());
  EXPECT_EQ(ed.Offset, 11);
  EXPECT_TRUE(ZerosAfterText());
}

TEST_F(TextEditorTest, CuttingAllButTheFinalBreakLeavesOneBreak) {
  for (const char* text : {"abc|", "abc|de|"}) {
    SCOPED_TRACE(text);
    TextEditor& ed = Make(3, 10, text);
    Press(vx::kbPgDn, 0);
    // The cursor begins on the final break, and the first step left selects the character before
    // it. The break therefore stays outside the selection.
    Press(vx::kbLeft, kShift);  // back from the final break: everything before it
    while (ed.Offset > 0) Press(vx::kbLeft, kShift);
    Press(vx::kbDelete, kShift);
    EXPECT_EQ(Text(), "|");
    EXPECT_TRUE(ZerosAfterText());
    EXPECT_EQ(ed.Offset, 0);
    // The clipboard counts its terminating 0 where the text counts its final break, so both come
    // to 4 for "abc|" and to 7 for "abc|de|".
    EXPECT_EQ(ed.ClipboardSize, static_cast<int>(std::string(text).size()));
  }
}

TEST_F(TextEditorTest, PasteDropsWhatFallsBelowTheLastRow) {
  struct Case {
    const char* name;
    const char* text;
    const char* after;
  };
  // Two rows of four; "xy" is copied from the start of the first row and pasted there again.
  const Case cases[] = {
      {"last row ends with a break", "xyab|cd|", "xyxyab|"},
      {"last row is wrapped: its characters stay, the break follows them", "xyabcdef", "xyxyabcd|"},
      {"nothing falls below", "xy|", "xyxy|"},
  };
  // In the first case the paste gives the rows "xyxy", "ab|" and "cd|", and the third is dropped.
  // In the second it gives "xyxy", "abcd" and "ef|": the row "ef|" goes, and since "abcd" has no
  // break of its own one is added, which fills the 9 places of Capacity exactly.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextEditor& ed = Make(2, 4, c.text);
    Press(vx::kbRight, kShift);
    Press(vx::kbRight, kShift);
    Press(bios::kbCtrlIns, 0);
    // Home without Shift moves the cursor back to the paste position and leaves the selection
    // alone.
    Press(vx::kbHome, 0);
    Press(bios::kbShiftIns, kShift);
    EXPECT_EQ(Text(), c.after);
    EXPECT_TRUE(ZerosAfterText());
    EXPECT_TRUE(GuardsIntact());
    EXPECT_EQ(ed.Offset, 0);
  }
}

TEST_F(TextEditorTest, CopyAndCutWithoutASelectionOrMemory) {
  TextEditor& ed = Make(3, 10, "one two|");
  Press(bios::kbCtrlIns, 0);
  Press(bios::kbShiftIns, 0);
  // Copying with nothing selected does not even allocate a clipboard, and pasting then changes
  // nothing.
  EXPECT_FALSE(ed.Clipboard);
  EXPECT_EQ(Text(), "one two|");
  // A cut whose copy finds no memory removes nothing.
  Press(vx::kbRight, kShift);
  Press(vx::kbRight, kShift);
  // The blocks are kept until the test ends; releasing them sooner would give the editor its
  // memory back.
  std::vector<rt::HeapBlock> hogs;
  // One block cannot be larger than kMaxHeapBlock, so the heap is used up in pieces until MaxAvail
  // reports less than 8.
  while (rt::MaxAvail() >= 8) {
    hogs.push_back(rt::HeapBlock::Allocate(
        std::min<std::size_t>(static_cast<std::size_t>(rt::MaxAvail()), rt::kMaxHeapBlock)));
  }
  const int beeps = screen.Beeps();
  Press(bios::kbShiftDel, kShift);
  EXPECT_EQ(Text(), "one two|");
  EXPECT_FALSE(ed.Clipboard);
  // The failed copy is announced with a single beep.
  EXPECT_EQ(screen.Beeps(), beeps + 1);
}

// --- The host's clipboard -----------------------------------------------------------------------
// The headless backend's clipboard stands for the user's other programs.

std::string HostClipboard(const ui_test::ScreenHarness& screen) {
  std::string utf8;
  screen.Backend().GetClipboardText(utf8);
  return utf8;
}

TEST_F(TextEditorTest, CopyAndCutPutTheBlockOnTheHostClipboardAsUtf8) {
  // "Grüße|äöüÄÖÜ|" in code page 437.
  Make(3, 10,
       "Gr\x81\xE1"
       "e|\x84\x94\x81\x8E\x99\x9A|");
  // Twelve steps cover the five letters, the break and the six umlauts, and stop in front of the
  // final break. The break inside the block reaches the host as a newline.
  for (int k = 0; k < 12; ++k) Press(vx::kbRight, kShift);
  Press(bios::kbCtrlIns, 0);
  EXPECT_EQ(HostClipboard(screen), "Grüße\näöüÄÖÜ");
  Press(vx::kbPgUp, 0);
  for (int k = 0; k < 3; ++k) Press(vx::kbRight, 0);
  Press(vx::kbRight, kShift);  // the ß
  Press(bios::kbShiftDel, kShift);
  // The literal is split because the e after \x81 would otherwise be read as another hex digit.
  EXPECT_EQ(Text(),
            "Gr\x81"
            "e|\x84\x94\x81\x8E\x99\x9A|");
  EXPECT_EQ(HostClipboard(screen), "ß");
}

TEST_F(TextEditorTest, ATextCopiedElsewhereIsPastedAsTheEditorHoldsIt) {
  struct Case {
    const char* name;
    const char* host;
    uint8_t rows, cols;
    const char* pasted;  // into an empty text, with '|' for the LineBreak
  };
  // The pair \r\n makes one break, as do \n and \r on their own.
  const Case cases[] = {
      {"umlauts and every kind of newline", "Grüße\r\nÄÖÜ\näöü\rß", 4, 10,
       "Gr\x81\xE1"
       "e|\x8E\x99\x9A|\x84\x94\x81|\xE1|"},
      // A tab is a space; control codes are dropped; what code page 437 lacks (€) and what the
      // keyboard cannot type (", é) arrive as '?'.
      {"what the editor cannot hold",
       "a\tb\x01\x1B"
       "c\"é€",
       2, 10, "a bc???|"},
      // No more than the editor holds (Capacity: 2 x 3 + 1) is kept.
      {"longer than the editor", "abcdefghijkl", 2, 3, "abcdef|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextEditor& ed = Make(c.rows, c.cols, "|");
    // The text is set after the editor exists, as if another program had copied it in the
    // meantime.
    screen.Backend().SetClipboardText(c.host);
    Press(bios::kbShiftIns, kShift | kIns);
    EXPECT_EQ(Text(), c.pasted);
    EXPECT_TRUE(ZerosAfterText());
    // The size includes the terminating 0, hence one more than Capacity.
    EXPECT_LE(ed.ClipboardSize, ed.Capacity + 1);
  }
}

TEST_F(TextEditorTest, AnUnchangedHostTextLeavesTheEditorsClipboardInUse) {
  // The quotes cannot be typed, so a text taken back from the host would show '?' for them.
  TextEditor& ed = Make(3, 10, "say \"hi\"|");
  // Four steps skip "say " and the next four select the word together with its quotes.
  for (int k = 0; k < 4; ++k) Press(vx::kbRight, 0);
  for (int k = 0; k < 4; ++k) Press(vx::kbRight, kShift);
  Press(bios::kbCtrlIns, 0);
  EXPECT_EQ(HostClipboard(screen), "\"hi\"");
  Press(vx::kbPgUp, 0);
  Press(bios::kbShiftIns, kShift | kIns);
  // A text taken from the host would have come out as "?hi?", so the quotes prove that the editor
  // used its own copy.
  EXPECT_EQ(Text(), "\"hi\"say \"hi\"|");
  // A text the user copies elsewhere afterwards is noticed all the same.
  screen.Backend().SetClipboardText("xy");
  Press(vx::kbPgUp, 0);
  Press(bios::kbShiftIns, kShift | kIns);
  EXPECT_EQ(Text(), "xy\"hi\"say \"hi\"|");
  // Two characters and the terminator: the host's text has replaced the block copied before.
  EXPECT_EQ(ed.ClipboardSize, 3);
}

// --- The screen ----------------------------------------------------------------------------------

TEST_F(TextEditorTest, StripShowsPositionOffsetAndClipboardSize) {
  TextEditor& ed = Make(3, 20, "abc|defgh|", true);
  ed.SetShowStatus(true);
  ed.Draw();
  // The status strip starts directly below the text area, at y 130 for three rows.
  const int top = ed.Y + ed.Height;
  EXPECT_TRUE(BoxShowsSmallText(ed.X + 1, top + 2, 35, 9, ed.X + 2, top, "1/1", vx::psNone));
  // The offset is counted from 0, while row and column are counted from 1.
  EXPECT_TRUE(BoxShowsSmallText(ed.X + 55, top + 2, 50, 9, ed.X + 56, top, "0", vx::psNone));
  Press(vx::kbDown, 0);
  Press(vx::kbRight, kShift);
  Press(vx::kbRight, kShift);
  // Down goes to index 4, the start of "defgh|", and two steps right lead to column 3 and offset
  // 6.
  EXPECT_TRUE(BoxShowsSmallText(ed.X + 1, top + 2, 35, 9, ed.X + 2, top, "2/3", vx::psNone));
  EXPECT_TRUE(BoxShowsSmallText(ed.X + 55, top + 2, 50, 9, ed.X + 56, top, "6", vx::psNone));
  Press(bios::kbCtrlIns, 0);  // the clipboard's box overlaps the offset's
  // The size shown includes the terminating 0, so two copied characters read as 3.
  EXPECT_TRUE(BoxShowsSmallText(ed.X + 95, top + 2, 55, 9, ed.X + 96, top, "Buf 3", vx::psNone));
}

TEST_F(TextEditorTest, TextLeavesOutControlCharactersAndTheSelectionShowsOnlyWhileFocused) {
  TextEditor& ed = Make(3, 20,
                        "ab\x02"
                        "c\x13"
                        "d\x19"
                        "e|xyz|");
  const uint8_t text = vx::DefaultColors[22];
  EXPECT_EQ(screen.TextAt(CellX(1), CellY(1), 1, vx::DefaultColors[23]), "a")
      << "under the block cursor";
  // The three control characters keep their cells but are drawn as blanks, so the columns of the
  // letters still match the buffer. Column 1 is checked apart because the cursor changes its
  // colour.
  EXPECT_EQ(screen.TextAt(CellX(2), CellY(1), 7, text), "b c d e");
  EXPECT_EQ(screen.TextAt(CellX(1), CellY(2), 3, text), "xyz");
  Press(vx::kbRight, kShift);
  Press(vx::kbRight, kShift);  // "ab" selected, the cursor on the control character
  const uint8_t highlight = vx::DefaultColors[25];
  const uint8_t focusedBack = vx::DefaultColors[23];
  // This line of the cell lies below the letters and shows the background, where the highlight can
  // be seen.
  EXPECT_EQ(screen.Pixel(CellX(1), CellY(1) + 8), highlight);
  EXPECT_EQ(screen.Pixel(CellX(4), CellY(1) + 8), focusedBack);
  ed.SetFocus(false);
  EXPECT_EQ(screen.Pixel(CellX(1), CellY(1) + 8), vx::DefaultColors[21]);
  // Without the focus there is no cursor either, so the whole row can be read in the plain text
  // colour.
  EXPECT_EQ(screen.TextAt(CellX(1), CellY(1), 8, text), "ab c d e");
  ed.SetFocus(true);
  // The selection was merely hidden while the focus was away, not dropped.
  EXPECT_EQ(screen.Pixel(CellX(1), CellY(1) + 8), highlight);
}

TEST_F(TextEditorTest, CursorIsABlockInOverwriteModeAndAnUnderlineInInsertMode) {
  for (uint8_t flags : {uint8_t{0}, kIns}) {
    SCOPED_TRACE(flags == 0 ? "overwrite" : "insert");
    // Set before the editor is made, so its first drawing already uses the right cursor form.
    bios::SetShiftFlags(flags);
    Make(3, 20, "abc|");
    Press(vx::kbRight, flags);
    const int x = CellX(2);
    const int y = CellY(1);
    const uint8_t ink = vx::DefaultColors[22];
    const uint8_t back = vx::DefaultColors[23];
    if (flags == 0) {
      EXPECT_EQ(screen.TextAt(x, y, 1, back), "b") << "the character in the background colour";
      // The block reaches one pixel beyond the character at the top and left, and this is where
      // the two forms differ.
      EXPECT_EQ(screen.Pixel(x - 1, y - 1), ink);
    } else {
      EXPECT_EQ(screen.TextAt(x, y, 1, ink), "b");
      // The underline starts one pixel left of the cell's text and runs below the character.
      EXPECT_TRUE(screen.RegionIs(x - 1, y + 8, x + 7, y + 8, ink));
      EXPECT_EQ(screen.Pixel(x - 1, y - 1), back);
    }
    EXPECT_EQ(screen.Pixel(CellX(1), y + 8), back) << "the cell left behind is plain";
  }
  // Ins (the BIOS has flipped the state) redraws the cursor in its new form.
  bios::SetShiftFlags(0);
  Make(3, 20, "abc|");
  Press(vx::kbInsert, kIns);
  EXPECT_EQ(screen.TextAt(CellX(1), CellY(1), 1, vx::DefaultColors[22]), "a");
  EXPECT_TRUE(screen.RegionIs(CellX(1) - 1, CellY(1) + 8, CellX(1) + 7, CellY(1) + 8,
                              vx::DefaultColors[22]));
}

TEST_F(TextEditorTest, EnterAndDeletionsRedrawEveryRowBelow) {
  Make(4, 10, "ab|cd|");
  const uint8_t ink = vx::DefaultColors[22];
  Press(vx::kbEnter, 0);
  EXPECT_EQ(Text(), "|ab|cd|");
  EXPECT_EQ(screen.TextAt(CellX(2), CellY(2), 1, ink), "b");  // "a" is under the cursor
  EXPECT_EQ(screen.TextAt(CellX(1), CellY(3), 2, ink), "cd");
  Press(vx::kbCtrlY, 0);  // row 2, now "ab|"
  EXPECT_EQ(Text(), "|cd|");
  EXPECT_EQ(screen.TextAt(CellX(1), CellY(2), 1, vx::DefaultColors[23]), "c")
      << "under the block cursor";
  EXPECT_EQ(screen.TextAt(CellX(2), CellY(2), 1, ink), "d");
  // Row 3 showed "cd" before the deletion, and it would still be there if the now empty row were
  // not painted.
  EXPECT_EQ(screen.TextAt(CellX(1), CellY(3), 2, ink), "  ");
}

// --- In a dialog ---------------------------------------------------------------------------------

TEST_F(TextEditorTest, InADialogTheEditorTakesEnterAndLetsTabAndHotkeysThrough) {
  // Capacity is 2 * 10 + 1, and one more byte holds the terminating 0. The vector is declared
  // before the dialog because the editor writes into it.
  std::vector<uint8_t> text(2 * 10 + 2, 0);
  vx::DialogBox dialog(100, 100, 300, 150, "Edit", vx::DefaultColors, vx::vfNoSaveUnder);
  dialog.AddButton(20, 110, 0, 0, "O~K", vx::kbEnter, true, 0);
  TextEditor* ed = dialog.AddTextEditor(20, 40, 2, 10, text.data(), vx::vfSunken);
  ASSERT_NE(ed, nullptr);
  // The caller passed vfSunken alone, so the dialog added vfNoSaveUnder itself.
  EXPECT_TRUE(ed->HasFlags(vx::vfNoSaveUnder | vx::vfSunken));
  EXPECT_EQ(dialog.KindAt(2), vx::ikTextEditor);
  dialog.SetLastLabel(20, 30, "~Notes");
  dialog.SetLastHint("Write something");
  dialog.Draw();
  EXPECT_EQ(dialog.FocusIndex, 1);
  // A click on the label focuses the editor; typing and Enter stay in it.
  // The end-of-input key of OwnerSees would be typed into the editor; F2 is left to the owner.
  const auto ownerSees = [&] {
    // F2 is queued behind the input under test. When it comes back as 0x3C00, everything before it
    // has been handled, and the keys collected are those the editor left to the owner.
    screen.Key("F2");
    std::vector<vx::Event> seen;
    for (vx::Event e = NextKey(dialog); !e.IsKey(0x3C00); e = NextKey(dialog)) seen.push_back(e);
    return seen;
  };
  // The label is at (120, 130) on the screen, so this click hits its text.
  screen.Script(HeldClick(125, 132));
  screen.Type("hi");
  screen.Key("Enter");
  std::vector<vx::Event> seen = ownerSees();
  EXPECT_EQ(dialog.FocusIndex, 2);
  EXPECT_TRUE(HintIs("Write something"));
  // The button also answers to Enter, so the owner would have seen the key if the editor had not
  // taken it.
  EXPECT_FALSE(ui_test::HasKey(seen, vx::kbEnter));
  EXPECT_EQ(text[0], 'h');
  EXPECT_EQ(text[1], 'i');
  EXPECT_EQ(text[2], vx::LineBreak);
  // A click in the grid places the cursor on a row with text.
  screen.Script(HeldClick(ed->X + 8 * 5 + 3, ed->Y + 3));
  ownerSees();
  EXPECT_EQ(ed->Row, 1);
  EXPECT_EQ(ed->Col, 3);
  // Shift held on the real keyboard selects; Shift+Ins pastes and leaves the Insert state as
  // it was, though the keyboard flipped it for the keystroke.
  screen.Key("Shift+Left Shift+Left Ctrl+Ins End Shift+Ins");
  ownerSees();
  EXPECT_EQ(ed->ClipboardSize, 3);
  EXPECT_EQ(std::string(text.begin(), text.begin() + 5), "hihi\xFF");
  EXPECT_EQ(bios::ShiftFlags() & kIns, 0);
  // The editor has the focus but does not consume the hotkey, so the button turns it into its
  // Enter key.
  screen.Key("Alt+K");
  EXPECT_TRUE(NextKey(dialog).IsKey(vx::kbEnter));
}

// --- Safety: whatever the keys, nothing is written past the caller's Capacity + 1 bytes ----------

TEST_F(TextEditorTest, RandomKeysNeverWritePastTheBufferNorLoseTheTerminator) {
  // 0x00FF is typed as a character with the same byte as LineBreak, which lets breaks enter the
  // text by a way other than Enter.
  const uint16_t keys[] = {vx::kbInsert,     vx::kbDown,
                           vx::kbUp,         vx::kbRight,
                           vx::kbLeft,       vx::kbEnd,
                           vx::kbHome,       vx::kbPgDn,
                           vx::kbPgUp,       vx::kbCtrlEnd,
                           vx::kbCtrlHome,   vx::kbCtrlRight,
                           vx::kbCtrlLeft,   vx::kbCtrlY,
                           vx::kbDelete,     vx::kbBackspace,
                           vx::kbEnter,      bios::kbCtrlIns,
                           bios::kbCtrlDel,  bios::kbShiftDel,
                           bios::kbShiftIns, vx::kbCtrlBackspace,
                           Ch('a'),          Ch(' '),
                           Ch('.'),          0x00FF,
                           0x00B2,           vx::kbTab};
  struct Size {
    uint8_t rows, cols;
    bool full;
    int steps;
  };
  // The largest grid holds 65025 characters, past what 16-bit indices reach.
  const Size sizes[] = {{1, 1, false, 4000},   {1, 4, true, 4000}, {2, 3, false, 4000},
                        {3, 5, true, 4000},    {4, 7, true, 4000}, {20, 60, true, 4000},
                        {255, 255, true, 1000}};
  // The fixed seed replays the same keys on the next run, so the step number in a failure message
  // can be found again.
  std::mt19937 random(20261224);
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.rows) + " x " + std::to_string(size.cols));
    std::string start;
    if (size.full) {
      // This fills the text up to Capacity with a break at every seventh place, so the run starts
      // with no room left.
      for (int k = 0; k < size.rows * size.cols + 1; ++k)
        start += k % 7 == 6 ? '|' : static_cast<char>('a' + k % 26);
    }
    TextEditor& ed = Make(size.rows, size.cols, start);
    for (int step = 0; step < size.steps; ++step) {
      const uint16_t key = keys[random() % std::size(keys)];
      const uint8_t flags =
          static_cast<uint8_t>((random() % 2 ? kShift : 0) | (random() % 2 ? kIns : 0));
      // Text, cursor and selection carry over from key to key; the checks below must hold after
      // any of them and stop the test at the first that fails.
      Press(key, flags);
      ASSERT_TRUE(GuardsIntact()) << "step " << step << " key " << key;
      // A length of at most Capacity leaves the last byte for the terminating 0.
      ASSERT_LE(ed.TextLength(), ed.Capacity) << "step " << step;
      // Equality is allowed, as Ctrl+Y on the last line can leave the cursor on the terminating 0.
      ASSERT_LE(ed.Offset, ed.TextLength());
      ASSERT_GE(ed.Row, 1);
      ASSERT_LE(ed.Row, ed.Rows);
      ASSERT_GE(ed.Col, 1);
      ASSERT_LE(ed.Col, ed.Cols);
      if (ed.HasSelection()) {
        // The ends are part of the selection, so the larger one must be a real character and not
        // the terminator.
        ASSERT_LT(std::max(ed.SelStart, ed.SelEnd), ed.TextLength());
      }
    }
  }
}

}  // namespace
}  // namespace controls_test
