// The browse grid as the user sees it: the header, the column lines, the cell cursor, the keys
// that move it and scroll the columns, the text of each kind of field, Enter's note, and every
// record of a table too large for 16-bit counts.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "base/strings.h"
#include "db/day_number.h"
#include "db/memory_index.h"
#include "db/work_areas.h"
#include "tests/controls/browse/browse_test_support.h"
#include "tests/ui/wait_recorder.h"

namespace browse_test {
namespace {

using ui_test::HasKey;
using vx::DBEdit;
using vx::NewField;

// The header names and the column lines are both drawn in this colour.
constexpr uint8_t kBlack = 0;
constexpr uint8_t kRowBack = 7;  // DefaultColors[20]
constexpr uint8_t kRowText = 1;  // DefaultColors[22]
constexpr uint8_t kCurrentText =
    15;  // DefaultColors[23], the current row's text in the focused grid

// Calls check on every poll for input, so a test sees what a modal box shows while it waits.
class PollWatch : public ui_test::WaitRecorder {
 public:
  explicit PollWatch(std::function<void()> check) : check_(std::move(check)) {}
  // check_ runs before the base class gets its turn, so it sees the screen as it stands before
  // this poll does anything. What check_ captures by reference must outlive the watch.
  void PollInput() override {
    check_();
    WaitRecorder::PollInput();
  }

