// The help viewer: the window it builds for a topic, the text view that scrolls the body, what
// closes it, and the error boxes for a missing file or topic.
#include "services/help_viewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/message_box.h"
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

const vx::ColorSet& kColors = vx::DefaultColors;

// Topic 7 has 30 numbered body lines; topic 8 none; topic 9's title is 255 characters long.
std::string Source() {
  // A topic is its number, "@START@" and its title on one line, then the body lines, then "@END@"
  // on a line of its own.
  std::string source = "7@START@Intro\n";
  for (int n = 1; n <= 30; ++n) source += "Body line " + std::to_string(n) + "\n";
  return source + "@END@\n8@START@Empty\n@END@\n9@START@" + std::string(255, 'T') +
         "\nBody\n@END@\n";
}

// Each test gets a fresh fixture, so the help file and the recorded messages never carry over from
// one test to the next.
class HelpViewerTest : public ui_test::DialogScreenTest {
 protected:
  // The source is compiled and written before a test body runs. Tests then name the file without
  // its extension, as the viewer adds ".HLP" itself.
  HelpViewerTest() {
    const std::vector<uint8_t> file = vx::BuildHelpFile(vx::SplitHelpSource(Source()));
    drive.Write("HELP.HLP", file);
  }
  // Every viewer stands at (20, 50). The default size of 20 rows by 70 columns gives the 603 x 320
  // window whose numbers recur below. The result is null when the file or the topic is missing.
  std::unique_ptr<vx::HelpViewer> Viewer(uint16_t topic, uint8_t rows = 20, uint8_t cols = 70) {
    return vx::HelpViewer::Create(20, 50, rows, cols, drive.Dos("HELP"), topic, kColors);
  }
  // The text of row r (from 1) of the viewer's text view.
  std::string Row(const vx::HelpViewer& viewer, int r, int count = 13) {
    // The text view starts at (10, 40) in the window and its text 2 pixels right and 1 down from
    // there. Rows are 12 pixels apart, so row 20 is read at 41 + 12 * 19 = 269.
    return screen.TextAt(viewer.X + 12, viewer.Y + 41 + 12 * (r - 1), count, kColors[22]);
  }

  ui_test::ScratchDrive drive;
  MessageRecorder messages;
};

TEST_F(HelpViewerTest, Create_BuildsTheWindowForTheTopic) {
  const auto viewer = Viewer(7);
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Width, 8 * 70 + 43);
  EXPECT_EQ(viewer->Height, 12 * 20 + 80);
  EXPECT_EQ(viewer->Title, "Help to Intro");
  EXPECT_EQ(viewer->Color, kColors[11]);
  EXPECT_EQ(viewer->Topic, 7);
  EXPECT_EQ(viewer->BodyLines, 30);
  EXPECT_EQ(viewer->TopicPos, 2004u);
  ASSERT_EQ(viewer->ItemCount(), 2);
  const vx::View* ok = viewer->ItemAt(1);
  // The window is 8 * 70 + 43 = 603 wide and the button 70, so OK starts at 533 / 2 = 266, rounded
  // down.
  EXPECT_EQ(ok->X - viewer->X, (603 - 70) / 2) << "OK centred";
  EXPECT_EQ(ok->Y - viewer->Y, 320 - 30);
  // The default stays on OK while the focus is on the text view (item 2), so Enter can close the
  // window while the arrow keys scroll.
  EXPECT_EQ(viewer->DefaultIndex, 1);
  const vx::TextView* text = viewer->Text();
  ASSERT_EQ(viewer->ControlAt(2), text);
  EXPECT_EQ(text->X - viewer->X, 10);
  EXPECT_EQ(text->Y - viewer->Y, 40);
  EXPECT_EQ(text->Rows, 20);
  // The view is one column wider than the 70 asked for.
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
  // The title's 13 characters of 8 pixels take 104, so it starts at (603 - 104) / 2 = 249.
  EXPECT_EQ(title->x, viewer->X + (603 - 13 * 8) / 2);
  EXPECT_EQ(screen.TextAt(viewer->X + 10, viewer->Y + 30, 9, kColors[4]), "Topic # 7")
      << "label of the focused view";
  EXPECT_EQ(Row(*viewer, 1, 11), "Body line 1");
  EXPECT_EQ(Row(*viewer, 20, 12), "Body line 20");
  // Column 5 lies left of the text view, which starts at 10, so only the window's own fill can
  // show there.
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
  const Step steps[] = {{"Down", "Body line 2"},
                        {"End", "Body line 11"},
                        {"Home", "Body line 1"},
                        {"PgDn", "Body line 11"},
                        {"Up", "Body line 10"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    screen.Key(step.keys);
    OwnerSees(*viewer);
    EXPECT_EQ(Row(*viewer, 1, static_cast<int>(std::string(step.firstRow).size())), step.firstRow);
  }
}

