// The demo's message boxes as the program shows them: veltix-demo run from scripts on the headless
// backend (its screenshots compared with the boxes drawn here), and in its window under a real X
// server (scripts/test.sh runs the tests inside Xvfb), typed into from outside.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "controls/dialog_box.h"
#include "controls/message_box.h"
#include "platform/display/png_image.h"
#include "tests/demo/demo_process.h"
#include "tests/demo/demo_screenshots.h"
#include "tests/demo/demo_window_fixture.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "tests/ui/x11_probe.h"
#include "views/service_hooks.h"

namespace demo_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each test runs the demo as a process of its own and then looks at two things only: its exit
// status and the pictures it left. A name after @ in a script is found again in the test's work
// folder, so "@info.png" is read back as work / "info.png".
class DemoMessageBoxes : public DemoScreenshotTest {};

// The Alt+M pull-down is opened once and stays open behind the boxes: i, e, c, n, r and m each
// choose from it. Every box therefore has to be closed by its own key first, or the next letter
// would go to the box instead of the menu.
TEST_F(DemoMessageBoxes, MenuCommandsShowTheSixBoxesAndTheSorryBox) {
  const fs::path work = FreshFolder("vx_demo_message_boxes");
  const int status = RunScript(work,
                               "wait 200\n"
                               "key Alt+M\nkey i\nwait 100\nscreenshot @info.png\nkey k\n"
                               "key e\nwait 100\nscreenshot @error.png\nkey Enter\n"
                               "key c\nwait 100\nscreenshot @decision.png\nkey n\n"
                               "key n\nwait 100\nscreenshot @info_help.png\nkey k\n"
                               "key r\nwait 100\nscreenshot @error_help.png\nkey y\n"
                               "key m\nwait 100\nscreenshot @decision_help.png\nkey n\n"
                               "key Esc\nkey Alt+V\nkey g\nwait 100\nscreenshot @sorry.png\nkey k\n"
                               "key Esc\nkey Esc\nwait 100\nkey y\n");
  ASSERT_EQ(status, 0);
  // The information box shows the day in place of $1, so the expected picture needs the same date.
  // Checking the date before any picture makes a wrong clock fail here and not as an unexplained
  // difference in pixels.
  const vx::ShortString today = vx::FormatDayIndex("dd. NNNN yyyy", vx::TodayIndex());
  ASSERT_EQ(today, "15. JUNI 1995") << "the program's clock and ours show the same day";
  // A semicolon ends a line of the box, so this text makes five lines. In the decision box below,
  // "; ;" leaves a line holding one space, which separates the question from "Press Yes or No".
  ExpectShows(
      work / "info.png", "I",
      "This is an Information;MessageBox!;You can insert Text like ($1);and you can have as "
      "many lines;as you want..",
      today);
  ExpectShows(work / "error.png", "E", "This is an Error;MessageBox!");
  ExpectShows(work / "decision.png", "D", "This is a Decission MessageBox!; ;Press Yes or No");
  ExpectShows(work / "info_help.png", "IH", "This is an Information;MessageBox;with Help-button");
  ExpectShows(work / "error_help.png", "EH", "This is an Error;MessageBox;with Help-button");
  ExpectShows(work / "decision_help.png", "DH", "This is an Decission MessageBox;with Help-button");
  ExpectShows(work / "sorry.png", "I", "Sorry; ;No program available for this menue.");
}

// The question is raised three times: by Esc at the desktop, by Alt+F q, and by Esc again. The
// second is refused with a capital N. The pull-down is then still open, so of the last two Esc
// keys the first closes it and the second asks again.
TEST_F(DemoMessageBoxes, ExitQuestionAnsweredNoReturnsToTheMenuAndYesEndsWithZero) {
  const fs::path work = FreshFolder("vx_demo_exit_question");
  const int status = RunScript(work,
                               "wait 200\nscreenshot @before.png\n"
                               "key Esc\nwait 100\nscreenshot @question.png\nkey n\nwait 100\n"
                               "screenshot @after.png\n"
                               "key Alt+F\nkey q\nwait 100\nkey Shift+N\nwait 100\nkey Esc\n"
                               "key Esc\nwait 100\nkey y\n");
  ASSERT_EQ(status, 0);
  ExpectShows(work / "question.png", "D", vx::kExitQuestion);
  EXPECT_TRUE(SameIn(Load(work / "after.png"), Load(work / "before.png"), Rect{0, 0, 639, 462}))
      << "the desktop and the menu as they were, above the status bar's hint";
}

