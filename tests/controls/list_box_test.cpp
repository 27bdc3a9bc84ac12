/*
 * Runs a list box inside a dialog with scripted keys, clicks and drags, then compares the state it
 * ends in with the text and pixels on the screen. A test usually builds the dialog with MakeList,
 * draws it, hands input to screen.Key or screen.Script and then calls OwnerSees, which returns the
 * events left over for the dialog's owner. That order matters: the script comes first, and the
 * checks are made only after OwnerSees has run the dialog on it. Answers asked of OnSelect are
 * collected in choices, so a test can tell a refused key from one that was never put to the
 * caller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/strings.h"
#include "controls/dialog_box.h"
#include "controls/list_box.h"
#include "platform/rt/heap.h"
#include "tests/ui/child_process.h"
#include "tests/ui/toolkit/dialog_screen_test.h"

namespace controls_test {
namespace {

using ui_test::DialogScreenTest;
using ui_test::Drag;
using ui_test::HasKey;
using ui_test::HeldClick;
using ui_test::QuickClick;

using vx::DialogBox;
using vx::ListBox;
using vx::MarkTable;
using vx::ShortString;

constexpr uint16_t kPlain = vx::vfSunken;
// With the mark column a list gets one character wider: asked for 20 columns, it has 21.
constexpr uint16_t kMarks = vx::vfSunken | vx::vfCheckMarks;

// Items count from 1, so the first row reads " Item 1". The last parameter is ignored, which keeps
// the text the same whatever the list passes there.
vx::ItemSource NumberedItems() {
  // A blank first, as the demo's items have: the mark column's line runs through that cell.
  return [](uint16_t index, ShortString& s, uint16_t) { s = " Item " + vx::IntToStr(index); };
}

// One call of OnSelect: the item's number in the whole list, its row within the window, and the
// numbers of the items marked at that moment. After PgDn and Down in 8 rows, the item is 10 and
// the row 2.
struct Choice {
  uint16_t item, row;
  std::vector<uint16_t> marked;
};

// A new dialog holding the list under test (first, so it has the focus), a second list to move
// the focus to, and an OK button.
class ListBoxTest : public DialogScreenTest {
 protected:
  // Replacing the dialog destroys the one before it, so a list pointer from an earlier call must
  // not be used again. Positions are relative to the dialog, which puts the list at (120, 100) on
  // the screen.
  ListBox* MakeList(uint16_t count, uint8_t rows, uint16_t flags = kPlain,
                    vx::SelectCheck onSelect = nullptr, vx::ItemSource items = NumberedItems()) {
    dialog = std::make_unique<DialogBox>(100, 60, 440, 300, "Lists", vx::DefaultColors,
                                         vx::vfNoSaveUnder);
    ListBox* list =
        dialog->AddListBox(20, 40, count, rows, 20, std::move(items), std::move(onSelect), flags);
    dialog->SetLastLabel(20, 28, "~Items");
    // The order of adding gives the focus numbers the tests use: the list under test is 1, this
    // second list 2 and the button 3.
    dialog->AddListBox(240, 40, 5, 4, 10, NumberedItems(), nullptr, kPlain);
    dialog->AddButton(340, 250, 0, 0, "O~K", vx::kbEnter, true, 0);
    return list;
  }
  // An OnSelect that records what it is asked and answers with accept.
  vx::SelectCheck Recording(bool accept) {
    // The lambda writes into the fixture's choices through this, so it must not outlive the test.
    // Calls pile up there, and tests that loop over cases clear the vector first.
    return [this, accept](uint16_t item, uint16_t row, const MarkTable& marks) {
      Choice c{item, row, {}};
      for (int i = 0; i < vx::kMarkCount; ++i) {
        // The table counts from 0 and items from 1, so marks[0] belongs to item 1 and marks[2] to
        // item 3.
        if (marks[static_cast<std::size_t>(i)]) c.marked.push_back(static_cast<uint16_t>(i + 1));
      }
      choices.push_back(c);
      return accept;
    };
  }
  // Rows count from 1 and are 10 pixels high, below a border of one pixel. Row 1 starts at Y + 1
  // and row 3 at Y + 21.
  static int RowY(const ListBox& list, int row) { return list.Y + 1 + 10 * (row - 1); }
  // The item text shown in a row after its leading blank (and the mark column when there is one).
  std::string RowText(const ListBox& list, int row, int count, int colour = ui_test::kAnyColour) {
    // Text starts 2 pixels inside the list, and the leading blank takes another 8, hence 10. The
    // mark column pushes the text one character further, to X + 18.
    const int textX = list.X + 10 + ((list.Flags & vx::vfCheckMarks) ? 8 : 0);
    return screen.TextAt(textX, RowY(list, row) + 1, count, colour);
  }
  // Every row shows the item the window puts there, and the current row is highlighted.
  void ExpectWindowShown(const ListBox& list) {
    // A list with fewer items than rows leaves its lower rows without an item, so 3 items in 8
    // rows give three rows to compare.
    const int rows = std::min<int>(list.Rows, list.Count);
    for (int row = 1; row <= rows; ++row) {
      const std::string item = "Item " + std::to_string(list.TopItem + row - 1);
      EXPECT_EQ(RowText(list, row, static_cast<int>(item.size())), item) << "row " << row;
      // The pixel is taken at the right end of the row, well past these short texts, so it reads
      // the background and not a letter.
      const uint8_t back = screen.Pixel(list.X + list.Width - 2, RowY(list, row) + 1);
      EXPECT_EQ(back, row == list.CursorRow ? vx::DefaultColors[22] : vx::DefaultColors[20])
          << "row " << row;
    }
  }
  // Besides the three expected values this checks the rule that ties them together, so a wrong
  // expectation in a table is caught too. With top 193 and cursor row 8 the current item must be
  // 193 + 8 - 1 = 200.
  void ExpectPlace(const ListBox& list, uint16_t top, uint16_t current, uint8_t cursorRow) {
    EXPECT_EQ(list.TopItem, top);
    EXPECT_EQ(list.CurrentItem, current);
    EXPECT_EQ(list.CursorRow, cursorRow);
    EXPECT_EQ(list.CurrentItem, list.TopItem + list.CursorRow - 1)
        << "the window holds the current item";
  }
  // A press held for 30 ms on a row of the list, at x offset dx into it.
  static std::string ClickRow(const ListBox& list, int row, int dx = 40) {
    // Only builds the script; nothing is pressed until it goes through screen.Script. The offset
    // of 4 stays inside the 10 pixel row. The default dx of 40 hits the text, while a dx of 5 hits
    // the mark column.
    return HeldClick(list.X + dx, RowY(list, row) + 4);
  }

  std::unique_ptr<DialogBox> dialog;
  std::vector<Choice> choices;
};

// Each case starts on a new list at item 1, so the expected places can be worked out from the keys
// alone.
TEST_F(ListBoxTest, ListBox_KeysMoveTheCursorAndTheWindow) {
  struct Case {
    const char* name;
    uint16_t count;
    uint8_t rows;
    const char* keys;
    uint16_t top, current;
    uint8_t cursorRow;
    int beeps;
  };
  // The last page of 200 items in 8 rows starts at 200 - 8 + 1 = 193. Eight Downs show where
  // scrolling begins: seven reach row 8, the eighth moves the window to 2 and the current item to
  // 9. In "PgDn PgDn Down PgUp" the tops are 9, 17, 17 and 9, and the cursor stays on row 2, which
  // is item 10.
  const Case cases[] = {
      {"End shows the last page", 200, 8, "End", 193, 200, 8, 0},
      {"Home after End", 200, 8, "End Home", 1, 1, 1, 0},
      {"Down past the last row scrolls", 200, 8, "Down Down Down Down Down Down Down Down", 2, 9, 8,
       0},
      {"Up past the first row scrolls", 200, 8, "End Up Up Up Up Up Up Up Up", 192, 192, 1, 0},
      {"Up on the first item beeps", 200, 8, "Up", 1, 1, 1, 1},
      {"Down on the last item beeps", 200, 8, "End Down", 193, 200, 8, 1},
      {"PgUp keeps the cursor row", 200, 8, "PgDn PgDn Down PgUp", 9, 10, 2, 0},
      {"PgUp on the first page goes to the first row", 200, 8, "Down Down PgUp", 1, 1, 1, 0},
      {"PgUp on the first row beeps", 200, 8, "PgUp", 1, 1, 1, 1},
      {"PgUp from the last page", 200, 8, "End PgUp", 185, 192, 8, 0},
      {"PgDn on a short list goes to its end", 3, 8, "PgDn", 1, 3, 3, 0},
      {"PgDn at the end of a short list beeps", 3, 8, "PgDn PgDn", 1, 3, 3, 1},
      {"End on a short list", 3, 8, "End", 1, 3, 3, 0},
      {"Space without marks moves down", 3, 8, "Space Space Space", 1, 3, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListBox* list = MakeList(c.count, c.rows);
    dialog->Draw();
    // The screen's counter runs on from case to case, so the beeps are measured as a difference
    // from here.
    const int beeps = screen.Beeps();
    screen.Key(c.keys);
    const std::vector<vx::Event> seen = OwnerSees(*dialog);
    EXPECT_TRUE(seen.empty()) << "the list uses up its keys";
    ExpectPlace(*list, c.top, c.current, c.cursorRow);
    EXPECT_EQ(screen.Beeps() - beeps, c.beeps);
    ExpectWindowShown(*list);
    // The 3 item lists have no scroll bar in use, so there is no position to follow.
    if (list->HasScrollBar) {
      EXPECT_EQ(list->Bar->Position, c.current) << "the scroll bar follows";
    }
  }
}

// The numbers divide evenly: 24 presses move the top from 1 to 1 + 24 * 8 = 193, the last page,
// with the cursor still on row 1. The 25th press has no page left to show and takes the cursor to
// item 200. The 26th can do nothing and beeps.
TEST_F(ListBoxTest, ListBox_PgDnStepsByAPageThenToTheLastRowThenBeeps) {
  ListBox* list = MakeList(200, 8);
  dialog->Draw();
  std::vector<int> tops;
  for (int press = 0; press < 24; ++press) {
    screen.Key("PgDn");
    OwnerSees(*dialog);
    tops.push_back(list->TopItem);
    EXPECT_EQ(list->CursorRow, 1);
  }
  // After the first press the top is 9, and after the 23rd, with i = 22, it is 9 + 176 = 185. The
  // last entry is left to the next check.
  for (std::size_t i = 0; i + 1 < tops.size(); ++i) EXPECT_EQ(tops[i], 9 + 8 * static_cast<int>(i));
  EXPECT_EQ(tops.back(), 193) << "the last step shows the last page";
  screen.Key("PgDn");
  OwnerSees(*dialog);
  ExpectPlace(*list, 193, 200, 8);
  const int beeps = screen.Beeps();
  screen.Key("PgDn");
  OwnerSees(*dialog);
  EXPECT_EQ(screen.Beeps() - beeps, 1);
  ExpectPlace(*list, 193, 200, 8);
  ExpectWindowShown(*list);
}

// Three conditions must hold together for a bar: more items than rows, at least 4 rows, and no
// vfNoScrollBar. So 5 items in 3 rows get none, and neither do 4 items that exactly fill 4 rows.
TEST_F(ListBoxTest, ListBox_ScrollBarOnlyWhenItemsDoNotFitInFourOrMoreRows) {
  struct Case {
    uint16_t count;
    uint8_t rows;
    uint16_t flags;
    bool bar;
  };
  const Case cases[] = {{8, 4, kPlain, true},  {5, 3, kPlain, false},
                        {3, 8, kPlain, false}, {4, 4, kPlain, false},
                        {5, 4, kPlain, true},  {200, 8, kPlain | vx::vfNoScrollBar, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " items in " + std::to_string(c.rows) + " rows");
    ListBox* list = MakeList(c.count, c.rows, c.flags);
    dialog->Draw();
    EXPECT_EQ(list->HasScrollBar, c.bar);
    // Bar can be read even when HasScrollBar is false, and it has its place either way: 20 columns
    // of 8 pixels plus 4, or 164 to the right of the list's left edge.
    EXPECT_EQ(list->Bar->X, list->X + 8 * 20 + 4);
    // Inside the up arrow's button: the bar's face, or the dialog where there is no bar.
    EXPECT_EQ(screen.Pixel(list->Bar->X + 3, list->Bar->Y + 10),
              c.bar ? vx::DefaultColors[20] : vx::DefaultColors[2]);
  }
}

TEST_F(ListBoxTest, ListBox_SpaceMarksWithTheCheckCharacterInTheMarkColour) {
  ListBox* list = MakeList(3, 8, kMarks, Recording(true));
  EXPECT_EQ(list->Cols, 21) << "the mark column is one more character";
  EXPECT_EQ(list->Width, 8 * 21 + 2);
  dialog->Draw();
  const int beeps = screen.Beeps();
  // Space marks and moves down. The first two mark items 1 and 2 and reach 3, Up goes back to 2,
  // the third Space unmarks 2, and the fourth marks 3, where there is no next item to move to.
  screen.Key("Space Space Up Space Space");
  OwnerSees(*dialog);
  EXPECT_EQ(screen.Beeps() - beeps, 1) << "Space on the last item marks it and beeps";
  EXPECT_TRUE(list->IsMarked(1));
  EXPECT_FALSE(list->IsMarked(2)) << "marked twice is unmarked";
  EXPECT_TRUE(list->IsMarked(3));
  const uint8_t markColour = vx::DefaultColors[26];
  // Row 3 is also the cursor row, so this shows that the mark colour is used for the text with and
  // without the highlight.
  for (int row : {1, 3}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(screen.TextAt(list->X + 2, RowY(*list, row) + 1, 1, markColour),
              std::string(1, vx::kCheckMarkChar));
    EXPECT_EQ(RowText(*list, row, 6, markColour), "Item " + std::to_string(row));
  }
  EXPECT_EQ(screen.TextAt(list->X + 2, RowY(*list, 2) + 1, 1), " ");
  EXPECT_EQ(RowText(*list, 2, 6, vx::DefaultColors[22]), "Item 2");
  // The line that parts the mark column from the text, over the whole row.
  for (int y = RowY(*list, 2); y < RowY(*list, 2) + 10; ++y)
    EXPECT_EQ(screen.Pixel(list->X + 11, y), vx::DefaultColors[22]);

  screen.Key("Enter");
  EXPECT_TRUE(HasKey(OwnerSees(*dialog), vx::kbEnter));
  // ASSERT stops the test here if OnSelect was not called, since choices[0] below would otherwise
  // read an empty vector.
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].item, 3);
  EXPECT_EQ(choices[0].row, 3);
  EXPECT_EQ(choices[0].marked, (std::vector<uint16_t>{1, 3})) << "OnSelect sees the marks";
}

// Items 1999 and 2000 still fit in the mark table and 2001 does not, so four Spaces from 1999
// cross its end: two marks, then two refusals.
TEST_F(ListBoxTest, ListBox_ItemsBeyondTheMarkTableCannotBeMarked) {
  ListBox* list = MakeList(2100, 8, kMarks);
  list->SetCurrentItem(1999);
  dialog->Draw();
  const int beeps = screen.Beeps();
  screen.Key("Space Space Space Space");
  OwnerSees(*dialog);
  EXPECT_TRUE(list->IsMarked(1999));
  EXPECT_TRUE(list->IsMarked(2000));
  EXPECT_FALSE(list->IsMarked(2001));
  EXPECT_FALSE(list->IsMarked(2002));
  EXPECT_EQ(list->CurrentItem, 2003) << "Space still moves on";
  EXPECT_EQ(screen.Beeps() - beeps, 2) << "each refused mark beeps";
  // A click in the mark column of such an item selects it and marks nothing.
  const int row = list->CursorRow - 1;  // item 2002
  screen.Script(ClickRow(*list, row, 5));
  OwnerSees(*dialog);
  EXPECT_EQ(list->CurrentItem, 2002);
  EXPECT_FALSE(list->IsMarked(2002));
  EXPECT_EQ(screen.TextAt(list->X + 2, RowY(*list, row) + 1, 1), " ");
}

// A double click takes the same way as Enter: OnSelect is asked if there is one, and the owner
// sees Enter unless it refuses.
TEST_F(ListBoxTest, ListBox_ClickSelectsAndDoubleClickActsAsEnter) {
  struct Case {
    const char* name;
    uint16_t flags;
    bool hasOnSelect;
    bool accept;
    bool accepted;  // the owner sees Enter
  };
  const Case cases[] = {{"no OnSelect: accepted", kPlain, false, false, true},
                        {"OnSelect agrees", kPlain, true, true, true},
                        {"OnSelect refuses", kPlain, true, false, false},
                        {"vfNoDoubleClick", kPlain | vx::vfNoDoubleClick, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    choices.clear();
    ListBox* list = MakeList(20, 8, c.flags, c.hasOnSelect ? Recording(c.accept) : nullptr);
    dialog->Draw();
    // Each press lasts 30 ms, and with the pause of 150 ms the second starts 180 ms after the
    // first, soon enough for a double click. The later case waits 600 ms, which is too long.
    screen.Script(ClickRow(*list, 4) + "\nwait 150\n" + ClickRow(*list, 4));
    const std::vector<vx::Event> seen = OwnerSees(*dialog);
    EXPECT_EQ(list->CurrentItem, 4);
    EXPECT_EQ(HasKey(seen, vx::kbEnter), c.accepted);
    // With vfNoDoubleClick the second click is just another click, so OnSelect is not called
    // although the list has one.
    const bool asked = c.hasOnSelect && !(c.flags & vx::vfNoDoubleClick);
    ASSERT_EQ(choices.size(), asked ? 1u : 0u);
    if (asked) {
      EXPECT_EQ(choices[0].item, 4);
    }
  }
  // Two clicks too far apart are two single clicks.
  ListBox* list = MakeList(20, 8);
  dialog->Draw();
  // The second click goes to another row, so the current item shows that it still selected on its
  // own.
  screen.Script(ClickRow(*list, 2) + "\nwait 600\n" + ClickRow(*list, 3));
  EXPECT_FALSE(HasKey(OwnerSees(*dialog), vx::kbEnter));
  EXPECT_EQ(list->CurrentItem, 3);
}

TEST_F(ListBoxTest, ListBox_EnterAsksOnSelectWithItemAndRow) {
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    choices.clear();
    ListBox* list = MakeList(50, 8, kPlain, Recording(accept));
    dialog->Draw();
    // PgDn leads to item 9 in row 1 and Down to item 10 in row 2. Item and row therefore differ,
    // and a mix-up of the two arguments would show. A refusal must leave the selection where it
    // is.
    screen.Key("PgDn Down Enter");
    const std::vector<vx::Event> seen = OwnerSees(*dialog);
    EXPECT_EQ(HasKey(seen, vx::kbEnter), accept) << "a refusal keeps the dialog open";
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].item, 10);
    EXPECT_EQ(choices[0].row, 2);
    EXPECT_EQ(list->CurrentItem, 10);
  }
}

TEST_F(ListBoxTest, ListBox_DraggingSelectsAndScrollsBeyondTheEdges) {
  {
    SCOPED_TRACE("3 items in 8 rows, dragged below");
    ListBox* list = MakeList(3, 8);
    dialog->Draw();
    const int x = list->X + 40;
    // The pointer ends over no item, 30 pixels below the list. The cursor must stop at item 3
    // instead of running on into the empty rows, and the window must not scroll.
    screen.Script(Drag(x, RowY(*list, 1) + 4, {{x, list->Y + list->Height + 30}}, 200));
    OwnerSees(*dialog);
    ExpectPlace(*list, 1, 3, 3);
    ExpectWindowShown(*list);
  }
  // The next three blocks share this list, and each starts from the window the one before it left.
  ListBox* list = MakeList(200, 8);
  dialog->Draw();
  const int x = list->X + 40;
  {
    SCOPED_TRACE("200 items, held below");
    screen.Script(Drag(x, RowY(*list, 2) + 4, {{x, list->Y + list->Height + 30}}, 400));
    OwnerSees(*dialog);
    EXPECT_GT(list->TopItem, 3) << "the window scrolled while the pointer was below";
    // How far the window scrolls depends on timing, so the checks are relative to its top: the
    // current item stays in the last row, 7 below TopItem.
    ExpectPlace(*list, list->TopItem, static_cast<uint16_t>(list->TopItem + 7), 8);
    EXPECT_EQ(list->Bar->Position, list->CurrentItem);
    ExpectWindowShown(*list);
  }
  const uint16_t top = list->TopItem;
  {
    SCOPED_TRACE("held above");
    // Above the list the roles are reversed: the current item sticks to row 1 and so equals
    // TopItem.
    screen.Script(Drag(x, RowY(*list, 2) + 4, {{x, list->Y - 20}}, 100));
    OwnerSees(*dialog);
    EXPECT_LT(list->TopItem, top) << "above the list it scrolls back";
    ExpectPlace(*list, list->TopItem, list->TopItem, 1);
    ExpectWindowShown(*list);
  }
  {
    SCOPED_TRACE("moved inside");
    const uint16_t shownTop = list->TopItem;
    // Between the edges a drag moves only the cursor. It goes over rows 6, 5 and 3 and ends on the
    // item two below the unchanged top.
    screen.Script(Drag(x, RowY(*list, 6) + 4, {{x, RowY(*list, 5) + 4}, {x, RowY(*list, 3) + 4}}));
    OwnerSees(*dialog);
    ExpectPlace(*list, shownTop, static_cast<uint16_t>(shownTop + 2), 3);
    ExpectWindowShown(*list);
  }
}

TEST_F(ListBoxTest, ListBox_DraggingDownTheMarkColumnMarksEveryItemPassed) {
  ListBox* list = MakeList(10, 8, kMarks);
  dialog->Draw();
  const int x = list->X + 5;
  // The press marks item 2 and each new row marks one more. The third point is still in row 4, two
  // pixels lower, and must not toggle item 4 back.
  screen.Script(Drag(x, RowY(*list, 2) + 4,
                     {{x, RowY(*list, 3) + 4},
                      {x, RowY(*list, 4) + 4},
                      {x, RowY(*list, 4) + 6},
                      {x, RowY(*list, 5) + 4}}));
  OwnerSees(*dialog);
  // Items 1 and 6, just outside the path, are checked too, so a mark set one row too far is
  // noticed.
  for (uint16_t item = 1; item <= 6; ++item)
    EXPECT_EQ(list->IsMarked(item), item >= 2 && item <= 5) << item;
  EXPECT_EQ(list->CurrentItem, 5);
  // Outside the mark column a drag only selects.
  screen.Script(Drag(list->X + 40, RowY(*list, 6) + 4, {{list->X + 40, RowY(*list, 7) + 4}}));
  OwnerSees(*dialog);
  EXPECT_FALSE(list->IsMarked(6));
  EXPECT_FALSE(list->IsMarked(7));
  EXPECT_EQ(list->CurrentItem, 7);
}

// The blocks work on one list in sequence, each from the place the last one left, so they can't be
// reordered: 9, then 10, then 200, then 192.
TEST_F(ListBoxTest, ListBox_ScrollBarClicksMoveTheCurrentItem) {
  ListBox* list = MakeList(200, 8);
  dialog->Draw();
  const vx::ScrollBar& bar = *list->Bar;
  const int barX = bar.X + 7;
  {
    SCOPED_TRACE("a click in the track below the thumb advances one window");
    // A click below the thumb acts like PgDn: the top goes from 1 to 9 and the cursor stays on row
    // 1.
    screen.Script(QuickClick(barX, bar.TrackTop + bar.TrackLength));
    OwnerSees(*dialog);
    ExpectPlace(*list, 9, 9, 1);
    EXPECT_EQ(bar.Position, 9);
  }
  {
    SCOPED_TRACE("the down arrow moves the cursor inside the window");
    screen.Script(QuickClick(barX, bar.Y + bar.Height - 6));
    OwnerSees(*dialog);
    ExpectPlace(*list, 9, 10, 2);
  }
  {
    SCOPED_TRACE("a click on the thumb that does not move it changes nothing");
    screen.Script(QuickClick(barX, bar.ThumbTopFor(bar.Position) + 1));
    OwnerSees(*dialog);
    ExpectPlace(*list, 9, 10, 2);
  }
  {
    SCOPED_TRACE("the thumb dragged to the bottom selects the last item");
    const int thumbY = bar.ThumbTopFor(bar.Position) + 6;
    // The thumb is gripped 6 pixels below its top and pulled past the end of the track. The
    // position has to stop at the last item, 200.
    screen.Script(Drag(barX, thumbY,
                       {{barX, bar.TrackTop + 30}, {barX, bar.TrackTop + bar.TrackLength + 12}}));
    OwnerSees(*dialog);
    ExpectPlace(*list, 193, 200, 8);
    EXPECT_EQ(bar.Position, 200);
    // The thumb's top edge is found at TrackTop + TrackLength, so TrackLength is the distance that
    // edge can travel and does not include the thumb's own height.
    EXPECT_EQ(screen.Pixel(barX, bar.TrackTop + bar.TrackLength), graph::White)
        << "the thumb's raised top edge at the bottom of the track";
    ExpectWindowShown(*list);
  }
  {
    SCOPED_TRACE("the down arrow at the end beeps");
    const int beeps = screen.Beeps();
    screen.Script(QuickClick(barX, bar.Y + bar.Height - 6));
    OwnerSees(*dialog);
    EXPECT_EQ(screen.Beeps() - beeps, 1);
    ExpectPlace(*list, 193, 200, 8);
  }
  {
    SCOPED_TRACE("a click in the track above the thumb goes back one window");
    // This acts like PgUp: the window goes from 193 back to 185 and the cursor keeps row 8, which
    // is item 192.
    screen.Script(QuickClick(barX, bar.TrackTop + 1));
    OwnerSees(*dialog);
    ExpectPlace(*list, 185, 192, 8);
  }
}

TEST_F(ListBoxTest, ListBox_SetCurrentItemScrollsOnlyAsFarAsNeeded) {
  struct Case {
    const char* name;
    uint16_t first;  // made current before, 0 for none
    uint16_t n;
    uint16_t top, current;
    uint8_t cursorRow;
  };
  // A visible item only moves the cursor; one outside the window becomes its top row, as 150 does.
  // The window never goes past the last page, so 197 leaves the top at 193 and lands in row 197 -
  // 193 + 1 = 5. Numbers outside 1 to 200 are ignored without a beep.
  const Case cases[] = {{"visible in the top row", 0, 1, 1, 1, 1},
                        {"visible in the bottom row", 0, 8, 1, 8, 8},
                        {"below the window", 0, 150, 150, 150, 1},
                        {"on the last page", 0, 197, 193, 197, 5},
                        {"the last item", 0, 200, 193, 200, 8},
                        {"above the window", 150, 100, 100, 100, 1},
                        {"inside a scrolled window", 150, 155, 150, 155, 6},
                        {"past the end changes nothing", 150, 201, 150, 150, 1},
                        {"0 changes nothing", 150, 0, 150, 150, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListBox* list = MakeList(200, 8);
    if (c.first != 0) list->SetCurrentItem(c.first);
    dialog->Draw();
    const int beeps = screen.Beeps();
    const std::string before = RowText(*list, 1, 8);
    list->SetCurrentItem(c.n);
    ExpectPlace(*list, c.top, c.current, c.cursorRow);
    // SetCurrentItem changes the state and leaves the screen alone, so a caller with a visible
    // list has to call Draw, as happens below.
    EXPECT_EQ(RowText(*list, 1, 8), before) << "nothing is drawn";
    EXPECT_EQ(screen.Beeps(), beeps);
    list->Draw();
    ExpectWindowShown(*list);
    EXPECT_EQ(list->Bar->Position, c.current) << "the bar is drawn at the new item";
  }
}

TEST_F(ListBoxTest, ListBox_SetCountStartsAgainAndDecidesTheBar) {
  ListBox* list = MakeList(200, 8, kMarks);
  dialog->Draw();
  // Space marks item 1 and End moves far away, so the checks after SetCount can tell the place,
  // which is reset, from the marks, which are kept.
  screen.Key("Space End");
  OwnerSees(*dialog);
  const vx::ScrollBar& bar = *list->Bar;
  // The test doesn't call Draw after this, so the pixel checks below rely on SetCount to repaint
  // the rows and clear the bar's area itself.
  list->SetCount(3);
  ExpectPlace(*list, 1, 1, 1);
  EXPECT_FALSE(list->HasScrollBar);
  EXPECT_TRUE(
      screen.RegionIs(bar.X, bar.Y, bar.X + bar.Width, bar.Y + bar.Height, vx::DefaultColors[2]))
      << "the hidden bar is painted over with the dialog";
  EXPECT_TRUE(list->IsMarked(1)) << "the marks stay";
  EXPECT_EQ(RowText(*list, 3, 6), "Item 3");
  // A list has at least one item, so a count of 0 becomes 1.
  list->SetCount(0);
  EXPECT_EQ(list->Count, 1);
  list->SetCount(50);
  EXPECT_TRUE(list->HasScrollBar);
  EXPECT_EQ(bar.Count, 50);
  EXPECT_EQ(screen.Pixel(bar.X + 3, bar.Y + 10), vx::DefaultColors[20]);
  screen.Key("End");
  OwnerSees(*dialog);
  ExpectPlace(*list, 43, 50, 8);
}

// The replacement text has no leading blank, so it is read from X + 2 and not through RowText.
TEST_F(ListBoxTest, ListBox_WithoutItemSourceShowsNotFound) {
  ListBox* list = MakeList(3, 4, kPlain, nullptr, nullptr);
  dialog->Draw();
  for (int row = 1; row <= 3; ++row)
    EXPECT_EQ(screen.TextAt(list->X + 2, RowY(*list, row) + 1, 9), "not found") << row;
}

TEST_F(ListBoxTest, ListBox_CheckOnLeaveKeepsTheFocusWhenRefused) {
  struct Case {
    const char* name;
    uint16_t flags;
    bool accept;
    uint8_t focusAfterTab;
    std::size_t asked;
  };
  const Case cases[] = {{"refused", kPlain | vx::vfCheckOnLeave, false, 1, 1},
                        {"agreed", kPlain | vx::vfCheckOnLeave, true, 2, 1},
                        {"not asked without the flag", kPlain, false, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    choices.clear();
    ListBox* list = MakeList(20, 8, c.flags, Recording(c.accept));
    dialog->Draw();
    // Moving to item 2 first proves that OnSelect is asked about the current item and not simply
    // the first one.
    screen.Key("Down");
    OwnerSees(*dialog);
    const int beeps = screen.Beeps();
    screen.Key("Tab");
    OwnerSees(*dialog);
    EXPECT_EQ(dialog->FocusIndex, c.focusAfterTab);
    EXPECT_EQ(list->Focused, c.focusAfterTab == 1);
    ASSERT_EQ(choices.size(), c.asked);
    if (c.asked != 0) {
      EXPECT_EQ(choices[0].item, 2);
    }
    // A beep goes with a refusal that was really asked for: one in the first case, none when
    // OnSelect agrees, and none when the flag is missing, although accept is false there too.
    EXPECT_EQ(screen.Beeps() - beeps, c.accept ? 0 : static_cast<int>(c.asked))
        << "a refusal beeps";
    // The current row's text shows whether the list has the focus.
    const uint8_t text = c.focusAfterTab == 1 ? vx::DefaultColors[23] : vx::DefaultColors[21];
    EXPECT_EQ(RowText(*list, 2, 6, text), "Item 2");
  }
  // Refused, the list keeps the focus against a click on another control and OK's hotkey, but
  // Esc still leaves.
  ListBox* list = MakeList(20, 8, kPlain | vx::vfCheckOnLeave, Recording(false));
  dialog->Draw();
  screen.Script(HeldClick(dialog->ItemAt(2)->X + 20, dialog->ItemAt(2)->Y + 15) + "\nkey Alt+K");
  EXPECT_FALSE(HasKey(OwnerSees(*dialog), vx::kbEnter));
  EXPECT_EQ(dialog->FocusIndex, 1);
  EXPECT_TRUE(list->Focused);
  screen.Key("Esc");
  EXPECT_TRUE(HasKey(OwnerSees(*dialog), vx::kbEsc));
}

TEST_F(ListBoxTest, ListBox_LabelAndScrollBarTakeTheFocusAndMoveWithTheDialog) {
  ListBox* list = MakeList(200, 8);
  dialog->SetFocusIndex(3);
  dialog->Draw();
  screen.Script(QuickClick(list->Bar->X + 7, list->Bar->TrackTop + 40));
  OwnerSees(*dialog);
  EXPECT_EQ(dialog->FocusIndex, 1) << "a click on the bar focuses the list";
  // The click on the label must start with the focus on the button. The list's own flag and the
  // dialog's index are both set here, because each holds part of that state.
  dialog->FocusControl(3);
  list->SetFocus(false);
  dialog->FocusIndex = 3;
  screen.Script(HeldClick(list->LabelX + 4, list->LabelY + 3));
  OwnerSees(*dialog);
  EXPECT_EQ(dialog->FocusIndex, 1) << "so does a click on the label";

  // The bar and its track keep screen positions of their own, so moving the dialog has to shift
  // them by the same amount as the list. The distances taken here must be the same afterwards.
  const int barDx = list->Bar->X - list->X;
  const int trackDy = list->Bar->TrackTop - list->Y;
  dialog->MoveBy(-30, 20);
  EXPECT_EQ(list->Bar->X - list->X, barDx);
  EXPECT_EQ(list->Bar->TrackTop - list->Y, trackDy);
  ExpectWindowShown(*list);
  EXPECT_EQ(screen.Pixel(list->Bar->X + 3, list->Bar->Y + 10), vx::DefaultColors[20])
      << "bar drawn at its new place";
}

TEST_F(ListBoxTest, ListBox_MarksTakeTheirShareOfTheHeap) {
  const int64_t before = rt::MemAvail();
  {
    // This list stands alone, without a dialog, so the difference in free heap is its own: one
    // byte for each entry of the mark table, given back when the list is destroyed.
    ListBox list(10, 10, 5, 4, 10, NumberedItems(), nullptr, vx::DefaultColors, 0);
    EXPECT_EQ(before - rt::MemAvail(), vx::kMarkCount);
  }
  EXPECT_EQ(rt::MemAvail(), before);
  // Running out of heap ends the program with a runtime error, so it is tried in a child process
  // and judged by its output. The budget is 8 bytes short of the table.
  const ui_test::ChildResult child = ui_test::RunInChild([] {
    rt::SetHeapBudget(vx::kMarkCount - 8);
    ListBox list(10, 10, 5, 4, 10, NumberedItems(), nullptr, vx::DefaultColors, 0);
  });
  EXPECT_EQ(child.output, "Runtime error 9999 at 0000:0000.\n");
}

TEST_F(ListBoxTest, ListBox_ScreensFocusedAndUnfocused) {
  ListBox* list = MakeList(60, 8, kMarks);
  dialog->Draw();
  // PgDn leads to item 9 and Down to 10. The Spaces mark 10, 11 and, after another Down, 13, and
  // Up returns to 13. The picture therefore has marked rows with and without the cursor, in a
  // scrolled window.
  screen.Key("PgDn Down Space Space Down Space Up");
  OwnerSees(*dialog);
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "list_box_focused"));
  screen.Key("Tab");
  OwnerSees(*dialog);
  EXPECT_FALSE(list->Focused);
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "list_box_unfocused"));
}

}  // namespace
}  // namespace controls_test
