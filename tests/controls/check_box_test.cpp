/*
 * Drives a check box inside a dialog and compares the caller's bool, the mark on the screen and
 * the dialog's focus index. A test builds the dialog, queues keys or mouse steps on the screen,
 * then lets OwnerSees run the dialog until that input is used up; expectations come after that
 * call. The box writes to the caller's bool, so the bool is declared before the dialog and
 * outlives it.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/check_box.h"
#include "controls/dialog_box.h"
#include "tests/ui/toolkit/dialog_screen_test.h"

namespace controls_test {
namespace {

using ui_test::DialogScreenTest;
using ui_test::HeldClick;
using ui_test::RefusingField;

using vx::CheckBox;
using vx::DialogBox;

class CheckBoxTest : public DialogScreenTest {
 protected:
  // A check box at (130, 140) with its label "~Some stuff" at (150, 141); a button before it.
  CheckBox* AddBox(DialogBox& dialog, bool& value, uint32_t flags = 0) {
    // The button becomes item 1 and the box item 2; the focus numbers below depend on this order.
    dialog.AddButton(20, 100, 0, 0, "O~K", vx::kbEnter, true, 0);
    CheckBox* box = dialog.AddCheckBox(30, 40, value, flags);
    dialog.SetLastLabel(50, 41, "~Some stuff");
    return box;
  }
  bool ShowsMark(const CheckBox& box) {
    return screen.TextAt(box.X + 2, box.Y + 1, 1, vx::DefaultColors[8]) == "x";
  }
};

TEST_F(CheckBoxTest, CheckBox_IsATenPixelSunkenSquareShowingTheValue) {
  for (bool value : {false, true}) {
    DialogBox dialog(100, 100, 300, 150, "Check", vx::DefaultColors, vx::vfNoSaveUnder);
    CheckBox* box = AddBox(dialog, value);
    dialog.Draw();
    EXPECT_EQ(box->Width, 10);
    EXPECT_EQ(box->Height, 10);
    EXPECT_TRUE(box->HasFlags(vx::vfSunken));
    EXPECT_EQ(ShowsMark(*box), value);
    // Reading starts after the hotkey letter: the label begins at x 150 and a character is 8
    // pixels wide, so 158.
    EXPECT_EQ(screen.TextAt(158, 141, 9, vx::DefaultColors[3]), "ome stuff");
  }
}

TEST_F(CheckBoxTest, CheckBox_SpaceClickAndHotkeyToggleTheCallersValue) {
  struct Case {
    const char* name;
    const char* script;
    bool startFocused;
  };
  const Case cases[] = {
      {"Space", "key Space", true},
      {"click on the box", "move 135 145\npress left\nwait 30\nrelease left", true},
      {"click on the label", "move 180 144\npress left\nwait 30\nrelease left", true},
      {"click while another control is focused", "move 135 145\npress left\nwait 60\nrelease left",
       false},
      {"hotkey", "key Alt+S", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool value = false;
    DialogBox dialog(100, 100, 300, 150, "Check", vx::DefaultColors, vx::vfNoSaveUnder);
    CheckBox* box = AddBox(dialog, value);
    // Index 1 is the button, so in those cases the input has to reach a box without the focus.
    dialog.SetFocusIndex(c.startFocused ? 2 : 1);
    dialog.Draw();
    screen.Script(c.script);
    OwnerSees(dialog);
    // The value starts false, so a second toggle from the same input would turn it back and fail
    // here.
    EXPECT_TRUE(value) << "toggled exactly once";
    EXPECT_TRUE(ShowsMark(*box));
    EXPECT_EQ(dialog.FocusIndex, 2);
  }
}

TEST_F(CheckBoxTest, CheckBox_ArrowsMoveTheFocusEvenWithNoArrowKeys) {
  bool value = false;
  DialogBox dialog(100, 100, 300, 150, "Check", vx::DefaultColors, vx::vfNoSaveUnder);
  AddBox(dialog, value, vx::vfNoArrowKeys);
  dialog.SetFocusIndex(2);
  dialog.Draw();
  // With two items the focus wraps: Down goes from 2 past the end to 1, and Left goes from 1 back
  // to 2.
  screen.Key("Down");
  OwnerSees(dialog);
  EXPECT_EQ(dialog.FocusIndex, 1);
  screen.Key("Left");
  OwnerSees(dialog);
  EXPECT_EQ(dialog.FocusIndex, 2);
  EXPECT_FALSE(value);
}

TEST_F(CheckBoxTest, CheckBox_HotkeyTogglesWhileAnInvalidFieldKeepsTheFocus) {
  bool value = false;
  bool fieldValid = false;
  DialogBox dialog(100, 100, 300, 150, "Check", vx::DefaultColors, vx::vfNoSaveUnder);
  // Emplace takes screen coordinates, while AddCheckBox adds the dialog's (100, 100) to its own.
  dialog.Emplace<RefusingField>(vx::ikStringField, 120, 120, fieldValid);
  CheckBox* box = dialog.AddCheckBox(30, 40, value, 0);
  dialog.SetLastLabel(50, 41, "~Some stuff");
  dialog.Draw();
  screen.Key("Alt+S");
  OwnerSees(dialog);
  EXPECT_TRUE(value);
  EXPECT_TRUE(ShowsMark(*box));
  EXPECT_EQ(dialog.FocusIndex, 1) << "the field keeps the focus";
}

TEST_F(CheckBoxTest, CheckBox_DisabledBoxIgnoresEverything) {
  bool value = false;
  DialogBox dialog(100, 100, 300, 150, "Check", vx::DefaultColors, vx::vfNoSaveUnder);
  CheckBox* box = AddBox(dialog, value, vx::vfDisabled);
  dialog.Draw();
  // Tab finds no other enabled control and stays on the button, so Space never reaches the box.
  screen.Script("key Alt+S\n" + HeldClick(135, 145) + "\nkey Tab\nkey Space");
  OwnerSees(dialog);
  EXPECT_FALSE(value);
  EXPECT_EQ(dialog.FocusIndex, 1);
  EXPECT_EQ(screen.TextAt(box->LabelX, box->LabelY, 10, vx::DefaultColors[6]), "Some stuff");
}

}  // namespace
}  // namespace controls_test
