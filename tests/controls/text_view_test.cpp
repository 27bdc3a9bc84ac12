#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/strings.h"
#include "controls/dialog_box.h"
#include "controls/text_view.h"
#include "tests/ui/toolkit/dialog_screen_test.h"

namespace controls_test {
namespace {

using ui_test::DialogScreenTest;
using ui_test::Drag;
using ui_test::HasKey;
using ui_test::QuickClick;

using vx::DialogBox;
using vx::ShortString;
using vx::TextView;

class TextViewTest : public DialogScreenTest {
 protected:
  // A new dialog with the view (focused) and an OK button; line i reads "Line i" unless lines
  // gives it.
  TextView* MakeView(uint16_t count, uint8_t rows, std::vector<std::string> lines = {},
                     uint16_t flags = vx::vfSunken) {
    dialog =
        std::make_unique<DialogBox>(60, 40, 500, 380, "Text", vx::DefaultColors, vx::vfNoSaveUnder);
    TextView* view = dialog->AddTextView(
        10, 40, rows, 40, count,
        [this, lines](uint16_t index, ShortString& s, uint16_t) {
          asked.push_back(index);
          if (index <= lines.size()) {
            s = lines[index - 1u];
          } else {
            s = "Line " + vx::IntToStr(index);
          }
        },
        flags);
    dialog->SetLastLabel(10, 30, "Topic # 7");
    dialog->AddButton(400, 340, 0, 0, "O~K", vx::kbEnter, true, 0);
    return view;
  }
  static int RowY(const TextView& view, int row) { return view.Y + 12 * (row - 1) + 1; }
  std::string RowText(const TextView& view, int row, int count, int colour = ui_test::kAnyColour) {
    return screen.TextAt(view.X + 2, RowY(view, row), count, colour);
  }
  void ExpectTopLine(const TextView& view, int top) {
    EXPECT_EQ(view.TopLine, top);
    for (int row = 1; row <= view.Rows && top + row - 1 <= view.Count; ++row) {
      const std::string line = "Line " + std::to_string(top + row - 1);
      EXPECT_EQ(RowText(view, row, static_cast<int>(line.size()), vx::DefaultColors[22]), line)
          << "row " << row;
    }
  }