 private:
  std::function<void()> check_;
};

// Gives each cell its own text as long as a table has fewer than ten fields: record 2, field 1 is
// "21" and record 3, field 2 is "32". A value from the wrong row or column therefore shows up at
// once.
std::string Numbered(uint32_t record, int field) { return std::to_string(record * 10 + field); }

TEST_F(BrowseTest, HeaderNamesAreCutToTheirColumnsAndToTheGrid) {
  // A column takes its field length plus 2 characters of 8 pixels. Lengths 4, 1 and 20 make widths
  // of 48, 24 and 176, which puts the column lines at 48, 72 and 248, and each name starts 8
  // pixels after the line before it.
  MakeTable("NAMES",
            {{"FIRSTNAME", 'C', 4}, {"BEZAHLT", 'L', 1}, {"CITY", 'C', 20}, {"REMARKS", 'C', 30}},
            2, Numbered);
  DBEdit& grid = OpenGrid("NAMES", 5, 37);  // 298 pixels: REMARKS starts 42 pixels before the edge
  // A column that is only partly visible still counts as the last column. REMARKS has 42 pixels
  // left, room for five whole characters.
  EXPECT_EQ(grid.LastColumn, 4);
  const int y = kGridY - 9;
  EXPECT_EQ(screen.TextAt(kGridX + 8, y, 5, kBlack), "FIRS ") << "cut to the field length";
  EXPECT_EQ(screen.TextAt(kGridX + 56, y, 2, kBlack), "B ");
  EXPECT_EQ(screen.TextAt(kGridX + 80, y, 5, kBlack), "CITY ");
  EXPECT_EQ(screen.TextAt(kGridX + 256, y, 5, kBlack), "REMAR") << "shortened at the grid's edge";
  // REMARKS is 256 pixels wide, so its own line would fall at 504, far outside the 298 pixels of
  // the grid. Only three lines are looked for.
  for (const int line : {kGridX + 48, kGridX + 72, kGridX + 248}) {
    EXPECT_TRUE(screen.RegionIs(line, kGridY - 10, line, kGridY, kBlack))
        << "column line at " << line;
  }
}

TEST_F(BrowseTest, ColumnLinesRunThroughTheRowsNoRecordFills) {
  MakeTable("FEW", {{"A", 'C', 3}, {"B", 'C', 3}}, 3, Numbered);
  DBEdit& grid = OpenGrid("FEW", 8, 30);
  EXPECT_EQ(grid.Count, 3u);
  // Three records fill rows 1 to 3, and rows 4 to 8 have none. Both fields are 3 long, so the
  // lines stand at 40 and 80 in every row, and a third column would have drawn one at 120.
  for (int row = 1; row <= 8; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const int top = kGridY + 10 * (row - 1);
    EXPECT_TRUE(screen.RegionIs(kGridX + 40, top + 1, kGridX + 40, top + 9, kBlack));
    EXPECT_TRUE(screen.RegionIs(kGridX + 80, top + 1, kGridX + 80, top + 9, kBlack));
    // The cursor row is left out because the check expects the plain row background.
    if (row != grid.CursorRow) {
      EXPECT_TRUE(screen.RegionIs(kGridX + 120, top + 1, kGridX + 200, top + 9, kRowBack))
          << "no third column";
    }
  }
}

TEST_F(BrowseTest, TheCellCursorIsOnTheCurrentRowOnlyWhileTheGridHasTheFocus) {
  MakeTable("CELLS", {{"NAME", 'C', 6}, {"CITY", 'C', 8}}, 5, Numbered);
  DBEdit& grid = OpenGrid("CELLS", 5, 30);
  const int right = kGridX + grid.Width;
  // Lists every row that holds at least one pixel in the cell cursor's colour, so a cursor left
  // behind in an old row is reported as well as a missing one. Each row is searched from top + 1
  // to top + 10, which keeps neighbouring rows apart: row 1 covers 115 to 124 and row 2 starts at
  // 125.
  const auto cursorRows = [&] {
    std::vector<int> rows;
    for (int row = 1; row <= 5; ++row) {
      const int top = kGridY + 10 * (row - 1);
      if (CountPixels(screen, kGridX, top + 1, right, top + 10, vx::kCellCursorColor) > 0)
        rows.push_back(row);
    }
    return rows;
  };
  // Field 1: from 4 pixels before its text (x 50) to the column's line minus 4.
  EXPECT_EQ(cursorRows(), std::vector<int>{1});
  EXPECT_TRUE(
      screen.RegionIs(kGridX + 4, kGridY + 1, kGridX + 4, kGridY + 10, vx::kCellCursorColor));
  EXPECT_TRUE(
      screen.RegionIs(kGridX + 4, kGridY + 1, kGridX + 60, kGridY + 1, vx::kCellCursorColor));
  EXPECT_TRUE(
      screen.RegionIs(kGridX + 60, kGridY + 1, kGridX + 60, kGridY + 10, vx::kCellCursorColor));

  OwnerSees(*dialog, "Down Right");
  EXPECT_EQ(cursorRows(), std::vector<int>{2});
  EXPECT_TRUE(
      screen.RegionIs(kGridX + 68, kGridY + 11, kGridX + 68, kGridY + 20, vx::kCellCursorColor))
      << "on field 2";
  // NAME is 6 long and so 64 pixels wide. Searching that whole column over all five rows shows
  // that the move erased the cursor from field 1.
  EXPECT_EQ(CountPixels(screen, kGridX, kGridY, kGridX + 64, kGridY + 50, vx::kCellCursorColor), 0);

  OwnerSees(*dialog, "Tab");
  EXPECT_FALSE(grid.Focused);
  EXPECT_TRUE(cursorRows().empty());
}

TEST_F(BrowseTest, RightAtTheLastColumnAndLeftAtFieldOneBeep) {
  MakeTable("FITS", {{"A", 'C', 3}, {"B", 'C', 3}, {"C", 'C', 3}}, 2, Numbered);
  struct Case {
    const char* keys;
    int beeps;
    int cursorField;
  };
  // In the last case two Rights reach field 3, two more beep there, and Left goes back to field 2.
  // Keys refused at the edge are not saved up, or Left would still leave the cursor on field 3.
  const Case cases[] = {{"Left", 1, 1},
                        {"Right Right", 0, 3},
                        {"Right Right Right", 1, 3},
                        {"Right Left Left", 1, 1},
                        {"Right Right Right Right Left", 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A new grid for each case puts the cursor back on field 1.
    DBEdit& grid = OpenGrid("FITS", 4, 40);
    EXPECT_EQ(grid.LastColumn, 3) << "every column fits";
    // The beep counter runs on through the whole test, so only the difference belongs to this
    // case.
    const int before = screen.Beeps();
    screen.Key(c.keys);
    const std::vector<vx::Event> seen = OwnerSees(*dialog);
    EXPECT_EQ(screen.Beeps() - before, c.beeps);
    EXPECT_EQ(grid.CursorField(), c.cursorField);
    EXPECT_EQ(grid.FirstColumn, 1);
    EXPECT_FALSE(HasKey(seen, vx::kbLeft) || HasKey(seen, vx::kbRight)) << "the grid uses them up";
  }
}

TEST_F(BrowseTest, ScrollingSidewaysKeepsTheCursorOnTheEdgeColumn) {
  std::vector<NewField> fields;
  for (int f = 1; f <= 8; ++f) fields.push_back({"F" + std::to_string(f), 'C', 10});
  MakeTable("WIDE", fields, 3, Numbered);
  DBEdit& grid = OpenGrid("WIDE", 3, 40);  // 322 pixels: three columns of 96 and a cut fourth
  struct Step {
    const char* key;
    int first, last, cursor, beeps;
  };
  // Each row gives the columns shown, the cursor's field and the beeps after one key. The first
  // three Rights move inside columns 1 to 4. The fourth finds the cursor on the last one, so the
  // grid scrolls by one column to 2 to 5 and the cursor takes field 5. Left does not scroll until
  // the cursor stands on the first column shown, and a beep comes only at fields 1 and 8.
  const Step steps[] = {
      {"Right", 1, 4, 2, 0}, {"Right", 1, 4, 3, 0}, {"Right", 1, 4, 4, 0}, {"Right", 2, 5, 5, 0},
      {"Right", 3, 6, 6, 0}, {"Right", 4, 7, 7, 0}, {"Right", 5, 8, 8, 0}, {"Right", 5, 8, 8, 1},
      {"Left", 5, 8, 7, 0},  {"Left", 5, 8, 6, 0},  {"Left", 5, 8, 5, 0},  {"Left", 4, 7, 4, 0},
      {"Left", 3, 6, 3, 0},  {"Left", 2, 5, 2, 0},  {"Left", 1, 4, 1, 0},  {"Left", 1, 4, 1, 1},
  };
  int step = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(++step) + ": " + s.key);
    const int before = screen.Beeps();
    OwnerSees(*dialog, s.key);
    EXPECT_EQ(grid.FirstColumn, s.first);
    EXPECT_EQ(grid.LastColumn, s.last);
    EXPECT_EQ(grid.CursorField(), s.cursor);
    EXPECT_EQ(screen.Beeps() - before, s.beeps);
    // The header has to scroll along with the columns, so its first name is compared with
    // FirstColumn after every key.
    EXPECT_EQ(screen.TextAt(kGridX + 8, kGridY - 9, 2, kBlack), "F" + std::to_string(s.first));
  }
  // The steps ended on field 1, so four Rights scroll once and show fields 2 to 5. Field 5 is then
  // the fourth column, which starts at 3 * 96 = 288; its cursor begins 4 pixels further, at 292.
  OwnerSees(*dialog, "Right Right Right Right");
  // On the cut fourth column the cursor ends 2 pixels inside the grid's right edge.
  EXPECT_EQ(grid.CursorField(), 5);
  EXPECT_TRUE(
      screen.RegionIs(kGridX + 292, kGridY + 1, kGridX + 292, kGridY + 10, vx::kCellCursorColor));
  EXPECT_TRUE(
      screen.RegionIs(kGridX + 320, kGridY + 1, kGridX + 320, kGridY + 10, vx::kCellCursorColor));
}

TEST_F(BrowseTest, EachKindOfFieldShowsItsCellText) {
  MakeTable("KINDS",
            {{"NUM", 'N', 5},
             {"RATE", 'F', 8, 2},
             {"DAY", 'D', 8},
             {"OK", 'L', 1},
             {"NOTE", 'M', 10},
             {"NAME", 'C', 6}},
            1, [](uint32_t, int field) {
              // A date field stores year, month and day as plain digits. The memo field is left
              // empty, and its cell still shows <MEMO>.
              const char* texts[] = {"12", "1.50", "19950131", "T", "", "Anna"};
              return std::string(texts[field - 1]);
            });
  // This text is made before the century is switched on, so it serves below as the shorter form to
  // compare with.
  const std::string day = vx::DateText(vx::DateToDay(1, 31, 1995));
  // By the field lengths RATE takes 10 characters after NUM's 7, which would put the date at
  // character 18. With Undef in its place the date starts at character 14.
  const std::string expected = "    12  Undef " + day + "  T  <MEMO>      Anna    ";
  DBEdit& grid = OpenGrid("KINDS", 3, 65);
  vx::ShortString text;
  grid.GetItemText(1, text, 255);
  EXPECT_EQ(text.str(), expected) << "a float shows Undef, so the later columns shift left";
  // From the date on, the column lines of the header's layout run through the shifted text.
  EXPECT_EQ(screen.TextAt(kGridX + 2, RowTextY(grid, 1), 16, kCurrentText), expected.substr(0, 16));
  grid.GetItemText(1, text, 12);
  EXPECT_EQ(text.str(), expected.substr(0, 12)) << "cut to the length asked for";

  vx::SetCenturyOn(true);
  grid.Draw();
  grid.GetItemText(1, text, 255);
  EXPECT_EQ(vx::DateText(vx::DateToDay(1, 31, 1995)).size(), day.size() + 2);
  EXPECT_EQ(text.str().find("Anna"), expected.find("Anna") + 2)
      << "the date is two characters wider";
  // The 16 characters end at x 130, just before the column line after RATE at 56 + 80 = 136, which
  // would disturb the reading of the text.
  EXPECT_EQ(screen.TextAt(kGridX + 2, RowTextY(grid, 1), 16, kCurrentText),
            text.str().substr(0, 16));
}

TEST_F(BrowseTest, EnterNamesTheFieldAndTheRecordAndStaysInTheDialog) {
  MakeTable("NOTE", {{"NAME", 'C', 6}, {"RATE", 'N', 6}}, 4, Numbered);
  OpenGrid("NOTE", 4, 40);
  // The note is gone again by the time OwnerSees returns, so the watch has to remember that it was
  // once on the screen.
  bool shown = false;
  PollWatch watch([&] {
    if (!shown) shown = screen.FindText("Feld: RATE Record: 3", ui_test::kAnyColour).has_value();
  });
  // Two Downs lead to record 3 and Right leads to RATE, the field and record that the note must
  // name.
  screen.Key("Down Down Right Enter");
  screen.Key("Enter");  // closes the note
  const std::vector<vx::Event> seen = OwnerSees(*dialog);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(HasKey(seen, vx::kbEnter)) << "Enter on a cell does not close the dialog";
}

TEST_F(BrowseTest, EveryRecordOfATableBeyondSixteenBitsIsReachable) {
  constexpr uint32_t kRecords = 70000;
  // The field holds the record's own number, so the text of a row tells which record was really
  // read.
  MakeTable("LARGE", {{"NO", 'N', 6}}, kRecords,
            [](uint32_t record, int) { return std::to_string(record); });
  DBEdit& grid = OpenGrid("LARGE", 25, 20);
  EXPECT_EQ(grid.Count, kRecords);
  struct Step {
    const char* keys;
    uint32_t current, top;
  };
  // With 25 rows the last page starts at 70000 - 24 = 69976. PgUp moves the current record and the
  // top by 25 each, to 69975 and 69951, and Up then moves only the current record. A 16-bit count
  // would have turned 70000 into 4464.
  const Step steps[] = {{"End", 70000, 69976},  {"PgUp", 69975, 69951}, {"Up", 69974, 69951},
                        {"PgDn", 69999, 69976}, {"Down", 70000, 69976}, {"Home", 1, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    OwnerSees(*dialog, s.keys);
    EXPECT_EQ(grid.CurrentItem, s.current);
    EXPECT_EQ(grid.TopItem, s.top);
    EXPECT_EQ(screen.TextAt(kGridX + 2, RowTextY(grid, grid.CursorRow), 7, kCurrentText),
              " " + vx::PadLeftBlank(std::to_string(s.current), 6).str());
  }
}

// The grid only goes by Go and Skip, so it follows whatever index controls the area: the index
// the engine keeps in memory, or an index file of either format.
TEST_F(BrowseTest, RowsFollowTheControllingIndexOfAreaOne) {
  // In record order the names are unsorted, so rows that come out sorted can only have come
  // through the index.
  MakeTable("ORDER", {{"NAME", 'C', 5}}, 4, [](uint32_t record, int) {
    const char* names[] = {"Dora", "Anna", "Cleo", "Bert"};
    return std::string(names[record - 1]);
  });
  DBEdit& grid = OpenGrid("ORDER", 4, 20);
  const std::function<bool()> attachers[] = {
      [] { return vx::AttachMemoryIndex(*vx::AreaTableAt(1), "NAME", true) != nullptr; },
      [this] { return vx::CreateIndex(Dos("ORDER.NDX"), "NAME", false); },
      [this] { return vx::CreateIndex(Dos("ORDER.NTX"), "NAME", false); },
  };
  for (const auto& attach : attachers) {
    // UseIndex and CreateIndex name no area, so the grid's area is selected first.
    vx::SelectArea(1);
    ASSERT_TRUE(vx::UseIndex(""));  // record order between the cases
    ASSERT_TRUE(attach());
    // Attaching an index leaves the rows already on the screen as they were, so the grid is drawn
    // again before they are read.
    grid.Draw();
    const char* expected[] = {" Anna", " Bert", " Cleo", " Dora"};
    for (int row = 1; row <= 4; ++row) {
      // The highlight belongs to the position and not to the record: row 1 stays current although
      // it now shows Anna, which is record 2.
      EXPECT_EQ(
          screen.TextAt(kGridX + 2, RowTextY(grid, row), 5, row == 1 ? kCurrentText : kRowText),
          expected[row - 1])
          << "row " << row;
    }
  }
}

}  // namespace
}  // namespace browse_test
