/*
 * Checks message boxes in three stages: splitting a text into lines and working out the layout,
 * drawing a box, and asking for an answer. The first stage calls MessageLines and LayoutMessage
 * without showing anything, and the second builds a MessageBox and calls Draw. For the third, keys
 * and clicks are scripted before the call, because ShowMessageBox returns only once the box has
 * been answered. Recorded waits are cleared before such a call, so that Flashes finds just the
 * button presses that box has shown. Six complete boxes are compared with stored pictures at the
 * end.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "controls/message_box.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/dialog_screen_test.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"

namespace controls_test {
namespace {

using ui_test::DialogScreenTest;
using ui_test::Flashes;
using ui_test::HeldClick;
using ui_test::HintIs;
using ui_test::PixelsChangedSince;
using ui_test::ShownPressed;
using ui_test::Snapshot;

using vx::MessageBox;
using vx::MessageLayout;

constexpr const char* kInfoText =
    "This is an Information;MessageBox!;You can insert Text like ($1);and you can have as many "
    "lines;as you want..";

class MessageBoxTest : public DialogScreenTest {};

// Turns the lines into plain strings, so they can be compared with the expected vectors and
// printed when they differ.
std::vector<std::string> Strings(const std::vector<vx::ShortString>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) out.push_back(line.str());
  return out;
}

TEST_F(MessageBoxTest, MessageLines_SplitAtSemicolonsReplacingTheFirstParameterOfEachLine) {
  struct Case {
    const char* text;
    const char* param;
    std::vector<std::string> lines;
  };
  // Empty pieces are dropped, so ";a;;b;" gives two lines, but a piece with a single space stays
  // and makes a blank line. Tildes disappear, doubled ones too. The parameter is put in once per
  // line, so the second $1 of a line is left as it stands.
  const Case cases[] = {
      {"", "x", {}},
      {";;;", "x", {}},
      {"One line", "", {"One line"}},
      {";a;;b;", "", {"a", "b"}},
      {"a; ;b", "", {"a", " ", "b"}},
      {"O~K ~~go", "", {"OK go"}},
      {"$1 and $1;($1)", "abc", {"abc and $1", "(abc)"}},
      {kInfoText,
       "abc",
       {"This is an Information", "MessageBox!", "You can insert Text like (abc)",
        "and you can have as many lines", "as you want.."}},
      {"Not a valid Filename $1;Enter a valid name or choose one;from the ListBox.",
       "A:\\X",
       {"Not a valid Filename A:\\X", "Enter a valid name or choose one", "from the ListBox."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Strings(vx::MessageLines(c.text, c.param)), c.lines);
  }
}

TEST_F(MessageBoxTest, LayoutMessage_SizeFollowsTheLongestLineAndTheLineCount) {
  struct Case {
    const char* kind;
    const char* text;
    int width, height;
  };
  // The width is 8 pixels for each character of the longest line plus 70, and at least 150:
  // "short" needs 110 and gets 150. The height is 102 for up to one line and 12 more for each
  // further line, so ten lines need 102 + 9 * 12 = 210.
  const Case cases[] = {
      {"I", "", 150, 102},
      {"I", "short", 150, 102},
      {"E", "a;b", 150, 114},
      {"D", "1;2;3;4;5;6;7;8;9;10", 150, 210},
      {"I", "0123456789012345678901234567890123456789", 40 * 8 + 70, 102},
      {"DH", "x", 250, 102},  // room for three buttons
      {"IH", "x", 150, 102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " \"" + c.text + "\"");
    const MessageLayout layout = vx::LayoutMessage(c.kind, c.text, "");
    EXPECT_EQ(layout.Width, c.width);
    EXPECT_EQ(layout.Height, c.height);
    // Boxes are centred on the 640 by 480 screen with whole-number division: a width of 150 gives
    // X = 489 / 2 = 244.
    EXPECT_EQ(layout.X, (639 - c.width) / 2);
    EXPECT_EQ(layout.Y, (479 - c.height) / 2);
    // The layout's button position is relative to the box, while the buttons of a built MessageBox
    // have screen positions.
    EXPECT_EQ(layout.Ok.Y, c.height - 30);
  }
}

TEST_F(MessageBoxTest, LayoutMessage_ButtonsAreSpreadWithEqualGaps) {
  struct Case {
    const char* kind;
    int ok, no, help;  // -1: no such button
  };
  // The text makes the box 390 wide.
  const Case cases[] = {{"I", 160, -1, -1},  {"E", 160, -1, -1}, {"IH", 83, -1, 236},
                        {"EH", 83, -1, 236}, {"D", 83, 236, -1}, {"DH", 45, 160, 275},
                        {"?", 83, 236, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const MessageLayout layout =
        vx::LayoutMessage(c.kind, "0123456789012345678901234567890123456789", "");
    ASSERT_EQ(layout.Width, 390);
    MessageBox box(c.kind, "0123456789012345678901234567890123456789", "", vx::DefaultColors);
    ASSERT_NE(box.OkButton, nullptr);
    EXPECT_EQ(box.OkButton->X - box.X, c.ok);
    // Buttons a kind doesn't have are null pointers, which become -1 to match the table.
    EXPECT_EQ(box.NoButton ? box.NoButton->X - box.X : -1, c.no);
    EXPECT_EQ(box.HelpButton ? box.HelpButton->X - box.X : -1, c.help);
    EXPECT_EQ(box.OkButton->Width, 70);
    EXPECT_EQ(box.OkButton->Height, 20);
  }
}

TEST_F(MessageBoxTest, MessageBox_ShowsTitleIconLinesAndTheFocusedButtonsHint) {
  struct Case {
    const char* kind;
    const char* title;
    int barIndex;
    const char* hint;
  };
  const Case cases[] = {{"E", "Error", 14, "Press OK-button or Enter-key"},
                        {"I", "Information", 16, "Press OK-button or Enter-key"},
                        {"D", "Decission", 18, "To acceept press Yes-button or Y-key"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The count is taken before the box is built, because the beep comes from building an error
    // box and not from drawing it.
    const int beepsBefore = screen.Beeps();
    MessageBox box(c.kind, "First line;Second line;Third", "", vx::DefaultColors);
    EXPECT_EQ(screen.Beeps() - beepsBefore, c.kind[0] == 'E' ? 1 : 0) << "an error box beeps";
    box.Draw();
    const int x = box.X, y = box.Y;
    const uint8_t bar = vx::DefaultColors[static_cast<std::size_t>(c.barIndex)];
    EXPECT_EQ(screen.Pixel(x + 20, y + 8), bar) << "title bar";
    // The title's text colour follows its bar's colour in the table, so the error box uses 14 for
    // the bar and 15 for the text.
    const auto titleAt =
        screen.FindText(c.title, vx::DefaultColors[static_cast<std::size_t>(c.barIndex) + 1]);
    ASSERT_TRUE(titleAt.has_value());
    EXPECT_EQ(titleAt->y, y + 6);
    EXPECT_EQ(screen.Pixel(x + box.Width - 10, y + 30), vx::DefaultColors[1])
        << "message boxes are white";
    // Lines at y = 40, 52, 64 (the text two rows lower on its strip).
    EXPECT_EQ(screen.TextAt(x + 61, y + 42, 10, vx::DefaultColors[3]), "First line");
    EXPECT_EQ(screen.TextAt(x + 61, y + 54, 11, vx::DefaultColors[3]), "Second line");
    EXPECT_EQ(screen.TextAt(x + 61, y + 66, 5, vx::DefaultColors[3]), "Third");
    // The icon: its outline and its fill in the title bar colour.
    const int a = x + 10, b = y + box.Height / 4;
    EXPECT_EQ(screen.Pixel(a + 15, b), graph::DarkGray);
    EXPECT_EQ(screen.Pixel(a + 5, b + 15), bar);
    EXPECT_EQ(screen.Pixel(a + 15, b + 24), graph::White) << "the white mark";
    EXPECT_EQ(box.OkButton->Y - y, box.Height - 30);
    EXPECT_TRUE(HintIs(c.hint));
    box.Erase();
  }
}

TEST_F(MessageBoxTest, MessageBox_OkLabelShowsItsHotkeyLetter) {
  MessageBox box("I", "Hello", "", vx::DefaultColors);
  box.Draw();
  const vx::Button& ok = *box.OkButton;
  // The tilde in the label takes no room: K stands one character, 8 pixels, after O, in the hotkey
  // colour.
  EXPECT_EQ(screen.TextAt(ok.LabelX + 8, ok.LabelY, 1, vx::DefaultColors[5]), "K");
  EXPECT_EQ(screen.TextAt(ok.LabelX, ok.LabelY, 1, vx::DefaultColors[4]), "O") << "focused";
}

TEST_F(MessageBoxTest, ShowMessageBox_LetterKeysAnswer) {
  struct Case {
    const char* kind;
    const char* keys;
    bool accepted;
    int flashes;  // 150 ms waits with a button drawn pressed
    bool flashesNo;
  };
  // K, J and Y accept in boxes with a single button as well. N declines there without a flash,
  // since there is no No button to show pressed; in a decision box the same key flashes No. Right
  // moves the focus to No, so that Enter declines. The last case shows that x is ignored and that
  // Tab and Shift+Tab lead back to Yes.
  const Case cases[] = {
      {"I", "k", true, 1, false},
      {"I", "Shift+K", true, 1, false},
      {"I", "j", true, 1, false},
      {"I", "Shift+J", true, 1, false},
      {"I", "y", true, 1, false},
      {"I", "Shift+Y", true, 1, false},
      {"I", "n", false, 0, false},
      {"I", "Shift+N", false, 0, false},
      {"I", "Alt+K", true, 1, false},
      {"I", "Enter", true, 1, false},
      {"I", "Esc", false, 0, false},
      {"E", "y", true, 1, false},
      {"D", "y", true, 1, false},
      {"D", "n", false, 1, true},
      {"D", "Alt+N", false, 1, true},
      {"D", "Right Enter", false, 1, true},
      {"D", "x Tab Shift+Tab Enter", true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + ": " + c.keys);
    waits.Clear();
    // The key has to be waiting before the next line, which doesn't return until the box is
    // answered.
    screen.Key(c.keys);
    EXPECT_EQ(vx::ShowMessageBox(c.kind, "Question?", "", vx::DefaultColors), c.accepted);
    EXPECT_EQ(static_cast<int>(Flashes(waits).size()), c.flashes);
  }
}

TEST_F(MessageBoxTest, ShowMessageBox_FlashShowsTheAnsweringButtonPressed) {
  // Drawn once to learn where the buttons are; the modal box lays out the same.
  MessageBox probe("D", "Question?", "", vx::DefaultColors);
  for (const char* key : {"y", "n"}) {
    SCOPED_TRACE(key);
    waits.Clear();
    screen.Key(key);
    vx::ShowMessageBox("D", "Question?", "", vx::DefaultColors);
    ASSERT_EQ(Flashes(waits).size(), 1u);
    const bool yes = key[0] == 'y';
    // Both buttons are checked: the one that answered must look pressed, and the other must not.
    EXPECT_EQ(ShownPressed(*Flashes(waits)[0], *probe.OkButton), yes);
    EXPECT_EQ(ShownPressed(*Flashes(waits)[0], *probe.NoButton), !yes);
  }
}

// RecordHelp is a plain function without access to the fixture, so what it sees is kept here. The
// values last from case to case and have to be reset before each.
uint16_t helpTopicSeen = 0;
int helpCalls = 0;
void RecordHelp(uint16_t topic) {
  helpTopicSeen = topic;
  ++helpCalls;
}

TEST_F(MessageBoxTest, ShowMessageBoxHelp_HelpKeepsTheBoxOpen) {
  struct Case {
    const char* kind;
    const char* script;  // after it, "n" closes the box
    int helpCalls;
  };
  MessageBox probe("DH", "This is an Decission MessageBox;with Help-button", "", vx::DefaultColors);
  const vx::Button& help = *probe.HelpButton;
  // The cases hold pointers from c_str(), so these strings are named variables that live as long
  // as the table.
  const std::string clickHelp = HeldClick(help.X + 30, help.Y + 10);
  const std::string middle = HeldClick(320, 240, "middle");
  const Case cases[] = {{"D", "key h", 1},        {"D", "key Shift+H", 1},
                        {"D", "key F1", 1},       {"I", "key Alt+H", 1},
                        {"D", middle.c_str(), 1}, {"D", clickHelp.c_str(), 1},
                        {"E", "key h\nkey F1", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + ": " + c.script);
    helpCalls = 0;
    helpTopicSeen = 0;
    screen.Script(c.script);
    // The n comes after the help input. The box can only decline through it if asking for help
    // left the box open.
    screen.Key("n");
    EXPECT_FALSE(vx::ShowMessageBoxHelp(c.kind, "This is an Decission MessageBox;with Help-button",
                                        "", vx::DefaultColors, &RecordHelp, 305));
    EXPECT_EQ(helpCalls, c.helpCalls);
    EXPECT_EQ(helpTopicSeen, c.helpCalls > 0 ? 305 : 0);
  }
}

TEST_F(MessageBoxTest, ShowMessageBox_WithoutHelpIgnoresHelpKeysAndStaysOpen) {
  for (const std::string& script : {std::string("key h"), std::string("key F1"),
                                    HeldClick(320, 240, "middle"), std::string("key Alt+H")}) {
    SCOPED_TRACE(script);
    waits.Clear();
    // The same help input goes to a box without help. The Y that follows must still find it open,
    // and a single flash proves that the help input pressed no button.
    screen.Script(script);
    screen.Key("y");
    EXPECT_TRUE(vx::ShowMessageBox("D", "Question?", "", vx::DefaultColors))
        << "the box was still open for the Y key";
    EXPECT_EQ(Flashes(waits).size(), 1u) << "only Yes flashed";
  }
}

TEST_F(MessageBoxTest, ShowMessageBox_CloseBoxAndRightButtonDecline) {
  // The layout tells where the box will stand before it is shown, so the click on its title bar
  // can be scripted first.
  const MessageLayout layout = vx::LayoutMessage("D", "Question?", "");
  const std::string closeBox = HeldClick(layout.X + 8, layout.Y + 8);
  // The right click lands at (10, 10), outside the box, so it declines wherever the pointer is.
  for (const std::string& script : {closeBox, HeldClick(10, 10, "right")}) {
    SCOPED_TRACE(script);
    screen.Script(script);
    EXPECT_FALSE(vx::ShowMessageBox("D", "Question?", "", vx::DefaultColors));
  }
}

TEST_F(MessageBoxTest, ShowMessageBox_PutsBackWhatItCovered) {
  graph::SetColor(graph::Red);
  // The slanted lines make the background differ from place to place, so an area put back in the
  // wrong position would show. On an empty screen it would not.
  for (int y = 0; y < 460; y += 7) graph::Line(0, y, 639, y + 20);
  const std::vector<uint8_t> before = Snapshot();
  screen.Key("Enter");
  vx::ShowMessageBox("E", kInfoText, "abc", vx::DefaultColors);
  EXPECT_EQ(PixelsChangedSince(before, 0, 0, 639, 462), 0)
      << "all but the status bar, which shows the hint";
}

TEST_F(MessageBoxTest, ShowMessageBox_TextsLargerThanTheScreenStillWork) {
  struct Case {
    const char* name;
    std::string text;
  };
  std::string manyLines;
  // With the last "a" this makes 128 lines out of 127 * 2 + 1 = 255 characters. At 12 pixels a
  // line that is far higher than the screen.
  for (int i = 0; i < 127; ++i) manyLines += "a;";
  manyLines += "a";
  const Case cases[] = {
      {"255 characters on one line", std::string(255, 'W')},
      {"128 lines", manyLines},
      {"a parameter making the line longer than 255", std::string(250, 'x') + "$1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> before = Snapshot();
    screen.Key("k");
    EXPECT_TRUE(vx::ShowMessageBox("I", c.text, std::string(255, 'p'), vx::DefaultColors));
    EXPECT_EQ(PixelsChangedSince(before, 0, 0, 639, 462), 0);
  }
}

// A kind the box doesn't know gets the buttons of a decision box but no title and no help.
TEST_F(MessageBoxTest, MessageBox_UnknownKindHasNoTitleAndAsksYesOrNo) {
  MessageBox box("X", "Hmm", "", vx::DefaultColors);
  EXPECT_TRUE(box.Title.empty());
  ASSERT_NE(box.NoButton, nullptr);
  EXPECT_EQ(box.OkButton->Label, "~Yes");
  EXPECT_EQ(box.HelpButton, nullptr);
}

// The six boxes of the demo's MessageBoxes menu.
struct DemoBox {
  // Names the stored picture after "message_box_", and also names the test itself.
  const char* golden;
  const char* kind;
  const char* text;
};
// GoogleTest finds this function by the argument's type and uses it to describe the parameter,
// which it would otherwise print as raw bytes. It has to stay in the namespace of DemoBox to be
// found.
void PrintTo(const DemoBox& box, std::ostream* out) {
  *out << box.kind << " \"" << box.text << '"';
}

// Adds the parameter to the ordinary fixture, so these tests keep its screen and its set-up.
class MessageBoxGoldenTest : public MessageBoxTest,
                             public ::testing::WithParamInterface<DemoBox> {};

TEST_P(MessageBoxGoldenTest, MessageBox_LooksAsDesigned) {
  const DemoBox& demo = GetParam();
  // 15 June 1995, the harness's day.
  const vx::ShortString today = vx::FormatDayIndex("dd. NNNN yyyy", vx::TodayIndex());
  const bool info = std::string(demo.golden) == "info";
  // Only the information text contains $1, so the other boxes get an empty parameter. The date is
  // a local variable, so the view passed here stays valid while the box exists.
  MessageBox box(demo.kind, demo.text, info ? today.view() : "", vx::DefaultColors);
  box.Draw();
  if (info) {
    EXPECT_EQ(today, "15. JUNI 1995");
  }
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, std::string("message_box_") + demo.golden));
}

// The tests are named after the pictures, so golden names must be unique and may contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    DemoBoxes, MessageBoxGoldenTest,
    ::testing::Values(
        DemoBox{"info", "I", kInfoText}, DemoBox{"error", "E", "This is an Error;MessageBox!"},
        DemoBox{"decision", "D", "This is a Decission MessageBox!; ;Press Yes or No"},
        DemoBox{"info_help", "IH", "This is an Information;MessageBox;with Help-button"},
        DemoBox{"error_help", "EH", "This is an Error;MessageBox;with Help-button"},
        DemoBox{"decision_help", "DH", "This is an Decission MessageBox;with Help-button"}),
    [](const ::testing::TestParamInfo<DemoBox>& param) { return std::string(param.param.golden); });

}  // namespace
}  // namespace controls_test
