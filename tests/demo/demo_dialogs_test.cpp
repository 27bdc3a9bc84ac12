// The demo's example dialogs of controls and of fields and lists: as first drawn, what their
// special items do, and the help topic F1 asks for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/strings.h"
#include "controls/dialog_box.h"
#include "demo/controls_demo.h"
#include "demo/demo_actions.h"
#include "demo/demo_globals.h"
#include "demo/fields_demo.h"
#include "tests/demo/demo_dialog_fixture.h"
#include "tests/ui/toolkit/dialog_screen_test.h"

namespace demo_test {
namespace {

using ui_test::HeldClick;

using vx::DialogBox;

using DemoDialogTest = DemoDialogScreenTest;

// --- The controls demo --------------------------------------------------------------------------

constexpr int kSecreteBox = 12;
// Positions in the dialog's item table. The disabled box lies directly between check box 11 and
// this group, which the Tab and Shift+Tab cases below depend on.
constexpr int kPrintGroup = 13;

TEST_F(DemoDialogTest, ControlsDemo_AsFirstDrawn) {
  vx::ControlsDemoValues values;
  const std::unique_ptr<DialogBox> dialog = vx::NewControlsDemo(values);
  EXPECT_EQ(dialog->ItemCount(), 20);
  dialog->Draw();
  EXPECT_EQ(dialog->FocusIndex, 8);
  // The page text is held at the fixed field length of 15, so the expected value is padded as
  // well.
  EXPECT_EQ(values.Pages.str(), vx::PadRightBlank("1,4,6-12", 15).str());
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "controls_demo"));
}

// Tries the mouse, Tab from both sides and the hotkey, each on a fresh dialog with fresh values,
// so that a toggle in one case cannot hide or undo one in another.
TEST_F(DemoDialogTest, ControlsDemo_DisabledCheckBoxIsNeitherFocusedNorToggled) {
  struct Case {
    const char* name;
    uint8_t startFocus;
    std::string script;
  };
  // The box at (305, 180), its label from (325, 181).
  const Case cases[] = {{"a click on the box", 8, HeldClick(310, 185)},
                        {"a click on its label", 8, HeldClick(340, 184)},
                        {"Tab from the check box before it", 11, "key Tab"},
                        {"Shift-Tab from the group after it", kPrintGroup, "key Shift+Tab"},
                        {"its hotkey", 11, "key Alt+O"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vx::ControlsDemoValues values;
    const std::unique_ptr<DialogBox> dialog = vx::NewControlsDemo(values);
    // Set before drawing, so the dialog appears with the focus where the case starts.
    dialog->SetFocusIndex(c.startFocus);
    dialog->Draw();
    screen.Script(c.script);
    OwnerSees(*dialog);
    // Entry 2 of Checks belongs to the disabled box and starts out false, so a true value would
    // mean that the input got through.
    EXPECT_FALSE(values.Checks[2]);
    EXPECT_NE(dialog->FocusIndex, kSecreteBox);
    EXPECT_FALSE(dialog->ControlAt(kSecreteBox)->Focused);
  }
  // Alt+O is also the hotkey of "F~ourth Values", which comes first in the table; the box itself
  // does not answer to it either.
  vx::ControlsDemoValues values;
  const std::unique_ptr<DialogBox> dialog = vx::NewControlsDemo(values);
  vx::Event altO;
  // A BIOS key code: the scan code of the O key in the high byte, and no character in the low one,
  // as for other Alt keys.
  vx::MakeKeyEvent(altO, 0x1800);
  // The item is asked directly, because inside the dialog the earlier item with the same hotkey
  // would take the key first and prove nothing about this one.
  EXPECT_FALSE(dialog->ControlAt(kSecreteBox)->MatchesHotkey(altO));
  EXPECT_FALSE(values.Checks[2]);
}

TEST_F(DemoDialogTest, ControlsDemo_PageFieldTakesTypingOnlyWhileItsButtonIsSelected) {
  vx::ControlsDemoValues values;
  const std::unique_ptr<DialogBox> dialog = vx::NewControlsDemo(values);
  dialog->SetFocusIndex(kPrintGroup);
  dialog->Draw();
  const std::string untouched = values.Pages.str();
  struct Step {
    const char* keys;
    uint8_t choice;
    const char* pages;  // nullptr: unchanged
  };
  // The steps share one dialog, so each begins where the last one ended. On choice 2 the typed 9
  // is ignored; Down selects choice 3, where 9 replaces the whole old text; Up returns to choice
  // 2, where 5 is ignored and the 9 stays.
  const Step steps[] = {{"9", 2, nullptr}, {"Down 9", 3, "9"}, {"Up 5", 2, "9"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    OwnerSees(*dialog, step.keys);
    EXPECT_EQ(values.SecondChoice, step.choice);
    EXPECT_EQ(values.Pages.str(), step.pages ? vx::PadRightBlank(step.pages, 15).str() : untouched);
  }
}

// --- The fields demo -----------------------------------------------------------------------------

TEST_F(DemoDialogTest, FieldsDemo_AsFirstDrawn) {
  vx::FieldsDemoValues values;
  const std::unique_ptr<DialogBox> dialog = vx::NewFieldsDemo(values);
  EXPECT_EQ(dialog->ItemCount(), 12);
  dialog->Draw();
  EXPECT_EQ(dialog->FocusIndex, 4);
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "fields_demo"));
}

