// The help viewer: the window it builds for a topic, the text view that scrolls the body, what
// closes it, and the error boxes for a missing file or topic.
#include "services/help_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/help_compiler.h"
#include "tests/ui/idle_screens.h"
#include "tests/ui/scratch_drive.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/dialog_screen_test.h"
#include "tests/ui/toolkit/message_recorder.h"

namespace services_test {
namespace {

using ui_test::MessageRecorder;
using ui_test::RecordedMessage;

// Text is looked for by colour as well as by place, so the viewer must be built with the same set
// the checks use.
const vx::ColorSet& kColors = vx::DefaultColors;

// Topic 7 has 30 numbered body lines; topic 8 none.
std::string Source() {
  // Thirty lines are more than the 20 rows of the default viewer, so its text view has something
  // to scroll.
  std::string source = "7@START@Intro\n";
  for (int n = 1; n <= 30; ++n) source += "Body line " + std::to_string(n) + "\n";
  return source + "@END@\n8@START@Empty\n@END@\n";
}

class HelpViewerTest : public ui_test::DialogScreenTest {
 protected:
  // Builds the file through SplitHelpSource and BuildHelpFile instead of CompileHelpFile, whose
  // closing message would end up among the recorded ones.
  HelpViewerTest() {
    const std::vector<uint8_t> file = vx::BuildHelpFile(vx::SplitHelpSource(Source()));
    drive.Write("HELP.HLP", file);
  }
  // Puts the window at 20, 50, which the click position in the closing test relies on. The result
  // is null if the file or topic is not found.
  std::unique_ptr<vx::HelpViewer> Viewer(uint16_t topic, uint8_t rows = 20, uint8_t cols = 70) {
    return vx::HelpViewer::Create(20, 50, rows, cols, drive.Dos("HELP"), topic, kColors);
  }
  // The text of row r (from 1) of the viewer's text view.
  std::string Row(const vx::HelpViewer& viewer, int r, int count = 13) {
    // Rows are 12 pixels apart and the first is 41 below the window's top, so row 20 is read at Y
    // + 269.
    return screen.TextAt(viewer.X + 12, viewer.Y + 41 + 12 * (r - 1), count, kColors[22]);
  }

  ui_test::ScratchDrive drive;
  MessageRecorder messages;
};

TEST_F(HelpViewerTest, Create_BuildsTheWindowForTheTopic) {
  const auto viewer = Viewer(7);
  ASSERT_NE(viewer, nullptr);
  // With 70 columns and 20 rows the window is 603 by 320, the numbers used for the positions
  // below.
  EXPECT_EQ(viewer->Width, 8 * 70 + 43);
  EXPECT_EQ(viewer->Height, 12 * 20 + 80);
  EXPECT_EQ(viewer->Title, "Help to Intro");
  EXPECT_EQ(viewer->Color, kColors[11]);
  EXPECT_EQ(viewer->Topic, 7);
  EXPECT_EQ(viewer->BodyLines, 30);
  // Topic 7 comes first in the source, so its title lies directly behind the 2004-byte header.
  EXPECT_EQ(viewer->TopicPos, 2004u);
  ASSERT_EQ(viewer->ItemCount(), 2);
  const vx::View* ok = viewer->ItemAt(1);
  EXPECT_EQ(ok->X - viewer->X, (603 - 70) / 2) << "OK centred";
  EXPECT_EQ(ok->Y - viewer->Y, 320 - 30);
  // The default item is the OK button, while the focus below starts on the text view: the arrow
  // keys scroll at once and Enter still closes.
  EXPECT_EQ(viewer->DefaultIndex, 1);
  const vx::TextView* text = viewer->Text();
  ASSERT_EQ(viewer->ControlAt(2), text);
  EXPECT_EQ(text->X - viewer->X, 10);
  EXPECT_EQ(text->Y - viewer->Y, 40);
  EXPECT_EQ(text->Rows, 20);
  EXPECT_EQ(text->Cols, 71);
  EXPECT_EQ(text->Count, 30);
  EXPECT_EQ(viewer->FocusIndex, 2);
}

TEST_F(HelpViewerTest, Draw_ShowsTitleLabelBodyAndTheFocusedTextView) {
  const auto viewer = Viewer(7);
  ASSERT_NE(viewer, nullptr);
  viewer->Draw();
  const auto title = screen.FindText("Help to Intro", kColors[13]);
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(title->y, viewer->Y + 6);
  // The title has 13 characters of 8 pixels, so it starts 249 from the left edge, (603 - 104) / 2
  // rounded down.
  EXPECT_EQ(title->x, viewer->X + (603 - 13 * 8) / 2);
  EXPECT_EQ(screen.TextAt(viewer->X + 10, viewer->Y + 30, 9, kColors[4]), "Topic # 7") << "label of the focused view";
  EXPECT_EQ(Row(*viewer, 1, 11), "Body line 1");
  EXPECT_EQ(Row(*viewer, 20, 12), "Body line 20");
  // The text view starts at X + 10, so this point lies beside it, on the window's own background.
  EXPECT_EQ(screen.Pixel(viewer->X + 5, viewer->Y + 200), kColors[11]) << "the viewer's fill";
  EXPECT_EQ(screen.TextAt(viewer->X + (603 - 70) / 2 + 27, viewer->Y + 290 + 7, 2), "OK");
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "help_viewer"));
}

