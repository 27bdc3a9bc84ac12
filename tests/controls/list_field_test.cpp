// The list field: the closed box with the current item, the list dropping under it and closing
// again by keys and by the mouse, and the caller told the item whenever the control is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/dialog_box.h"
#include "controls/list_field.h"
#include "tests/ui/toolkit/dialog_screen_test.h"

namespace controls_test {
namespace {

using ui_test::DialogScreenTest;
using ui_test::HasKey;
using ui_test::HeldClick;

using vx::DialogBox;
using vx::ListField;
using vx::ShortString;

// Without a leading blank the text starts right at the 2 pixel inset, which is why Shown reads
// from x 122.
void Item(uint16_t n, ShortString& s, uint16_t) { s = "Item " + std::to_string(n); }

// The dialog at (100, 80): OK, the list field "~Pick" with its box at (120, 120), 12 characters
// wide, over a list of 10 items in 5 rows (from y 134), and a check box to Tab to.
class ListFieldTest : public DialogScreenTest {
 protected:
  // Adding in this order makes OK control 1, the field 2 and the check box 3. It fills the
  // fixture's one dialog, so a test calls it once; tests that need several dialogs make their own.
  ListField* Build(bool answer = true) {
    answer_ = answer;
    dialog.AddButton(20, 200, 0, 0, "O~K", vx::kbEnter, true, 0);
    ListField* field = dialog.AddListField(
        20, 40, 10, 5, 12, &Item,
        [this](uint16_t item, uint16_t, const vx::MarkTable&) {
          asked.push_back(item);
          return answer_;
        },
        vx::vfSunken);
    dialog.SetLastLabel(20, 30, "~Pick");
    dialog.AddCheckBox(200, 60, checked, 0);
    dialog.SetLastLabel(220, 61, "~Other");
    dialog.SetFocusIndex(2);
    dialog.Draw();
    return field;
  }
  // Six characters are enough for items 1 to 9; "Item 10" would be cut.
  std::string Shown() { return screen.TextAt(122, 122, 6); }
  // The area is the open list's: 12 columns of 8 pixels plus 2 make 98 across, and 5 rows of 10
  // plus 2 make 52 down. Closed, it must show nothing but the dialog's colour.
  bool ListHidden() { return screen.RegionIs(120, 134, 218, 186, vx::DefaultColors[2]); }

  DialogBox dialog{100, 80, 300, 240, "List field", vx::DefaultColors, vx::vfNoSaveUnder};
  std::vector<uint16_t> asked;
  bool checked = false;

