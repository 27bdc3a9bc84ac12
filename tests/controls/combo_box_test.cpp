// The combo box: the typing focus moving between its field and its list, the drop-down list,
// choosing an item into the field, and an invalid field text blocking every way out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strings.h"
#include "controls/combo_box.h"
#include "controls/dialog_box.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/dialog_screen_test.h"

namespace controls_test {
namespace {

using ui_test::DialogScreenTest;
using ui_test::HasKey;
using ui_test::HeldClick;

using vx::ComboBox;
using vx::DialogBox;
using vx::ShortString;

// Item numbers start at 1, so the first row reads "Item 1".
void Item(uint16_t n, ShortString& s, uint16_t) { s = "Item " + std::to_string(n); }

// A text starting with "?" is refused by the caller's check.
bool NoQuestionMark(ShortString& text, uint16_t) { return text.empty() || text[0] != '?'; }

// The dialog at (100, 80): OK, Cancel, a string field "~Name", and the combo box "C~hoice" with
// its field at (250, 120), 12 characters wide, over a list of 30 items in 5 rows.
class ComboBoxTest : public DialogScreenTest {
 protected:
  // Makes OK item 1, Cancel 2, the string field 3 and the combo box 4, then focuses the combo box
  // and draws. Tests that call this must not add items before it, since they use index 4 for the
  // combo box and 1 for the item a wrapping Tab reaches.
  ComboBox* Build(uint16_t flags, vx::FieldCheck check = nullptr) {
    dialog.AddButton(20, 200, 0, 0, "O~K", vx::kbEnter, true, 0);
    dialog.AddButton(110, 200, 0, 0, "~Cancel", vx::kbEsc, false, 0);
    dialog.AddStringField(20, 40, other, 10, vx::vfSunken, nullptr);
    dialog.SetLastLabel(20, 30, "~Name");
    ComboBox* combo = dialog.AddComboBox(150, 40, text, 12, std::move(check), 30, 5, &Item, nullptr,
                                         flags | vx::vfSunken);
    dialog.SetLastLabel(150, 30, "C~hoice");
    dialog.SetFocusIndex(4);
    dialog.Draw();
    return combo;
  }
  // The combo box keeps the caller's string filled with blanks to its 12 characters, so "start"
  // has to be compared as "start" and seven blanks.
  static std::string Padded(std::string_view s) { return vx::PadRightBlank(s, 12).str(); }
  // The list's rectangle shows the dialog's fill: it is not on the screen.
  bool ListHidden() { return screen.RegionIs(250, 135, 348, 187, vx::DefaultColors[2]); }

  DialogBox dialog{100, 80, 300, 240, "Combo", vx::DefaultColors, vx::vfNoSaveUnder};
  ShortString text{"start"};
  ShortString other{"x"};
};

// Follows the typing through one full round: Down moves it from the field into the dropped list,
// Enter brings it back and closes the list, and a second Enter, now typed in the field, is the one
// the owner gets.
TEST_F(ComboBoxTest, DropDown_DownCopiesTheItemEnterKeepsItAndClosesThenEnterAccepts) {
  ComboBox* combo = Build(vx::vfDropDown);
  EXPECT_EQ(text.str(), Padded("start")) << "padded as soon as it is made";
  EXPECT_TRUE(ListHidden());
  EXPECT_FALSE(combo->ListOpen);
  // The label starts at x 250; skipping "C" and the hotkey letter "h" at 8 pixels each gives 266.
  EXPECT_EQ(screen.TextAt(266, 110, 4, vx::DefaultColors[4]), "oice") << "focused while typing";

  EXPECT_TRUE(OwnerSees(dialog, "Down").empty());
  EXPECT_TRUE(combo->ListOpen);
  EXPECT_TRUE(combo->ListHasTyping());
  // The Down that opens the list stays on item 1 and copies it; it does not step on to item 2.
  EXPECT_EQ(text.str(), Padded("Item 1"));
  EXPECT_EQ(screen.TextAt(252, 122, 6), "Item 1") << "the field shows the copied item";
  // The list starts at y 135, its first row of text is at 137 and the rows are 10 pixels apart, so
  // 147 is the second row.
  EXPECT_EQ(screen.TextAt(252, 147, 6), "Item 2") << "the list is dropped under the field";
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "combo_box_dropped"));

