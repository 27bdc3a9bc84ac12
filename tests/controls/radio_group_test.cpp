/*
 * Dialogs with a radio group are built, keys and mouse scripts are queued on a simulated screen,
 * and OwnerSees then lets the dialog consume them before anything is checked. The group writes its
 * choice as a 1-based number through a reference to the caller's variable, so the tests compare
 * that variable with the buttons' state and with drawn pixels. Items are numbered from 1 in the
 * order they are added, and label, hint, button and edit field calls refer to what was added last,
 * which makes the building order matter. The second half gives a button an edit field and checks
 * which keys reach it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/dialog_box.h"
#include "controls/radio_group.h"
#include "tests/ui/toolkit/dialog_screen_test.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"

namespace controls_test {
namespace {

using ui_test::DialogScreenTest;
using ui_test::HeldClick;
using ui_test::HintIs;

using vx::DialogBox;
using vx::RadioButton;
using vx::RadioGroup;

// Four buttons as the controls demo lays them out: knobs at x 15, labels at x 45, 15 rows apart.
class RadioGroupTest : public DialogScreenTest {
 protected:
  // The OK button becomes item 1 and the group item 2, which is why the tests focus and expect
  // index 2. The group keeps writing to `selected`, so the variable must outlive the dialog.
  RadioGroup* AddGroup(DialogBox& dialog, uint8_t& selected, uint32_t disabledMask = 0,
                       uint32_t groupFlags = vx::vfSunken) {
    dialog.AddButton(220, 100, 0, 0, "O~K", vx::kbEnter, true, 0);
    RadioGroup* group = dialog.AddRadioGroup(10, 60, 180, 75, selected, groupFlags);
    // The label must be set before the first radio button is added, while the group itself is
    // still the last thing added; later calls would refer to a button.
    dialog.SetLastLabel(10, 50, "RadioGrup");
    const char* labels[] = {"~First Value", "~Second Value", "~Third Values", "F~ourth Values"};
    for (int i = 0; i < 4; ++i) {
      // The rows come to 70, 85, 100 and 115, relative to the dialog.
      const auto y = static_cast<int16_t>(70 + 15 * i);
      const uint32_t flags = (disabledMask >> i) & 1 ? vx::vfDisabled : 0;
      // The index is captured by value, so button 3 still reports 3 after the loop has ended.
      dialog.AddRadioButton(
          15, y, [this, i] { actions.push_back(i + 1); }, labels[i], 45,
          static_cast<int16_t>(y + 1), flags);
      dialog.SetLastHint("Hint " + std::to_string(i + 1));
    }
    return group;
  }
  // X and Y are screen coordinates. In a dialog at (100, 100) the third button is at (115, 200),
  // so the pixel read is (120, 205), the same point the tests click for its knob.
  bool ShowsDot(const RadioButton& button) {
    return screen.Pixel(button.X + 5, button.Y + 5) == graph::Black;
  }

  // Numbers of the buttons whose actions ran, in order. It belongs to the fixture and keeps
  // growing until a test clears it.
  std::vector<int> actions;
};

TEST_F(RadioGroupTest, RadioGroup_ArrowsWrapAndSkipDisabledButtons) {
  struct Case {
    const char* name;
    uint8_t start;
    uint32_t disabledMask;  // bit i: button i + 1
    const char* key;
    uint8_t expected;
  };
  // In the case with mask 0b0001, Down from 4 wraps to 1, passes over it because it is disabled,
  // and stops at 2. Mask 0b1101 leaves just button 2 enabled, so the search ends where it began.
  const Case cases[] = {{"Down from the last wraps", 4, 0, "Down", 1},
                        {"Right is Down", 2, 0, "Right", 3},
                        {"Up from the first wraps", 1, 0, "Up", 4},
                        {"Left is Up", 3, 0, "Left", 2},
                        {"a disabled button is skipped", 1, 0b0010, "Down", 3},
                        {"skipped across the wrap", 4, 0b0001, "Down", 2},
                        {"none other enabled", 2, 0b1101, "Up", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t selected = c.start;
    DialogBox dialog(100, 100, 300, 180, "Radio", vx::DefaultColors, vx::vfNoSaveUnder);
    RadioGroup* group = AddGroup(dialog, selected, c.disabledMask);
    // Without this the focus would start on the OK button and the arrow would not reach the group.
    dialog.SetFocusIndex(2);
    dialog.Draw();
    screen.Key(c.key);
    OwnerSees(dialog);
    EXPECT_EQ(selected, c.expected);
    // All four buttons are checked, so an old selection or a dot that was not erased fails as well
    // as a missing new one.
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(group->ButtonAt(i)->Selected, i == c.expected) << "button " << i;
      EXPECT_EQ(ShowsDot(*group->ButtonAt(i)), i == c.expected) << "button " << i;
    }
    EXPECT_EQ(dialog.FocusIndex, 2) << "the arrows stay inside the group";
  }
}

TEST_F(RadioGroupTest, RadioGroup_ClickOnAButtonOrItsLabelSelectsIt) {
  struct Case {
    const char* name;
    int x, y;
    uint8_t expected;
  };
  // The fourth label starts at (145, 216) on the screen, so (160, 220) falls on its text. The
  // group covers x 110 to 290 and y 160 to 235; (250, 230) lies inside it but on no button, so the
  // group gets the focus and the choice stays 1.
  const Case cases[] = {{"knob of the third", 120, 205, 3},
                        {"label of the fourth", 160, 220, 4},
                        {"empty part of the group", 250, 230, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t selected = 1;
    DialogBox dialog(100, 100, 300, 180, "Radio", vx::DefaultColors, vx::vfNoSaveUnder);
    AddGroup(dialog, selected);
    dialog.Draw();
    // Held long enough for the first cycle to focus the group and the next to select.
    screen.Script("move " + std::to_string(c.x) + " " + std::to_string(c.y) +
                  "\npress left\nwait 60\nrelease left");
    OwnerSees(dialog);
    EXPECT_EQ(selected, c.expected);
    EXPECT_EQ(dialog.FocusIndex, 2);
  }
}

TEST_F(RadioGroupTest, RadioGroup_FocusAndHintFollowTheSelectedButton) {
  uint8_t selected = 2;
  DialogBox dialog(100, 100, 300, 180, "Radio", vx::DefaultColors, vx::vfNoSaveUnder);
  RadioGroup* group = AddGroup(dialog, selected);
  dialog.SetFocusIndex(2);
  dialog.Draw();
  RadioButton& second = *group->ButtonAt(2);
  EXPECT_TRUE(HintIs("Hint 2"));
  // The first letter is the hotkey and is skipped by moving 8 pixels, one character, to the right.
  // Colour 4 marks the focused label here and colour 3 the unfocused one.
  EXPECT_EQ(screen.TextAt(second.LabelX + 8, second.LabelY, 5, vx::DefaultColors[4]), "econd");
  EXPECT_EQ(screen.TextAt(group->LabelX, group->LabelY, 9, vx::DefaultColors[3]), "RadioGrup")
      << "the group's own label stays as it is";
  screen.Key("Down");
  OwnerSees(dialog);
  EXPECT_TRUE(HintIs("Hint 3"));
  EXPECT_EQ(screen.TextAt(second.LabelX + 8, second.LabelY, 5, vx::DefaultColors[3]), "econd");
  screen.Key("Tab");
  OwnerSees(dialog);
  const RadioButton& third = *group->ButtonAt(3);
  EXPECT_EQ(screen.TextAt(third.LabelX + 8, third.LabelY, 5, vx::DefaultColors[3]), "hird ")
      << "leaving the group unfocuses the selected label";
  EXPECT_TRUE(ShowsDot(third)) << "the selection stays";
}

// The hotkey is the letter after the tilde: "F~ourth Values" answers to O, while "O~K" answers to
// K, so the two do not collide. The focus starts on the button and must follow the selection to
// the group.
TEST_F(RadioGroupTest, RadioGroup_HotkeySelectsAndMovesTheFocus) {
  uint8_t selected = 1;
  DialogBox dialog(100, 100, 300, 180, "Radio", vx::DefaultColors, vx::vfNoSaveUnder);
  AddGroup(dialog, selected);
  dialog.Draw();
  screen.Key("Alt+O");
  OwnerSees(dialog);
  EXPECT_EQ(selected, 4);
  EXPECT_EQ(dialog.FocusIndex, 2);
}

TEST_F(RadioGroupTest, RadioGroup_ActionRunsAtEveryDrawOfTheSelectedButton) {
  uint8_t selected = 2;
  DialogBox dialog(100, 100, 300, 180, "Radio", vx::DefaultColors, vx::vfNoSaveUnder);
  AddGroup(dialog, selected);
  dialog.SetFocusIndex(2);
  dialog.Draw();
  // Comparing the whole vector also proves that the action ran once and that no other button's
  // action ran.
  EXPECT_EQ(actions, std::vector<int>{2}) << "the first draw runs the selected button's action";
  actions.clear();
  screen.Key("Down");
  OwnerSees(dialog);
  EXPECT_EQ(actions, std::vector<int>{3}) << "selecting draws the new button";
  actions.clear();
  // Moving the dialog redraws it, so the action of button 3 runs again although the selection did
  // not change.
  dialog.MoveBy(5, 5);
  EXPECT_EQ(actions, std::vector<int>{3});
}

TEST_F(RadioGroupTest, RadioGroup_DisabledGroupDisablesItsButtonsAndHotkeys) {
  uint8_t selected = 1;
  DialogBox dialog(100, 100, 300, 180, "Radio", vx::DefaultColors, vx::vfNoSaveUnder);
  // Passing flags replaces the helper's default, so vfSunken has to be repeated.
  RadioGroup* group = AddGroup(dialog, selected, 0, vx::vfSunken | vx::vfDisabled);
  dialog.Draw();
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(group->ButtonAt(i)->Disabled);
  EXPECT_FALSE(ShowsDot(*group->ButtonAt(1))) << "a disabled button shows no dot";
  // The script tries the third button's hotkey, a click on its knob, and Tab followed by Down.
  // With the group disabled, Tab finds no other item to go to and the focus stays on item 1.
  screen.Script("key Alt+T\n" + HeldClick(120, 205) + "\nkey Tab\nkey Down");
  OwnerSees(dialog);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(dialog.FocusIndex, 1);
}

TEST_F(RadioGroupTest, RadioGroup_IndexNamingNoButtonSelectsNoneUntilAnArrow) {
  for (uint8_t start : {uint8_t{0}, uint8_t{9}}) {
    SCOPED_TRACE(int(start));
    // The Down of the first round leaves a 1 in the list, which would make the check for an empty
    // list fail in the second round.
    actions.clear();
    uint8_t selected = start;
    DialogBox dialog(100, 100, 300, 180, "Radio", vx::DefaultColors, vx::vfNoSaveUnder);
    RadioGroup* group = AddGroup(dialog, selected);
    dialog.SetFocusIndex(2);
    dialog.Draw();
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(ShowsDot(*group->ButtonAt(i)));
    EXPECT_TRUE(actions.empty());
    screen.Key("Down");
    OwnerSees(dialog);
    EXPECT_EQ(selected, 1);
  }
}

TEST_F(RadioGroupTest, RadioGroup_HoldsAtMostThirtyTwoButtons) {
  uint8_t selected = 1;
  DialogBox dialog(0, 0, 600, 460, "Radio", vx::DefaultColors, vx::vfNoSaveUnder);
  RadioGroup* group = dialog.AddRadioGroup(10, 20, 580, 430, selected, 0);
  // The last of the 32 rows is at 25 + 12 * 31 = 397, still inside the group. The extra button
  // below is placed in a free column, so a lack of room cannot be the reason it is refused.
  for (int i = 0; i < 32; ++i) {
    EXPECT_NE(dialog.AddRadioButton(15, static_cast<int16_t>(25 + 12 * i), nullptr, "x", 30,
                                    static_cast<int16_t>(25 + 12 * i), 0),
              nullptr);
  }
  EXPECT_EQ(dialog.AddRadioButton(300, 25, nullptr, "x", 320, 25, 0), nullptr);
  EXPECT_EQ(group->ButtonCount, 32);
}

TEST_F(RadioGroupTest, AddRadioButton_NeedsARadioGroupAsTheLastItem) {
  uint8_t selected = 1;
  DialogBox dialog(100, 100, 300, 180, "Radio", vx::DefaultColors, vx::vfNoSaveUnder);
  EXPECT_EQ(dialog.AddRadioButton(15, 70, nullptr, "~A", 45, 71, 0), nullptr) << "empty dialog";
  dialog.AddRadioGroup(10, 60, 180, 75, selected, 0);
  dialog.AddButton(220, 100, 0, 0, "O~K", vx::kbEnter, true, 0);
  EXPECT_EQ(dialog.AddRadioButton(15, 70, nullptr, "~A", 45, 71, 0), nullptr)
      << "the group is no longer the last item";
  // The refused button must not have been added to the earlier group behind the caller's back.
  EXPECT_EQ(static_cast<RadioGroup*>(dialog.ItemAt(1))->ButtonCount, 0);
}

}  // namespace
}  // namespace controls_test

namespace controls_test {
namespace {

// Stands in for the string field of a radio button: it keeps the characters typed into it.
class TypingField : public vx::DialogControl {
 public:
  // The text is held by reference and must outlive the field.
  explicit TypingField(int16_t x, int16_t y, std::string& text)
      : vx::DialogControl(x, y, 100, 12, graph::White, vx::vfNoSaveUnder | vx::vfNoArrowKeys),
        text_(text) {
    SetColors(1, 15, 5, 8);
  }
  void Draw() override { DrawFramed(); }
  void HandleEvent(vx::Event& e) override {
    // The low byte of the key code is the character. Letters a to z are taken and the event
    // cleared; other keys stay in the event, which lets the group see the arrows.
    const char c = static_cast<char>(e.KeyCode & 0xFF);
    if (e.What == vx::evKeyDown && c >= 'a' && c <= 'z') {
      text_ += c;
      vx::ClearEvent(e);
    }
  }

 private:
  std::string& text_;
};

class RadioEditTest : public RadioGroupTest {
 protected:
  // Two buttons; the second has the field at (230, 310).
  vx::RadioGroup* AddGroupWithField(DialogBox& dialog, uint8_t& selected, uint32_t groupFlags = 0) {
    vx::RadioGroup* group = dialog.AddRadioGroup(10, 170, 260, 100, selected, groupFlags);
    dialog.AddRadioButton(15, 180, nullptr, "A~ll Pages", 45, 181, 0);
    dialog.AddRadioButton(15, 210, nullptr, "Sele~ction:", 45, 210, 0);
    // The field goes to the button added last, and the group takes ownership of it. Its position
    // is given in screen coordinates, unlike the buttons', which are relative to the dialog.
    EXPECT_TRUE(group->AttachEditField(std::make_unique<TypingField>(230, 310, typed)));
    dialog.SetLastHint("Enter all pages you want to print out.");
    return group;
  }
  std::string typed;
};

TEST_F(RadioEditTest, RadioEdit_TypingGoesToTheFieldOfTheSelectedButtonAndArrowsStillChoose) {
  uint8_t selected = 1;
  DialogBox dialog(100, 100, 300, 200, "Print", vx::DefaultColors, vx::vfNoSaveUnder);
  vx::RadioGroup* group = AddGroupWithField(dialog, selected);
  dialog.Draw();
  // The "a" arrives while button 1 is selected and is lost. Down selects button 2, whose field
  // then receives "b" and "c".
  screen.Key("a Down b c");
  OwnerSees(dialog);
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(typed, "bc") << "only while its button is selected";
  EXPECT_TRUE(group->ButtonAt(2)->EditField->Focused);
  EXPECT_TRUE(HintIs("Enter all pages you want to print out.")) << "the hint reached the field";
  screen.Key("Up d");
  OwnerSees(dialog);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(typed, "bc");
  EXPECT_FALSE(group->ButtonAt(2)->EditField->Focused);
}

TEST_F(RadioEditTest, RadioEdit_ClickOnTheFieldSelectsItsButtonAndTheFieldMovesWithTheGroup) {
  uint8_t selected = 1;
  DialogBox dialog(100, 100, 300, 200, "Print", vx::DefaultColors, vx::vfNoSaveUnder);
  vx::RadioGroup* group = AddGroupWithField(dialog, selected);
  dialog.Draw();
  // The field covers x from 230 and y from 310, 100 by 12 pixels, so (260, 315) is inside it.
  screen.Script("move 260 315\npress left\nwait 60\nrelease left");
  OwnerSees(dialog);
  EXPECT_EQ(selected, 2);
  dialog.MoveBy(10, 20);
  EXPECT_EQ(group->ButtonAt(2)->EditField->X, 240);
  EXPECT_EQ(group->ButtonAt(2)->EditField->Y, 330);
}

TEST_F(RadioEditTest, RadioEdit_OneFieldPerButtonAndNoneBeforeTheFirstButton) {
  uint8_t selected = 1;
  std::string unused;
  DialogBox dialog(100, 100, 300, 200, "Print", vx::DefaultColors, vx::vfNoSaveUnder);
  vx::RadioGroup* empty = dialog.AddRadioGroup(10, 20, 100, 50, selected, 0);
  EXPECT_FALSE(empty->AttachEditField(std::make_unique<TypingField>(0, 0, unused)));
  vx::RadioGroup* disabled = AddGroupWithField(dialog, selected, vx::vfDisabled);
  // Button 2 was the last one added and already has its field, so a second one is refused.
  EXPECT_FALSE(disabled->AttachEditField(std::make_unique<TypingField>(0, 0, unused)));
  EXPECT_TRUE(disabled->ButtonAt(2)->EditField->Disabled) << "a disabled group's field";
}

}  // namespace
}  // namespace controls_test