 private:
  bool answer_ = true;
};

TEST_F(ListFieldTest, Keys_DownOpensEnterOnlyClosesEscClosesAndCancels) {
  struct Case {
    const char* name;
    const char* keys;
    bool open;
    uint16_t item;
    uint16_t ownerKey;  // 0: none
  };
  // The first Down only opens the list and leaves item 1 current, so three Downs end on item 3.
  // Esc doesn't bring back the earlier item: after two Downs it stays 2, and the key still goes on
  // to the owner.
  const Case cases[] = {
      {"Down opens the list", "Down", true, 1, 0},
      {"Enter in the open list only closes it", "Down Down Down Enter", false, 3, 0},
      {"Esc in the open list closes it and cancels", "Down Down Esc", false, 2, vx::kbEsc},
      {"Enter on the closed field accepts", "Enter", false, 1, vx::kbEnter}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own dialog, at the same place as the fixture's, so that Shown and
    // ListHidden can use their fixed coordinates.
    DialogBox fresh(100, 80, 300, 240, "List field", vx::DefaultColors, vx::vfNoSaveUnder);
    ListField* field = fresh.AddListField(20, 40, 10, 5, 12, &Item, nullptr, vx::vfSunken);
    fresh.Draw();
    const std::vector<vx::Event> seen = OwnerSees(fresh, c.keys);
    EXPECT_EQ(field->ListOpen, c.open);
    EXPECT_EQ(field->CurrentItem, c.item);
    EXPECT_EQ(Shown(), "Item " + std::to_string(c.item)) << "the box shows the current item";
    EXPECT_EQ(ListHidden(), !c.open);
    EXPECT_EQ(HasKey(seen, vx::kbEnter), c.ownerKey == vx::kbEnter);
    EXPECT_EQ(HasKey(seen, vx::kbEsc), c.ownerKey == vx::kbEsc);
  }
}

TEST_F(ListFieldTest, Leaving_TellsTheCallerTheItemEvenWhenTheListWasNeverOpened) {
  struct Case {
    const char* name;
    bool answer;
    const char* keys;
    std::vector<uint16_t> asked;
  };
  // Item 3 is reported twice, once for Enter and once for Tab. Unlike the list box, the field
  // treats the answer as no veto: after a refusal the focus has still moved on.
  const Case cases[] = {
      {"never opened", true, "Tab", {1}},
      {"chosen, then left (Enter asks too)", true, "Down Down Down Enter Tab", {3, 3}},
      {"left with the list open", true, "Down Down Tab", {2}},
      {"a refusal does not keep the focus", false, "Tab", {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    asked.clear();
    DialogBox fresh(100, 80, 300, 240, "List field", vx::DefaultColors, vx::vfNoSaveUnder);
    const bool answer = c.answer;
    ListField* field = fresh.AddListField(
        20, 40, 10, 5, 12, &Item,
        [this, answer](uint16_t item, uint16_t, const vx::MarkTable&) {
          asked.push_back(item);
          return answer;
        },
        vx::vfSunken | vx::vfCheckOnLeave);
    fresh.AddCheckBox(200, 60, checked, 0);
    fresh.Draw();
    OwnerSees(fresh, c.keys);
    EXPECT_EQ(asked, c.asked);
    // These dialogs have no OK button, so the field is control 1 and the check box 2.
    EXPECT_EQ(fresh.FocusIndex, 2);
    EXPECT_FALSE(field->Focused);
    EXPECT_FALSE(field->ListOpen);
    EXPECT_TRUE(ListHidden());
  }
}

TEST_F(ListFieldTest, Mouse_BoxAndButtonOpenAndCloseAndClosingTellsTheItem) {
  ListField* field = Build();
  struct Step {
    const char* name;
    int x, y;
    bool open;
    uint16_t item;
    std::vector<uint16_t> asked;
  };
  // The steps share one field and asked is not cleared, so each expected list is the total so far.
  // Choosing a row neither closes the list nor reports the item; closing does. Row 3 begins at 134
  // + 1 + 20 = 155, so y 157 hits it.
  const Step steps[] = {{"the box opens", 150, 125, true, 1, {}},
                        {"a row is chosen", 150, 157, true, 3, {}},
                        {"the box closes", 150, 125, false, 3, {3}},
                        {"the button opens", 227, 126, true, 3, {3}},
                        {"the button closes", 227, 126, false, 3, {3, 3}}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    screen.Script(HeldClick(step.x, step.y));
    OwnerSees(dialog);
    EXPECT_EQ(field->ListOpen, step.open);
    EXPECT_EQ(field->CurrentItem, step.item);
    EXPECT_EQ(asked, step.asked);
    EXPECT_EQ(Shown(), "Item " + std::to_string(step.item));
  }
  EXPECT_TRUE(ListHidden());
}

TEST_F(ListFieldTest, Box_IsWhiteWhileFocusedAndFollowsTheHighlight) {
  ListField* field = Build();
  // At x 200 the pixel lies right of the short text but still inside the box, so it gives the
  // background.
  EXPECT_EQ(screen.Pixel(200, 126), vx::DefaultColors[23]);
  // The P is left out because the hotkey letter has a colour of its own. The other letters show by
  // their colour whether the field has the focus.
  EXPECT_EQ(screen.TextAt(128, 110, 3, vx::DefaultColors[4]), "ick");
  OwnerSees(dialog, "Down Down");
  EXPECT_EQ(Shown(), "Item 2");
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "list_field_open"));
  OwnerSees(dialog, "Tab");
  EXPECT_EQ(screen.Pixel(200, 126), vx::DefaultColors[21]);
  EXPECT_EQ(screen.TextAt(128, 110, 3, vx::DefaultColors[3]), "ick");
  EXPECT_FALSE(field->Focused);
}

TEST_F(ListFieldTest, MovingTheDialogMovesBoxListAndButton) {
  ListField* field = Build();
  dialog.Erase();
  // The box goes from (120, 120) to (160, 100) and the list from y 134 to 114. The click moves
  // along with them, from the button at (227, 126) to (267, 106), and must still open the list.
  dialog.MoveBy(40, -20);
  EXPECT_EQ(field->Display.X, 160);
  EXPECT_EQ(field->Display.Y, 100);
  EXPECT_EQ(field->Y, 114);
  EXPECT_EQ(screen.TextAt(162, 102, 6), "Item 1");
  screen.Script(HeldClick(267, 106));
  OwnerSees(dialog);
  EXPECT_TRUE(field->ListOpen);
  EXPECT_EQ(screen.TextAt(162, 126, 6), "Item 2");
}

}  // namespace
}  // namespace controls_test