// Unlike the exit through Esc, which ends with 0, a yes after Alt+X ends with 1. The question also
// depends on where the key is pressed: inside an open box it is kAbortQuestion. The first case
// refuses once, to show that Alt+X can be asked again.
TEST_F(DemoMessageBoxes, AltXAnsweredYesEndsWithOneAlsoFromInsideABox) {
  struct Case {
    const char* name;
    const char* script;
    std::string_view question;
  };
  const Case cases[] = {{"at the desktop, after a first no",
                         "wait 200\nkey Alt+X\nwait 100\nkey n\nwait 100\nkey Alt+X\n"
                         "wait 100\nscreenshot @question.png\nkey y\n",
                         vx::kExitQuestion},
                        {"inside the information box",
                         "wait 200\nkey Alt+M\nkey i\nwait 100\nkey Alt+X\nwait 100\n"
                         "screenshot @question.png\nkey y\n",
                         vx::kAbortQuestion}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases save a question.png, so the folder is set up anew for each.
    const fs::path work = FreshFolder("vx_demo_alt_x");
    EXPECT_EQ(RunScript(work, c.script), 1);
    ExpectShows(work / "question.png", "D", c.question);
  }
}

// --- In the window, under X ----------------------------------------------------------------------

constexpr x11_probe::Colour kDesktopGrey{170, 170, 170};
constexpr x11_probe::Colour kDecisionTitle{170, 0, 170};
constexpr x11_probe::Colour kInformationTitle{0, 0, 170};

class DemoWindowMessageBoxes : public DemoWindowTest {
 protected:
  DemoWindowMessageBoxes() : DemoWindowTest("vx_demo_window_boxes") {}
  void SetUp() override {
    DemoWindowTest::SetUp();
    // A skip or a fatal failure in the base only returns from the base's SetUp, so this one has to
    // stop by itself.
    if (IsSkipped() || HasFatalFailure()) return;
    // Keys typed before the desktop is up could be lost, so no test starts typing until this
    // point, clear of the boxes, has its colour.
    ASSERT_TRUE(WaitForColour(600, 300, kDesktopGrey)) << "the desktop is not shown";
  }
  // The centre of the decision box's title bar, and that of the information box (its five lines).
  static constexpr int kTitleX = 320, kDecisionTitleY = 195, kInformationTitleY = 170;
};

// The keys come from outside the program, so after each step the test waits for a colour before
// typing on. One pixel serves for both directions: the title's colour means the box is open, the
// desktop's grey that it is gone.
TEST_F(DemoWindowMessageBoxes, EscNoThenInformationBoxThenQuitWithZero) {
  Type("Escape");
  ASSERT_TRUE(WaitForColour(kTitleX, kDecisionTitleY, kDecisionTitle)) << "the exit question";
  Type("n");
  ASSERT_TRUE(WaitForColour(kTitleX, kDecisionTitleY, kDesktopGrey)) << "back at the desktop";
  Type("alt+m i");
  ASSERT_TRUE(WaitForColour(kTitleX, kInformationTitleY, kInformationTitle))
      << "the information box";
  Type("k");
  ASSERT_TRUE(WaitForColour(kTitleX, kInformationTitleY, kDesktopGrey));
  // The first Escape closes the pull-down left open behind the information box, the second brings
  // up the exit question.
  Type("Escape Escape");
  ASSERT_TRUE(WaitForColour(kTitleX, kDecisionTitleY, kDecisionTitle));
  Type("y");
  EXPECT_EQ(Exit(), 0);
}

TEST_F(DemoWindowMessageBoxes, AltXYesEndsWithOne) {
  Type("alt+x");
  ASSERT_TRUE(WaitForColour(kTitleX, kDecisionTitleY, kDecisionTitle));
  Type("y");
  EXPECT_EQ(Exit(), 1);
}

}  // namespace
}  // namespace demo_test