  OwnerSees(dialog, "Down Down");
  EXPECT_EQ(text.str(), Padded("Item 3"));

  EXPECT_TRUE(OwnerSees(dialog, "Enter").empty()) << "Enter in the list does not end the dialog";
  EXPECT_FALSE(combo->ListOpen);
  EXPECT_TRUE(combo->Editing);
  EXPECT_EQ(text.str(), Padded("Item 3"));
  EXPECT_TRUE(ListHidden()) << "what the list covered is back";

  EXPECT_TRUE(HasKey(OwnerSees(dialog, "Enter"), vx::kbEnter)) << "Enter in the field accepts";
  EXPECT_EQ(dialog.FocusIndex, 4);
}

TEST_F(ComboBoxTest, DropDown_TypingAfterChoosingReplacesOrEditsTheChosenText) {
  struct Case {
    const char* name;
    const char* keys;
    const char* expected;
  };
  const Case cases[] = {{"the first printable key replaces", "Down Enter z", "z"},
                        {"a cursor key first keeps it for editing", "Down Enter End 7", "Item 17"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The string is shared by both cases, and the first one leaves "z" in it.
    text = "start";
    DialogBox fresh(100, 80, 300, 240, "Combo", vx::DefaultColors, vx::vfNoSaveUnder);
    ComboBox* combo = fresh.AddComboBox(150, 40, text, 12, nullptr, 30, 5, &Item, nullptr,
                                        vx::vfDropDown | vx::vfSunken);
    fresh.Draw();
    // After Enter the chosen text is still waiting to be replaced as a whole. "z" does that, while
    // End ends that state and puts the cursor after "Item 1", so 7 makes "Item 17".
    OwnerSees(fresh, c.keys);
    EXPECT_EQ(text.str(), Padded(c.expected));
    EXPECT_TRUE(combo->Editing);
  }
}

// Without vfDropDown the list belongs to the picture from the start, and Tab passes through two
// stops, field and list, before it leaves the combo box.
TEST_F(ComboBoxTest, Permanent_ListIsAlwaysShownWithoutAButtonAndTabAndShiftTabMoveTheTyping) {
  ComboBox* combo = Build(0);
  EXPECT_TRUE(combo->ListOpen);
  EXPECT_EQ(screen.TextAt(252, 137, 6), "Item 1");
  EXPECT_TRUE(screen.RegionIs(350, 118, 366, 134, vx::DefaultColors[2])) << "no drop button";
  EXPECT_EQ(text.str(), Padded("start")) << "drawing the list copies nothing";

  // Tab enters the list on item 1, so this Down goes to item 2, unlike the Down that drops a
  // closed list.
  OwnerSees(dialog, "Tab Down");
  EXPECT_TRUE(combo->ListHasTyping());
  EXPECT_EQ(text.str(), Padded("Item 2"));
  OwnerSees(dialog, "Shift+Tab");
  EXPECT_TRUE(combo->Editing);
  EXPECT_TRUE(combo->ListOpen) << "Shift-Tab leaves the list open";
  EXPECT_EQ(screen.TextAt(252, 147, 6), "Item 2");

  OwnerSees(dialog, "Tab Enter");
  EXPECT_TRUE(combo->Editing) << "Enter in the list returns to the field";
  EXPECT_TRUE(combo->ListOpen);
  // The first Tab enters the list; the second leaves item 4, the last one, and wraps around to
  // item 1.
  OwnerSees(dialog, "Tab Tab");
  EXPECT_EQ(dialog.FocusIndex, 1) << "Tab from the list leaves the combo box";
  EXPECT_FALSE(combo->Focused);
  EXPECT_FALSE(combo->Editing);
}

TEST_F(ComboBoxTest, Mouse_TheButtonOpensAndClosesTheListAndAClickChoosesAnItem) {
  ComboBox* combo = Build(vx::vfDropDown);
  // The drop button stands to the right of the field, so x 358 lies beyond the 12 characters.
  screen.Script(HeldClick(358, 125));
  OwnerSees(dialog);
  EXPECT_TRUE(combo->ListOpen);
  EXPECT_TRUE(combo->ListHasTyping());
  EXPECT_EQ(text.str(), Padded("Item 1"));

  // Row 3 has its text at y 137 + 2 * 10 = 157.
  screen.Script(HeldClick(280, 157));  // the third row
  OwnerSees(dialog);
  EXPECT_EQ(combo->CurrentItem, 3);
  EXPECT_EQ(text.str(), Padded("Item 3"));

  screen.Script(HeldClick(260, 124));  // back on the field: the list stays open
  OwnerSees(dialog);
  EXPECT_TRUE(combo->Editing);
  EXPECT_TRUE(combo->ListOpen);

  // The list is open but the typing is in the field, and the button still closes it, keeping the
  // text chosen before.
  screen.Script(HeldClick(358, 125));
  OwnerSees(dialog);
  EXPECT_FALSE(combo->ListOpen);
  EXPECT_TRUE(combo->Editing);
  EXPECT_TRUE(ListHidden());
  EXPECT_EQ(text.str(), Padded("Item 3"));
}

// Types "?", which the check refuses, and then tries one way out per case. The focus, the typing
// and the list must stay as they were before the attempt, and the owner must not see Enter.
TEST_F(ComboBoxTest, InvalidText_KeepsTheFocusInTheFieldAgainstEveryWayOut) {
  struct Case {
    const char* name;
    uint16_t flags;
    std::string script;  // after "?" was typed
  };
  const Case cases[] = {
      {"Tab", vx::vfDropDown, "key Tab"},
      {"Shift-Tab", vx::vfDropDown, "key Shift+Tab"},
      {"Down", vx::vfDropDown, "key Down"},
      {"Enter", vx::vfDropDown, "key Enter"},
      {"another control's hotkey", vx::vfDropDown, "key Alt+N"},
      {"the OK button's hotkey", vx::vfDropDown, "key Alt+K"},
      {"a click on another control", vx::vfDropDown, HeldClick(130, 124)},
      {"a click on the drop button", vx::vfDropDown, HeldClick(358, 125)},
      {"Tab into a shown list", 0, "key Tab"},
      {"a click on a shown list", 0, HeldClick(280, 147)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogBox fresh(100, 80, 300, 240, "Combo", vx::DefaultColors, vx::vfNoSaveUnder);
    // There is no Cancel button here, so the combo box is item 3 and not 4 as after Build.
    fresh.AddButton(20, 200, 0, 0, "O~K", vx::kbEnter, true, 0);
    fresh.AddStringField(20, 40, other, 10, vx::vfSunken, nullptr);
    fresh.SetLastLabel(20, 30, "~Name");
    ComboBox* combo = fresh.AddComboBox(150, 40, text, 12, &NoQuestionMark, 30, 5, &Item, nullptr,
                                        c.flags | vx::vfSunken);
    fresh.SetFocusIndex(3);
    fresh.Draw();
    screen.Script("key ?\n" + c.script);
    const std::vector<vx::Event> seen = OwnerSees(fresh);
    EXPECT_FALSE(HasKey(seen, vx::kbEnter));
    EXPECT_EQ(fresh.FocusIndex, 3);
    EXPECT_TRUE(combo->Editing);
    EXPECT_FALSE(combo->ListHasTyping());
    // The list keeps its starting state: closed for a drop-down, shown when the flags are 0.
    EXPECT_EQ(combo->ListOpen, c.flags == 0);
    // The refused text is already in the caller's string, so that string alone does not tell
    // whether the check has passed.
    EXPECT_EQ(text.str(), Padded("?"));
  }
}

TEST_F(ComboBoxTest, InvalidText_EscAndTheCancelButtonStillLeave) {
  // Alt+C is the hotkey of "~Cancel". Esc and the Cancel button's command both reach the owner as
  // kbEsc, without asking the field's check to agree.
  for (const char* keys : {"? Esc", "? Alt+C"}) {
    SCOPED_TRACE(keys);
    DialogBox fresh(100, 80, 300, 240, "Combo", vx::DefaultColors, vx::vfNoSaveUnder);
    fresh.AddButton(110, 200, 0, 0, "~Cancel", vx::kbEsc, false, 0);
    fresh.AddComboBox(150, 40, text, 12, &NoQuestionMark, 30, 5, &Item, nullptr, vx::vfDropDown);
    fresh.SetFocusIndex(2);
    fresh.Draw();
    screen.Key(keys);
    EXPECT_TRUE(HasKey(OwnerSees(fresh), vx::kbEsc));
  }
}

TEST_F(ComboBoxTest, SetText_IsCutToTheWidthAndTheNextPrintableKeyReplacesItAgain) {
  Build(vx::vfDropDown);
  // Without this key the field would still be in its replacing state, and the "q" below could not
  // show that SetText brings that state back.
  OwnerSees(dialog, "Right");  // from here a key would edit in place
  ComboBox& combo = *static_cast<ComboBox*>(dialog.ItemAt(4));
  combo.SetText("a much longer text than fits");
  // The first 12 characters are kept, which cuts the text inside "longer".
  EXPECT_EQ(text.str(), "a much longe");
  EXPECT_EQ(screen.TextAt(252, 122, 12), "a much longe");
  EXPECT_EQ(combo.EditField->CursorPos, 1);
  OwnerSees(dialog, "q");
  EXPECT_EQ(text.str(), Padded("q"));
}

TEST_F(ComboBoxTest, SetCount_GoesBackToTheFirstItemAndRedrawsTheList) {
  ComboBox* combo = Build(0);
  // The list has 5 rows, so PgDn goes from item 1 to item 6.
  OwnerSees(dialog, "Tab PgDn");
  EXPECT_EQ(combo->CurrentItem, 6);
  combo->SetCount(3);
  EXPECT_EQ(combo->Count, 3);
  EXPECT_EQ(combo->CurrentItem, 1);
  // Three items fit into five rows, so nothing is left to scroll.
  EXPECT_FALSE(combo->HasScrollBar);
  EXPECT_EQ(screen.TextAt(252, 157, 6), "Item 3");
  EXPECT_EQ(screen.TextAt(252, 167, 6), "      ") << "rows beyond the count stay empty";
  EXPECT_EQ(text.str(), Padded("Item 1")) << "the list has the typing: its new current item shows";
}

// The dialog passes the flags on without vfNoSaveUnder: a dropped list keeps what it covers and
// puts it back when it closes, also after a new count redrew it while it was open.
TEST_F(ComboBoxTest, DroppedList_PutsBackWhatItCovered) {
  ComboBox* combo = dialog.AddComboBox(150, 40, text, 12, nullptr, 30, 5, &Item, nullptr,
                                       vx::vfDropDown | vx::vfSunken);
  // Lands at (250, 150) on the screen, inside the list's rectangle, so there is a picture to lose
  // if the list does not put back what it covered.
  dialog.AddText(150, 70, 12, "underneath", vx::DefaultColors[3], graph::White, 0);
  dialog.Draw();
  const auto before = ui_test::Snapshot(250, 135, 365, 187);
  OwnerSees(dialog, "Down");
  EXPECT_NE(ui_test::Snapshot(250, 135, 365, 187), before);
  // The redraw happens over the open list. If it saved the background again here, it would keep
  // the list's own picture and Enter would put that back.
  combo->SetCount(3);
  OwnerSees(dialog, "Enter");
  EXPECT_FALSE(combo->ListOpen);
  EXPECT_EQ(ui_test::Snapshot(250, 135, 365, 187), before);
}

TEST_F(ComboBoxTest, MovingTheDialogMovesFieldListAndButton) {
  ComboBox* combo = Build(vx::vfDropDown);
  dialog.Erase();
  // No Draw follows: MoveBy shows the items at their new place itself. The dialog is erased first,
  // while it still has its old position.
  dialog.MoveBy(-50, 30);
  EXPECT_EQ(combo->EditField->X, 200);
  EXPECT_EQ(combo->EditField->Y, 150);
  // The combo box's own X and Y are those of its list, 15 pixels below the top of the field: 150 +
  // 15 = 165.
  EXPECT_EQ(combo->X, 200);
  EXPECT_EQ(combo->Y, 165);
  EXPECT_EQ(combo->LabelX, 200);
  EXPECT_EQ(combo->LabelY, 140);
  EXPECT_EQ(screen.TextAt(202, 152, 5), "start");
  // The button was at (358, 125) before the move, so (-50, 30) puts it at (308, 155).
  screen.Script(HeldClick(308, 155));  // the drop button at its new place
  OwnerSees(dialog);
  EXPECT_TRUE(combo->ListOpen);
  EXPECT_EQ(screen.TextAt(202, 177, 6), "Item 2");
}

}  // namespace
}  // namespace controls_test