TEST_F(HelpViewerTest, TheTextViewScrollsTheBodyByKeys) {
  const auto viewer = Viewer(7);
  ASSERT_NE(viewer, nullptr);
  viewer->Draw();
  struct Step {
    const char* keys;
    const char* firstRow;
  };
  const Step steps[] = {{"Down", "Body line 2"}, {"End", "Body line 11"}, {"Home", "Body line 1"},
                        {"PgDn", "Body line 11"}, {"Up", "Body line 10"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    screen.Key(step.keys);
    OwnerSees(*viewer);
    EXPECT_EQ(Row(*viewer, 1, static_cast<int>(std::string(step.firstRow).size())), step.firstRow);
  }
}

TEST_F(HelpViewerTest, ShowHelp_EnterEscAndOkCloseTheWindowAndTheScreenComesBack) {
  // The click is the window's corner, plus the button's offset of 266 and 290, plus 35 and 10 to
  // land inside the button, at 321, 350.
  const std::string closings[] = {"key Enter", "key Esc", "key Alt+K",
                                  ui_test::HeldClick(20 + 266 + 35, 50 + 290 + 10)};
  for (const std::string& closing : closings) {
    SCOPED_TRACE(closing);
    const std::vector<uint8_t> before = ui_test::Snapshot();
    // ShowHelp returns only after the window is closed, so the screens kept while it waits are the
    // proof that it was there.
    ui_test::IdleScreens idle;
    // The wait comes before the closing input so that the viewer stands on the screen for a while
    // first.
    screen.Script("wait 50\n" + closing);
    vx::ShowHelp(20, 50, 20, 70, drive.Dos("HELP"), 7, kColors);
    // Above the status bar, whose hint follows the focus and stays as the last control left it.
    EXPECT_EQ(ui_test::PixelsChangedSince(before, 0, 0, 639, 462), 0);
    ASSERT_FALSE(idle.screens().empty());
    EXPECT_NE(ui_test::PixelsChangedSince(idle.screens().front()), 0) << "the viewer was shown";
  }
  // Checked once after the loop, so it covers all four ways of closing.
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(HelpViewerTest, ShowHelp_F1InsideSaysThereIsNoHelpOnHelpAndGoesOn) {
  // All keys are queued before the call. Down and Esc are left for the viewer after F1, and
  // ShowHelp returns only if Esc still reaches it.
  screen.Key("F1 Down Esc");
  vx::ShowHelp(20, 50, 20, 70, drive.Dos("HELP"), 7, kColors);
  EXPECT_EQ(messages.messages(),
            (std::vector<RecordedMessage>{{"E", "No help about helb available.", ""}}));
}

TEST_F(HelpViewerTest, MissingFileOrTopicShowsOnlyItsErrorBox) {
  struct Case {
    const char* name;
    std::string helpName;
    uint16_t topic;
    RecordedMessage message;
  };
  // $1 stands for the second text: the file name with its extension, or the topic number as text.
  const Case cases[] = {
      {"no such file", drive.Dos("NONE"), 7, {"E", "Helpfile $1 ; ;not found.", drive.Dos("NONE.HLP")}},
      {"no such topic", drive.Dos("HELP"), 99, {"E", "No help for topic no. $1 ; ;available.", "99"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    const std::vector<uint8_t> before = ui_test::Snapshot();
    EXPECT_EQ(vx::HelpViewer::Create(20, 50, 20, 70, c.helpName, c.topic, kColors), nullptr);
    vx::ShowHelp(20, 50, 20, 70, c.helpName, c.topic, kColors);
    // The same message twice, once from Create and once from ShowHelp, so neither may stay silent
    // or report more than once.
    EXPECT_EQ(messages.messages(), (std::vector<RecordedMessage>{c.message, c.message}));
    EXPECT_EQ(ui_test::PixelsChangedSince(before), 0) << "no window";
  }
}

TEST_F(HelpViewerTest, ATopicWithoutBodyShowsAnEmptyView) {
  // Topic 8 has a title only, so it is found and gets a window, unlike a missing topic.
  const auto viewer = Viewer(8);
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Title, "Help to Empty");
  EXPECT_EQ(viewer->Text()->Count, 0);
  viewer->Draw();
  EXPECT_EQ(Row(*viewer, 1, 5), "     ");
  // There is no line to move to; the keys must simply be handled without trouble.
  screen.Key("Down End");
  OwnerSees(*viewer);
}

}  // namespace
}  // namespace services_test
