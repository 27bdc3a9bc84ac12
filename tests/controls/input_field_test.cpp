/*
 * Drives text input fields inside a dialog with scripted keys and mouse presses, then checks the
 * bound text, the focus and the pixels on screen. A test binds a ShortString to a field, draws the
 * dialog, queues its input and passes the dialog to OwnerSees, and only then looks at the results.
 * The bound string is the shared state: the field pads it or fills in its mask when made, and
 * edits come back through it. Positions in a field and item numbers in a dialog both count from 1.
 * The last test covers a field that belongs to a radio button and takes typing only while that
 * button is chosen.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/dialog_box.h"
#include "controls/input_field.h"
#include "platform/bios/keyboard.h"
#include "tests/ui/toolkit/dialog_screen_test.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"

namespace controls_test {
namespace {

using ui_test::DialogScreenTest;
using ui_test::HintIs;

using vx::DialogBox;
using vx::InputField;
using vx::ShortString;
using vx::StringField;

// Bound texts come back filled with blanks to the field's width, so expected values need the same
// fill. A string longer than width would be cut, since resize works both ways.
std::string Padded(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

// A dialog with OK (default) and Cancel buttons first, then the fields a test adds; the first
// field gets the focus.
class InputFieldTest : public DialogScreenTest {
 protected:
  // The two buttons take item numbers 1 and 2, so the first item a test adds is 3. The focus index
  // is set to 3 before that item exists, and tests that check FocusIndex count on this numbering.
  InputFieldTest() : dialog(60, 60, 420, 260, "Fields", vx::DefaultColors, vx::vfNoSaveUnder) {
    dialog.AddButton(320, 200, 0, 0, "~OK", vx::kbEnter, true, 0);
    dialog.AddButton(220, 200, 0, 0, "~Cancel", vx::kbEsc, false, 0);
    dialog.SetFocusIndex(3);
  }
  static void SetInsertMode(bool on) {
    // Only the insert bit changes; the other shift flags are read first and written back as they
    // were.
    const uint8_t flags = bios::ShiftFlags();
    bios::SetShiftFlags(on ? flags | vx::kInsertFlag : flags & ~vx::kInsertFlag);
  }
  // The field's text as the screen shows it, cursor cell aside.
  std::string Shown(const InputField& field, int foreground) {
    return screen.TextAt(field.CellX(1), field.CellY(), field.FieldLength, foreground);
  }

  // Tests that loop over cases build their own box instead, because focus, cursor position and the
  // replace-on-first-key state would carry over from one case to the next.
  DialogBox dialog;
};

// --- The string field ---------------------------------------------------------------------------

TEST_F(InputFieldTest, StringField_HandsBackTheTextBlankPaddedEvenWhenUntouched) {
  ShortString text = "Hello world";
  StringField* field = dialog.AddStringField(20, 40, text, 21, vx::vfSunken, nullptr);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(text, Padded("Hello world", 21)) << "padded as soon as the field is made";
  dialog.Draw();
  // Tab wraps from the field, the last item, to the OK button, so the untouched text has also been
  // through a loss of focus before it is compared again.
  screen.Key("Tab Enter");
  EXPECT_TRUE(ui_test::HasKey(OwnerSees(dialog), vx::kbEnter));
  EXPECT_EQ(text, Padded("Hello world", 21));
  // A cell is 8 pixels wide and the frame adds one pixel on each side: 21 * 8 + 2 = 170.
  EXPECT_EQ(field->Width, 21 * 8 + 2);
  EXPECT_EQ(field->Height, 12);
}

TEST_F(InputFieldTest, StringField_FirstPrintableKeyReplacesTheContentOtherKeysEditInPlace) {
  struct Case {
    const char* name;
    bool insert;
    const char* keys;
    const char* expected;
  };
  // Any key that moves or edits first ends the replace-all state. Backspace on the first cell
  // changes no text but still counts, so the Del after it removes just the H. In the last case End
  // puts the cursor on cell 12, ten Rights stop at cell 21, and a and b both land there, leaving
  // b.
  const Case cases[] = {
      {"a digit replaces everything", false, "7", "7"},
      {"a blank replaces too", false, "Space x", " x"},
      {"Right first, then overwrite", false, "Right 7", "H7llo world"},
      {"Right first, then insert", true, "Right 7", "H7ello world"},
      {"End, then type", false, "End ! !", "Hello world!!"},
      {"Home after a move", false, "Right Right Home z", "zello world"},
      {"Backspace at the first position does nothing", false, "Backspace Del", "ello world"},
      {"Backspace removes left of the cursor", false, "Right Right Backspace", "Hllo world"},
      {"Ctrl+Y empties", false, "Right 0x2C19 a", "a"},
      {"a character outside the set is ignored", false, "Right { \" ~ q", "Hqllo world"},
      {"insert at the last position replaces the last character", true,
       "End Right Right Right Right Right Right Right Right Right Right a b",
       "Hello world         b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShortString text = "Hello world";
    DialogBox box(60, 60, 420, 260, "Fields", vx::DefaultColors, vx::vfNoSaveUnder);
    box.AddStringField(20, 40, text, 21, vx::vfSunken, nullptr);
    // The mode has to be set before the keys are handled, as it decides whether a typed letter
    // overwrites or shifts the rest.
    SetInsertMode(c.insert);
    box.Draw();
    screen.Key(c.keys);
    OwnerSees(box);
    EXPECT_EQ(text, Padded(c.expected, 21));
  }
}

TEST_F(InputFieldTest, StringField_TakesTheUmlautsAndNotTheSharpS) {
  ShortString text;
  dialog.AddStringField(20, 40, text, 10, vx::vfSunken, nullptr);
  dialog.Draw();
  // Each word has a zero high byte and the code page 437 character in its low byte. Eight keys go
  // into a field of ten cells, so the two missing from the result, 0xE1 and 0x7C, were refused and
  // not lost for want of room.
  screen.Key("0x0081 0x0084 0x008E 0x0094 0x0099 0x009A 0x00E1 0x007C");
  OwnerSees(dialog);
  EXPECT_EQ(text, Padded("\x81\x84\x8E\x94\x99\x9A", 10));
}

TEST_F(InputFieldTest, InputField_ClickPlacesTheCursorAndKeepsTheContent) {
  ShortString text = "Hello world", other;
  StringField* field = dialog.AddStringField(20, 40, text, 21, vx::vfSunken, nullptr);
  dialog.AddStringField(20, 70, other, 21, vx::vfSunken, nullptr);
  // The focus starts on the second field, so the press has to move it back to item 3 as well as
  // place the cursor.
  dialog.SetFocusIndex(4);
  dialog.Draw();
  // Cell 5 of the first field: the press focuses it and, held, places the cursor there.
  const int x = field->CellX(5) + 3;
  screen.Script("move " + std::to_string(x) + " " + std::to_string(field->CellY() + 3) +
                "\npress left\nwait 60\nrelease left");
  screen.Type("X");
  OwnerSees(dialog);
  EXPECT_EQ(dialog.FocusIndex, 3);
  // The X overwrote cell 5, the o of Hello, and the cursor moved on to 6. Had the click left the
  // replace-all state on, the text would be a lone X.
  EXPECT_EQ(field->CursorPos, 6);
  EXPECT_EQ(text, Padded("HellX world", 21));
}

TEST_F(InputFieldTest, InputField_ArrowsUpAndDownMoveTheFocusUnlessTheFlagSaysNo) {
  struct Case {
    const char* name;
    uint32_t flags;
    const char* key;
    uint8_t expectedFocus;
  };
  // The first field is item 3, between the Cancel button (2) and the second field (4), so a move
  // either way shows in the index.
  const Case cases[] = {{"Down is Tab", 0, "Down", 4},
                        {"Up is Shift-Tab", 0, "Up", 2},
                        {"Down stays with vfNoArrowKeys", vx::vfNoArrowKeys, "Down", 3},
                        {"Up stays with vfNoArrowKeys", vx::vfNoArrowKeys, "Up", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShortString a = "a", b = "b";
    DialogBox box(60, 60, 420, 260, "Fields", vx::DefaultColors, vx::vfNoSaveUnder);
    box.AddButton(320, 200, 0, 0, "~OK", vx::kbEnter, true, 0);
    box.AddButton(220, 200, 0, 0, "~Cancel", vx::kbEsc, false, 0);
    box.AddStringField(20, 40, a, 10, c.flags, nullptr);
    box.AddStringField(20, 70, b, 10, 0, nullptr);
    box.SetFocusIndex(3);
    box.Draw();
    screen.Key(c.key);
    OwnerSees(box);
    EXPECT_EQ(box.FocusIndex, c.expectedFocus);
  }
}

TEST_F(InputFieldTest, InputField_CheckMayRewriteTheText) {
  ShortString text = "abc";
  // The check gets the text by reference when Tab leaves the field. Subtracting 32 turns a (97)
  // into A (65), and the padding blanks fall outside the range and stay.
  dialog.AddStringField(20, 40, text, 6, 0, [](ShortString& t, uint16_t) {
    for (char& ch : t) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    return true;
  });
  StringField* field = static_cast<StringField*>(dialog.ItemAt(3));
  dialog.Draw();
  screen.Key("Tab");
  OwnerSees(dialog);
  EXPECT_EQ(text, "ABC   ");
  // Colour 22 is the text colour of a field without the focus, so this also shows that the
  // rewritten text was redrawn after the focus left.
  EXPECT_EQ(Shown(*field, vx::DefaultColors[22]), "ABC   ");
}

TEST_F(InputFieldTest, InputField_MaskWithManyLiteralsKeepsEveryOne) {
  std::string mask;
  for (int i = 0; i < 30; ++i) mask += "9-";  // 30 literals
  ShortString text;
  // The field is built directly because it needs a mask. Each 9 is a place to type in and each
  // dash a literal, which the constructor already writes into the text, giving 60 characters with
  // a dash at index 59.
  InputField* field = dialog.Emplace<InputField>(vx::ikStringField, 70, 100, mask, text,
                                                 dialog.Colors, vx::vfNoSaveUnder, nullptr);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(text.size(), 60u);
  EXPECT_EQ(text[59], '-');
  field->Allowed = vx::NumberFieldChars();
  dialog.Draw();
  std::string keys;
  // Five more digits than the 30 open places, so typing also pushes against the end of the mask,
  // where the final dash must survive.
  for (int i = 0; i < 35; ++i) keys += "1 ";
  screen.Key(keys);
  OwnerSees(dialog);
  std::string expected;
  for (int i = 0; i < 30; ++i) expected += "1-";
  EXPECT_EQ(text, expected) << "typing runs over every literal and none is overwritten";
  screen.Key("Del Home Del");
  OwnerSees(dialog);
  // Del on the first place blanks only that digit. The text does not shift left across the
  // literal, so the next pair still reads 1 and dash.
  EXPECT_EQ(text.substr(0, 4), " -1-");
  EXPECT_EQ(text[59], '-');
}

// --- Drawing ------------------------------------------------------------------------------------

TEST_F(InputFieldTest, InputField_CursorIsAnUnderlineInInsertModeAndABlockInOverwriteMode) {
  for (bool insert : {true, false}) {
    SCOPED_TRACE(insert ? "insert" : "overwrite");
    ShortString text = "Hello";
    DialogBox box(60, 60, 420, 260, "Fields", vx::DefaultColors, vx::vfNoSaveUnder);
    StringField* field = box.AddStringField(20, 40, text, 10, vx::vfSunken, nullptr);
    SetInsertMode(insert);
    box.Draw();
    const int left = field->CellX(1), top = field->CellY();
    // These are the ground and text colours of a focused field. The block cursor swaps them: the
    // cell is filled with the text colour and the letter drawn in the ground colour.
    const uint8_t back = vx::DefaultColors[23], fore = vx::DefaultColors[24];
    if (insert) {
      EXPECT_TRUE(screen.RegionIs(left, top + 8, left + 7, top + 8, fore)) << "underline";
      EXPECT_EQ(screen.TextAt(left, top, 1, fore), "H");
    } else {
      EXPECT_TRUE(screen.RegionIs(left - 1, top + 8, left + 7, top + 8, back)) << "no underline";
      EXPECT_EQ(screen.TextAt(left, top, 1, back), "H") << "the letter cut out of the block";
      // The bottom right pixel of the cell is not part of the H, so it shows the fill of the
      // block.
      EXPECT_EQ(screen.Pixel(left + 7, top + 7), fore);
    }
    EXPECT_EQ(screen.TextAt(field->CellX(2), top, 4, fore), "ello");
    screen.Key("Ins");
    OwnerSees(box);
    EXPECT_EQ(screen.Pixel(left + 3, top + 8), insert ? back : fore) << "Ins switches the cursor";
  }
}

TEST_F(InputFieldTest, InputField_ColoursFollowFocusAndDisabledState) {
  ShortString a = "focused", b = "plain", c = "disabled";
  StringField* focused = dialog.AddStringField(20, 40, a, 12, vx::vfSunken, nullptr);
  dialog.SetLastLabel(20, 28, "~Focused");
  dialog.SetLastHint("Type here");
  StringField* plain = dialog.AddStringField(20, 80, b, 12, vx::vfSunken, nullptr);
  dialog.SetLastLabel(20, 68, "~Plain");
  StringField* disabled =
      dialog.AddStringField(20, 120, c, 12, vx::vfSunken | vx::vfDisabled, nullptr);
  dialog.SetLastLabel(20, 108, "~Disabled");
  dialog.Draw();
  const vx::ColorSet& colors = vx::DefaultColors;
  // Three pixels in from the right edge lies in the last cell, which holds a padding blank, so the
  // pixel shows the ground colour and no part of a letter.
  EXPECT_EQ(screen.Pixel(focused->X + focused->Width - 3, focused->Y + 3), colors[23]);
  // Reading starts at cell 2 because the cursor sits on cell 1 and may draw its letter in another
  // colour.
  EXPECT_EQ(screen.TextAt(focused->CellX(2), focused->CellY(), 6, colors[24]), "ocused");
  EXPECT_EQ(screen.TextAt(focused->LabelX, focused->LabelY, 1, colors[5]), "F");
  EXPECT_EQ(screen.TextAt(focused->LabelX + 8, focused->LabelY, 6, colors[4]), "ocused");
  EXPECT_EQ(screen.Pixel(plain->X + plain->Width - 3, plain->Y + 3), colors[21]);
  EXPECT_EQ(Shown(*plain, colors[22]), Padded("plain", 12));
  EXPECT_EQ(Shown(*disabled, colors[6]), Padded("disabled", 12));
  EXPECT_EQ(screen.TextAt(disabled->LabelX, disabled->LabelY, 8, colors[6]), "Disabled");
  EXPECT_TRUE(HintIs("Type here"));
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "input_fields"));
  // The first Tab goes from item 3 to 4; the second passes over the disabled item 5 and wraps to
  // the OK button, item 1.
  screen.Key("Tab Tab");
  OwnerSees(dialog);
  EXPECT_EQ(dialog.FocusIndex, 1) << "the disabled field is skipped";
}

TEST_F(InputFieldTest, InputField_PlainFieldHasNoFrameAndSitsOnePixelLower) {
  ShortString text = "x";
  StringField* field = dialog.AddStringField(20, 40, text, 5, vx::vfPlain, nullptr);
  EXPECT_EQ(field->Y, 60 + 40 + 1);
  // Without a frame the two extra pixels go away in both directions: 5 * 8 = 40 wide, and 10 high
  // instead of 12.
  EXPECT_EQ(field->Width, 40);
  EXPECT_EQ(field->Height, 10);
}

// --- The radio edit field -----------------------------------------------------------------------

TEST_F(InputFieldTest, RadioEdit_FieldTakesTypingOnlyWhileItsButtonIsSelected) {
  uint8_t choice = 1;
  ShortString pages = "1-3";
  // The group becomes item 3 and so has the focus. The buttons are added right after it because
  // they attach to the last item of the dialog.
  dialog.AddRadioGroup(10, 20, 260, 100, choice, vx::vfSunken);
  dialog.AddRadioButton(15, 30, nullptr, "A~ll Pages", 45, 31, 0);
  vx::RadioButton* edit = dialog.AddRadioEdit(15, 60, nullptr, "Sele~ction:", 45, 60, 130, 60,
                                              pages, 15, nullptr, vx::vfSunken);
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(edit->EditField, nullptr);
  auto& field = static_cast<InputField&>(*edit->EditField);
  EXPECT_TRUE(field.NoArrowKeys);
  EXPECT_EQ(field.X, 60 + 130);
  EXPECT_EQ(pages, Padded("1-3", 15));
  dialog.Draw();
  // The 7 arrives while button 1 is chosen. Down picks button 2, 5 replaces the old text, 9 makes
  // it 59, two Lefts return to cell 1 and x overwrites the 5, giving x9.
  screen.Key("7 Down 5 9 Left Left x");
  OwnerSees(dialog);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(pages, Padded("x9", 15)) << "Left and Right stay in the field; the 7 went nowhere";
  // Up chooses button 1 again, so the 8 has no field to go to, and Down returns to button 2 with
  // the text as it was.
  screen.Key("Up 8 Down");
  OwnerSees(dialog);
  EXPECT_EQ(choice, 2) << "Up and Down reach the group through the field";
  EXPECT_EQ(pages, Padded("x9", 15));
  ShortString other;
  dialog.AddStringField(20, 150, other, 5, 0, nullptr);
  EXPECT_EQ(dialog.AddRadioEdit(15, 90, nullptr, "x", 45, 90, 130, 90, pages, 5, nullptr, 0),
            nullptr)
      << "the last item is no longer a radio group";
}

}  // namespace
}  // namespace controls_test