TEST_F(HelpViewerTest, ShowHelp_EnterEscAndOkCloseTheWindowAndTheScreenComesBack) {
  const std::string closings[] = {"key Enter", "key Esc", "key Alt+K",
                                  ui_test::HeldClick(20 + 266 + 35, 50 + 290 + 10)};
  for (const std::string& closing : closings) {
    SCOPED_TRACE(closing);
    const std::vector<uint8_t> before = ui_test::Snapshot();
    ui_test::IdleScreens idle;
    // The input is queued first because ShowHelp returns only after the window is closed. The wait
    // lets the idle recorder catch the open window before the closing input comes.
    screen.Script("wait 50\n" + closing);
    vx::ShowHelp(20, 50, 20, 70, drive.Dos("HELP"), 7, kColors);
    // Above the status bar, whose hint follows the focus and stays as the last control left it.
    EXPECT_EQ(ui_test::PixelsChangedSince(before, 0, 0, 639, 462), 0);
    ASSERT_FALSE(idle.screens().empty());
    // Without this check, a ShowHelp that drew nothing would also pass the comparison above.
    EXPECT_NE(ui_test::PixelsChangedSince(idle.screens().front()), 0) << "the viewer was shown";
  }
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(HelpViewerTest, ShowHelp_F1InsideSaysThereIsNoHelpOnHelpAndGoesOn) {
  // Down and Esc come after the message, so the call returns only if the viewer still takes keys
  // then.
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
  // The recorded text keeps its $1 unfilled; the value meant for it is the third field.
  const Case cases[] = {
      {"no such file",
       drive.Dos("NONE"),
       7,
       {"E", "Helpfile $1 ; ;not found.", drive.Dos("NONE.HLP")}},
      {"no such topic",
       drive.Dos("HELP"),
       99,
       {"E", "No help for topic no. $1 ; ;available.", "99"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    const std::vector<uint8_t> before = ui_test::Snapshot();
    EXPECT_EQ(vx::HelpViewer::Create(20, 50, 20, 70, c.helpName, c.topic, kColors), nullptr);
    vx::ShowHelp(20, 50, 20, 70, c.helpName, c.topic, kColors);
    // Create and ShowHelp each report the failure once, hence the same message twice.
    EXPECT_EQ(messages.messages(), (std::vector<RecordedMessage>{c.message, c.message}));
    EXPECT_EQ(ui_test::PixelsChangedSince(before), 0) << "no window";
  }
}

TEST_F(HelpViewerTest, ATopicWithoutBodyShowsAnEmptyView) {
  const auto viewer = Viewer(8);
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Title, "Help to Empty");
  EXPECT_EQ(viewer->Text()->Count, 0);
  viewer->Draw();
  EXPECT_EQ(Row(*viewer, 1, 5), "     ");
  screen.Key("Down End");
  OwnerSees(*viewer);
}

TEST_F(HelpViewerTest, ATitleOf255CharactersStaysInsideTheViewerAndClosingPutsTheScreenBack) {
  // On noise, a stray pixel or a badly restored one shows up, which a plain background could hide.
  ui_test::PaintNoise();
  const std::vector<uint8_t> before = ui_test::Snapshot();
  // This window is 8 * 30 + 43 = 283 pixels wide, while 255 characters of 8 pixels would need
  // 2040.
  auto viewer = Viewer(9, 10, 30);
  ASSERT_NE(viewer, nullptr);
  viewer->Draw();
  const int inside = ui_test::PixelsChangedSince(
      before, viewer->X, viewer->Y, viewer->X + viewer->Width, viewer->Y + viewer->Height);
  // Equal counts for the viewer's rectangle and for the larger area mean that no pixel changed
  // between the two.
  EXPECT_EQ(ui_test::PixelsChangedSince(before, 0, 0, 639, 462), inside)
      << "nothing beside the viewer";
  EXPECT_TRUE(screen.RegionIs(viewer->X, viewer->Y, viewer->X, viewer->Y + 20, graph::Black))
      << "frame intact";
  // The right edge is at X + Width itself, so the window covers Width + 1 columns.
  EXPECT_TRUE(screen.RegionIs(viewer->X + viewer->Width, viewer->Y, viewer->X + viewer->Width,
                              viewer->Y + 20, graph::Black));
  viewer->Erase();
  EXPECT_EQ(ui_test::PixelsChangedSince(before, 0, 0, 639, 462), 0);
}

// An owner dialog whose focused button has a hint of its own, for the pop-ups to open over.
class OwnerDialog {
 public:
  OwnerDialog() : dialog_(100, 100, 300, 120, "Owner", kColors, 0) {
    dialog_.AddButton(20, 40, 0, 0, "~Go", vx::kbEnter, true, 0);
    dialog_.SetLastHint("The owner's hint");
    dialog_.Draw();
  }
  // Erasing here also cleans up when a failed ASSERT leaves the test early.
  ~OwnerDialog() { dialog_.Erase(); }

 private:
  vx::DialogBox dialog_;
};

// A dialog closed by Enter or Esc, as every owner's loop does.
void RunSmallDialog() {
  vx::DialogBox dialog(150, 150, 200, 80, "Small", kColors, 0);
  dialog.AddButton(20, 40, 0, 0, "O~K", vx::kbEnter, true, 0);
  dialog.SetLastHint("The small dialog's hint");
  dialog.Draw();
  vx::Event e;
  // The event is filled by HandleEvent, so the loop must run once before its key can be tested.
  do dialog.HandleEvent(e);
  while (!e.IsKey(vx::kbEnter) && !e.IsKey(vx::kbEsc));
  dialog.Erase();
}

TEST_F(HelpViewerTest, EveryPopUpPutsBackTheHintOfWhatHasTheFocusAgain) {
  const std::string help = drive.Dos("HELP");
  struct Case {
    const char* name;
    std::function<void()> show;
    const char* closing;
  };
  const Case cases[] = {
      {"message box", [] { vx::ShowMessageBox("I", "A note", "", kColors); }, "key Enter"},
      {"help window", [&] { vx::ShowHelp(20, 50, 10, 30, help, 7, kColors); }, "key Esc"},
      {"dialog", [] { RunSmallDialog(); }, "key Esc"},
  };
  // The owner is drawn before any snapshot, so its window and hint belong to the picture each
  // pop-up must restore.
  OwnerDialog owner;
  ASSERT_TRUE(ui_test::HintIs("The owner's hint"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> before = ui_test::Snapshot();
    ui_test::IdleScreens idle;
    screen.Script("wait 50\n" + std::string(c.closing));
    c.show();
    ASSERT_FALSE(idle.screens().empty());
    // The pop-up is closed by now, so a difference in this part of the status bar means another
    // hint stood there while it was open.
    EXPECT_NE(ui_test::PixelsChangedSince(idle.screens().front(), 4, 464, 392, 475), 0)
        << "its own hint was shown";
    EXPECT_TRUE(ui_test::HintIs("The owner's hint"));
    // The whole screen is compared here, status bar included, because the owner's hint must be
    // back as well.
    EXPECT_EQ(ui_test::PixelsChangedSince(before), 0);
  }
}

// Help asked for from a message box: when the help window closes, the box's focused button says
// again what it does.
TEST_F(HelpViewerTest, AfterHelpFromAMessageBoxTheBoxsButtonHintIsBack) {
  // The callback below captures nothing and reaches these two as statics. Statics outlive a run of
  // the test, so both are set again before use.
  static std::string helpName;
  static bool okHintBack = false;
  helpName = drive.Dos("HELP");
  okHintBack = false;
  // F1 opens the help from the box, Esc closes the help and Enter closes the box.
  screen.Script("wait 50\nkey F1\nwait 50\nkey Esc\nwait 50\nkey Enter");
  vx::ShowMessageBoxHelp(
      "I", "A note", "", kColors,
      [](uint16_t topic) {
        vx::ShowHelp(20, 50, 10, 30, helpName, topic, kColors);
        // The hint is read inside the callback, while the message box is still open; once the box
        // has closed it would be too late.
        okHintBack = ui_test::HintIs(vx::kOkHint);
      },
      7);
  EXPECT_TRUE(okHintBack);
}

}  // namespace
}  // namespace services_test