TEST_F(DemoDialogTest, FieldsDemo_TabbingThroughAndAcceptingHandsEveryValueBack) {
  vx::FieldsDemoValues values;
  const std::unique_ptr<DialogBox> dialog = vx::NewFieldsDemo(values);
  dialog->Draw();
  // The focus starts on item 4 and eight Tabs bring it round to item 1. No value is changed on the
  // way, so what comes back must equal the start values after passing through the fields.
  OwnerSees(*dialog, "Tab Tab Tab Tab Tab Tab Tab Tab");
  EXPECT_EQ(dialog->FocusIndex, 1) << "round past the line to OK";
  // Enter on OK is handed on to the dialog's owner, so it is looked for among the events that
  // OwnerSees returns.
  EXPECT_TRUE(ui_test::HasKey(OwnerSees(*dialog, "Enter"), vx::kbEnter));
  EXPECT_EQ(values.Integer, 12345);
  EXPECT_DOUBLE_EQ(values.Real, 123.45);
  EXPECT_EQ(values.Date, 65324) << "7 November 2078, not a hundred years earlier";
  EXPECT_EQ(values.Time, 12346);
  EXPECT_EQ(values.Text.str(), vx::PadRightBlank("Hello world", 21).str());
}

TEST_F(DemoDialogTest, FieldsDemo_TheComboBoxWritesTheStringTheStringFieldShows) {
  vx::FieldsDemoValues values;
  const std::unique_ptr<DialogBox> dialog = vx::NewFieldsDemo(values);
  dialog->Draw();
  // Alt+O goes to the combo box, two Downs move to its second item and Enter takes it. The combo
  // box and the string field share values.Text.
  OwnerSees(*dialog, "Alt+O Down Down Enter");
  EXPECT_EQ(values.Text.str(), vx::PadRightBlank("ComboBox Item # 2", 21).str());
  OwnerSees(*dialog, "Alt+S");
  // Read from the screen and not from the value, which shows that the string field draws the new
  // text once it has been visited.
  EXPECT_EQ(screen.TextAt(147, 182, 17), "ComboBox Item # 2");
}

TEST_F(DemoDialogTest, FieldsDemo_ItemTextsAreNumberedAndCutToTheCallersLength) {
  struct Case {
    void (*source)(uint16_t, vx::ShortString&, uint16_t);
    uint16_t n;
    uint16_t maxLength;
    const char* expected;
  };
  const Case cases[] = {{&vx::ListBoxItem, 7, 255, " ListBox Item # 7"},
                        {&vx::ComboBoxItem, 2000, 255, "ComboBox Item # 2000"},
                        {&vx::ListFieldItem, 4, 255, "ListField Item # 4"},
                        {&vx::ComboBoxItem, 1999, 10, "ComboBox I"}};
  for (const Case& c : cases) {
    vx::ShortString s("old");
    c.source(c.n, s, c.maxLength);
    EXPECT_EQ(s.str(), c.expected);
  }
}

// --- Both dialogs through their commands ---------------------------------------------------------

TEST_F(DemoDialogTest, CommandsOpenTheDialogsAndF1AsksForTheirTopics) {
  vx::InstallDemoActions();
  RecordHelpTopics();
  struct Case {
    const char* name;
    void (*action)();
    uint16_t topic;
  };
  // The actions are read here, after InstallDemoActions has filled them in; copied earlier, the
  // pointers would not be the installed ones.
  const Case cases[] = {{"controls", vx::Actions().ShowControlsDemo, 203},
                        {"fields", vx::Actions().ShowFieldsDemo, 204}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.action, nullptr);
    HelpTopics().clear();
    // The keys are queued first because the action returns only when its dialog has closed. F1 and
    // Alt+H each ask for the topic once, and Esc closes the dialog.
    screen.Key("F1 Alt+H Esc");
    c.action();
    EXPECT_EQ(HelpTopics(), (std::vector<uint16_t>{c.topic, c.topic}));
  }
}

}  // namespace
}  // namespace demo_test