  std::unique_ptr<DialogBox> dialog;
  // Indices passed to the line source, in the order of the calls and over all draws of the test.
  std::vector<uint16_t> asked;
};

TEST_F(TextViewTest, TextView_KeysMoveTheWindowAndBeepAtTheEnds) {
  struct Case {
    const char* name;
    uint16_t count;
    uint8_t rows;
    const char* keys;
    int top;
    int beeps;
  };
  // The last possible top line is 30 - 8 + 1 = 23 and a page is 8 lines, so four PgDn go 9, 17,
  // 23, 23. A move that is cut short stays silent; only a key that cannot move the text beeps.
  const Case cases[] = {{"Down", 30, 8, "Down Down", 3, 0},
                        {"End", 30, 8, "End", 23, 0},
                        {"End twice beeps", 30, 8, "End End", 23, 1},
                        {"Down at the end beeps", 30, 8, "End Down", 23, 1},
                        {"PgDn", 30, 8, "PgDn PgDn", 17, 0},
                        {"PgDn stops at the last page", 30, 8, "PgDn PgDn PgDn PgDn", 23, 1},
                        {"PgUp", 30, 8, "End PgUp", 15, 0},
                        {"PgUp near the top", 30, 8, "Down Down PgUp", 1, 0},
                        {"Up at the top beeps", 30, 8, "Up", 1, 1},
                        {"Home at the top beeps", 30, 8, "Home", 1, 1},
                        {"PgUp at the top beeps", 30, 8, "PgUp", 1, 1},
                        {"Home", 30, 8, "End Home", 1, 0},
                        {"a short text does not move", 3, 8, "Down PgDn End", 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextView* view = MakeView(c.count, c.rows);
    dialog->Draw();
    // The screen's count runs on from case to case, so only the difference belongs to this one.
    const int beeps = screen.Beeps();
    screen.Key(c.keys);
    EXPECT_TRUE(OwnerSees(*dialog).empty());
    EXPECT_EQ(screen.Beeps() - beeps, c.beeps);
    ExpectTopLine(*view, c.top);
    if (view->HasScrollBar) {
      EXPECT_EQ(view->Bar->Position, c.top) << "the bar follows the top line";
    }
  }
}

TEST_F(TextViewTest, TextView_ScrollBarOnlyWhenLinesDoNotFit) {
  struct Case {
    uint16_t count;
    uint8_t rows;
    uint16_t flags;
    bool bar;
  };
  for (const Case& c :
       {Case{30, 8, vx::vfSunken, true}, Case{8, 8, vx::vfSunken, false},
        Case{5, 3, vx::vfSunken, false}, Case{30, 8, vx::vfSunken | vx::vfNoScrollBar, false}}) {
    SCOPED_TRACE(std::to_string(c.count) + " lines in " + std::to_string(c.rows) + " rows");
    TextView* view = MakeView(c.count, c.rows, {}, c.flags);
    dialog->Draw();
    EXPECT_EQ(view->HasScrollBar, c.bar);
    ASSERT_EQ(view->Bar != nullptr, c.bar);
    if (c.bar) {
      EXPECT_EQ(view->Bar->X, view->X + 8 * 40 + 5);
      EXPECT_EQ(view->Bar->Count, c.count - c.rows + 1) << "one position for each top line";
    }
  }
}

TEST_F(TextViewTest, TextView_ScrollBarMovesTheTopLine) {
  TextView* view = MakeView(30, 8);
  dialog->Draw();
  const vx::ScrollBar& bar = *view->Bar;
  const int x = bar.X + 7;
  // Near the lower end of the bar a click moves by a single line, from 1 to 2.
  screen.Script(QuickClick(x, bar.Y + bar.Height - 6));
  OwnerSees(*dialog);
  ExpectTopLine(*view, 2);
  screen.Script(QuickClick(x, bar.TrackTop + bar.TrackLength + 6));
  OwnerSees(*dialog);
  ExpectTopLine(*view, 10);  // the track pages by one window
  // bar is a reference, so Position already reflects both clicks. Worked out any earlier, this
  // would aim the drag at a place the thumb has left.
  const int thumbY = bar.ThumbTopFor(bar.Position) + 6;
  screen.Script(Drag(x, thumbY, {{x, bar.TrackTop + bar.TrackLength + 12}}));
  OwnerSees(*dialog);
  ExpectTopLine(*view, 23);
  // A click in the text is taken and changes nothing.
  screen.Script(QuickClick(view->X + 30, view->Y + 30));
  EXPECT_TRUE(OwnerSees(*dialog).empty());
  ExpectTopLine(*view, 23);
}

TEST_F(TextViewTest, TextView_HighlightedRunsAreRedrawnOverTheirOwnCharacters) {
  struct Case {
    const char* name;
    std::string line;
    std::string shown;
    std::string highlighted;  // '^' under each character drawn in the highlight colour
  };
  const Case cases[] = {{"a run between two marks",
                         "ab\x01"
                         "cd\x01"
                         "ef",
                         "abcdef", "  ^^  "},
                        {"an unpaired mark runs to the end",
                         "a\x01"
                         "bc",
                         "abc", " ^^"},
                        {"two runs",
                         "\x01"
                         "a\x01"
                         "b\x01"
                         "c\x01",
                         "abc", "^ ^"},
                        {"codes 2, 19 and 25 are not shown", "x\x02y\x13z\x19w", "xyzw", "    "},
                        {"hidden codes inside a run",
                         "a\x01"
                         "b\x13"
                         "c\x01"
                         "d",
                         "abcd", " ^^ "},
                        {"no marks", "plain text", "plain text", "          "}};
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(c.line);
  TextView* view = MakeView(static_cast<uint16_t>(lines.size()), 8, lines);
  dialog->Draw();
  const uint8_t text = vx::DefaultColors[22];
  const uint8_t run = vx::DefaultColors[27];
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const int row = static_cast<int>(i) + 1;
    EXPECT_EQ(RowText(*view, row, static_cast<int>(c.shown.size()) + 1), c.shown + " ");
    for (std::size_t k = 0; k < c.shown.size(); ++k) {
      const int colour = c.highlighted[k] == '^' ? run : text;
      EXPECT_EQ(screen.TextAt(view->X + 2 + 8 * static_cast<int>(k), RowY(*view, row), 1, colour),
                std::string(1, c.shown[k]))
          << "character " << k;
    }
  }
}

TEST_F(TextViewTest, TextView_LinesAreCutToTheColumnsAndNotAskedPastTheEnd) {
  TextView* view = MakeView(3, 8, {std::string(60, 'x'), "\x01" + std::string(60, 'y')});
  dialog->Draw();
  EXPECT_EQ(RowText(*view, 1, 39), std::string(39, 'x'));
  EXPECT_EQ(RowText(*view, 2, 39, vx::DefaultColors[27]), std::string(39, 'y'));
  EXPECT_EQ(screen.TextAt(view->X + 2 + 8 * 40, RowY(*view, 1), 1), " ")
      << "nothing past the 40th character";
  for (int y = RowY(*view, 1); y < RowY(*view, 3); ++y) {
    EXPECT_EQ(screen.Pixel(view->X + view->Width, y),
              screen.Pixel(view->X + view->Width, RowY(*view, 5)))
        << "the 40th character stops at the frame, y " << y;
  }
  EXPECT_TRUE(screen.RegionIs(view->X + 2, RowY(*view, 4), view->X + view->Width - 2,
                              RowY(*view, 8) + 7, vx::DefaultColors[21]))
      << "rows past the last line stay empty";
  for (uint16_t index : asked) EXPECT_LE(index, 3);
}

TEST_F(TextViewTest, TextView_WithoutLineSourceShowsNoItemFound) {
  dialog =
      std::make_unique<DialogBox>(60, 40, 500, 380, "Text", vx::DefaultColors, vx::vfNoSaveUnder);
  TextView* view = dialog->AddTextView(10, 40, 4, 30, 2, nullptr, vx::vfSunken);
  dialog->Draw();
  for (int row = 1; row <= 2; ++row) EXPECT_EQ(RowText(*view, row, 13), "No Item Found");
  screen.Key("Enter");
  EXPECT_TRUE(HasKey(OwnerSees(*dialog), vx::kbEnter)) << "Enter goes on to the owner";
}

TEST_F(TextViewTest, TextView_Screen) {
  std::vector<std::string> lines = {"Veltix help", "",
                                    "Press \x01"
                                    "F1\x01 in any dialog to see the help",
                                    "for it, and \x01"
                                    "Esc\x01 to leave this window.",
                                    "The \x01"
                                    "highlighted words\x01 are keys or topics."};
  TextView* view = MakeView(40, 10, lines);
  dialog->Draw();
  screen.Key("Down");
  OwnerSees(*dialog);
  EXPECT_EQ(view->TopLine, 2);
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "text_view"));
}

}  // namespace
}  // namespace controls_test
