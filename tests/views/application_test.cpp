// The application: its desktop, and the program-wide rules GetEvent applies to the event stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/mouse.h"
#include "platform/bios/keyboard.h"
#include "platform/display/headless/headless_backend.h"
#include "platform/rt/program_end.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "views/application.h"
#include "views/service_hooks.h"

namespace views_test {
namespace {

using ui_test::BoxShowsSmallText;
using ui_test::HintIs;
using ui_test::ToolkitScreenTest;

using vx::Event;

// A menu bar with one entry, whose hint the status bar shows once the application is drawn, and
// one item below it.
class TestApp : public vx::Application {
 public:
  TestApp() : Application("Test Application", vx::DefaultColors, vx::vfNoSaveUnder) {}
  void InitMenuBar() override {
    vx::MenuBar* bar = NewMenuBar(2, 16, 635, 14, vx::vfNoSaveUnder | vx::vfFlat);
    bar->AddEntry(10, "~Files", false, 0, "All about files", 100);
    bar->AddPullDown(5, 15, vx::vfNoSaveUnder | vx::vfFlat);
    bar->AddItem("~Quit", false, 4, "", 101);
  }
};

struct MessageCall {
  std::string kind, text, param;
};
std::vector<MessageCall> g_calls;
bool g_answer = false;
// Called from inside the question, so a test can act while the exit question is still open.
void (*g_duringQuestion)() = nullptr;

// Stands in for the message box: logs the call, lets the test act, then returns g_answer as the
// user's decision.
bool RecordMessage(std::string_view kind, std::string_view text, std::string_view param,
                   const vx::ColorSet&, vx::HelpProc, uint16_t) {
  g_calls.push_back({std::string(kind), std::string(text), std::string(param)});
  if (g_duringQuestion != nullptr) g_duringQuestion();
  return g_answer;
}

int g_saverRuns = 0;

class AppScreen : public ToolkitScreenTest {
 protected:
  // Graphics stay closed in the base fixture because StartApplication opens them. The recorder is
  // installed here, after the base constructor has cleared the hooks and before the application
  // exists. These globals outlive a test, so they are reset first.
  AppScreen() : ToolkitScreenTest({.startGraphics = false}) {
    g_calls.clear();
    g_answer = false;
    g_duringQuestion = nullptr;
    g_saverRuns = 0;
    vx::SetMessageBoxProc(&RecordMessage);
    app = vx::StartApplication<TestApp>();
    app->NewStatusBar();
    app->Draw();
  }
  Event Next() {
    Event e;
    app->GetEvent(e);
    return e;
  }
  // The during-question hook is a plain function pointer and its lambda cannot capture, so the
  // application is reached through this static.
  static TestApp* current;
  std::unique_ptr<TestApp> app;
};
TestApp* AppScreen::current = nullptr;

TEST_F(AppScreen, DrawShowsTheWindowTheMenuWithItsFirstEntryAndTheStatusBarWithItsHint) {
  EXPECT_TRUE(screen.RegionIs(14, 3, 100, 5, vx::DefaultColors[12]));
  EXPECT_EQ(screen.TextAt(255, 6, 16, vx::DefaultColors[13]), "Test Application");
  EXPECT_EQ(screen.Pixel(4, 4), graph::White);  // close box
  EXPECT_EQ(screen.Pixel(10, 17), vx::DefaultColors[8]);
  EXPECT_EQ(screen.Pixel(2, 463), graph::DarkGray);
  EXPECT_TRUE(HintIs("All about files"));
  ASSERT_NE(vx::ActiveStatusBar, nullptr);
  EXPECT_EQ(vx::ActiveStatusBar->X, 2);
  EXPECT_EQ(vx::ActiveStatusBar->Width, 635);
}

// The key a is the first event returned, so the commands that refreshed the bar on the way were
// consumed.
TEST_F(AppScreen, KeyboardStateAndClockRefreshTheStatusBarAndAreNotReturned) {
  bios::SetLockStates(true, false, false);
  screen.Key("a");
  EXPECT_TRUE(Next().IsKey(0x1E61));
  EXPECT_TRUE(BoxShowsSmallText(605, 465, 30, 10, 608, 464, "Num"));
}

TEST_F(AppScreen, ScreenSaverCommandRunsTheInstalledSaverAndIsConsumed) {
  vx::SetScreenSaverProc([] { ++g_saverRuns; });
  // The a after the long idle wait proves that the saver's command was not handed back.
  screen.Script("wait 61500\nkey a");
  EXPECT_TRUE(Next().IsKey(0x1E61));
  EXPECT_EQ(g_saverRuns, 1);
}

TEST_F(AppScreen, AltXAsksTheExitQuestionAndLeavesTheKeyForTheLoop) {
  screen.Key("Alt+X");
  // The recorder answers no, so the program goes on and the key stays in the event.
  EXPECT_TRUE(Next().IsKey(vx::kbAltX));
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].kind, "D");
  EXPECT_EQ(g_calls[0].text, "Realy want to exit the programm?");
  EXPECT_EQ(g_calls[0].param, "");
  EXPECT_FALSE(vx::ExitQuestionOpen());
}

TEST_F(AppScreen, AltXWhileTheQuestionIsShowingBeepsInsteadOfAskingAgain) {
  current = app.get();
  g_duringQuestion = [] {
    EXPECT_TRUE(vx::ExitQuestionOpen());
    Event again;
    vx::MakeKeyEvent(again, vx::kbAltX);
    // This second Alt+X arrives while the first question waits for its answer; it must add one
    // beep and no second call.
    current->HandleSystemEvent(again);
    EXPECT_TRUE(again.IsKey(vx::kbAltX));
  };
  const int beeps = screen.Beeps();
  Event e;
  vx::MakeKeyEvent(e, vx::kbAltX);
  app->HandleSystemEvent(e);
  EXPECT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(screen.Beeps(), beeps + 1);
}

TEST_F(AppScreen, ConfirmedExitQuestionEndsTheProgramWithExitCodeOne) {
  g_answer = true;
  Event e;
  vx::MakeKeyEvent(e, vx::kbAltX);
  // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test program.
  EXPECT_EXIT(app->HandleSystemEvent(e), ::testing::ExitedWithCode(1), "");
}

// The Esc then meets the closed menu, which makes it command 4: one request to leave per press.
TEST_F(AppScreen, RightButtonIsOneEscOnceTheButtonIsUp) {
  screen.Script("move 300 300\npress right\nwait 300\nrelease right\nwait 20\nkey a");
  EXPECT_TRUE(Next().IsCommand(vx::cmQuit));
  // A button state of 0 shows that the command came only after the release, although the press
  // lasted 300 ms.
  EXPECT_EQ(vx::Mouse().ButtonState, 0);
  EXPECT_TRUE(Next().IsKey(0x1E61));
  // Handed straight to HandleSystemEvent, a right press ends as Esc and not as the menu's command.
  Event right;
  right.What = vx::evMouse;
  right.Buttons = vx::mbRight;
  app->HandleSystemEvent(right);
  EXPECT_TRUE(right.IsKey(vx::kbEsc));
}

TEST_F(AppScreen, MiddleButtonBecomesF1) {
  screen.Script("move 300 300\npress middle\nwait 100\nrelease middle\nwait 20\nkey a");
  EXPECT_TRUE(Next().IsKey(vx::kbF1));
  EXPECT_TRUE(Next().IsKey(0x1E61));
}

TEST_F(AppScreen, LeftAndRightTogetherStayAMouseEvent) {
  screen.Script(
      "move 300 300\npress left\nwait 30\npress right\nwait 30\nrelease right\nrelease left\nwait "
      "20\nkey a");
  std::vector<uint8_t> buttons;
  for (Event e = Next(); e.What == vx::evMouse; e = Next()) {
    // Polls can repeat the same state, so only changes are kept: 1, 1, 3, 3, 1 becomes 1, 3, 1,
    // that is left, both, left.
    if (buttons.empty() || buttons.back() != e.Buttons) buttons.push_back(e.Buttons);
  }
  EXPECT_EQ(buttons, (std::vector<uint8_t>{1, 3, 1}));
}

TEST_F(AppScreen, CloseBoxClickBecomesEscAndAPressReleasedOutsideGivesNothing) {
  screen.Script("move 8 8\npress left\nwait 50\nrelease left\nwait 20");
  EXPECT_TRUE(Next().IsKey(vx::kbEsc));
  screen.Script(
      "move 8 8\npress left\nwait 50\nmove 100 200\nwait 20\nrelease left\nwait 20\nkey a");
  Event e = Next();
  EXPECT_TRUE(e.IsMouse(vx::mbLeft));
  // Drains the drag's mouse events; the first other event must be a, so no Esc came from the
  // release outside.
  for (; e.What == vx::evMouse; e = Next()) {}
  EXPECT_TRUE(e.IsKey(0x1E61));
}

TEST_F(AppScreen, EscOnTheClosedMenuBecomesCommandFour) {
  // Alt+F opens the menu, the first Esc closes it and the second finds it closed; only the last
  // yields an event.
  screen.Key("Alt+F");
  screen.Key("Esc");
  screen.Key("Esc");
  EXPECT_TRUE(Next().IsCommand(vx::cmQuit));
}

TEST_F(AppScreen, StatusBarCanBeRemovedAndCreatedAgain) {
  app->DisposeStatusBar();
  EXPECT_EQ(vx::ActiveStatusBar, nullptr);
  screen.Key("Alt+F a");
  EXPECT_TRUE(Next().IsKey(0x1E61));  // the hints of the open menu went nowhere
  app->NewStatusBar();
  // The second call meets an existing bar and must still leave a working one.
  app->NewStatusBar();
  ASSERT_NE(vx::ActiveStatusBar, nullptr);
  app->DrawStatusBar();
  EXPECT_EQ(screen.Pixel(2, 463), graph::DarkGray);
}

TEST_F(AppScreen, ApplyColorsRecoloursTitleBarAndMenuBar) {
  app->ApplyColors(vx::MonoColors);
  EXPECT_TRUE(screen.RegionIs(14, 3, 100, 5, vx::MonoColors[12]));
  EXPECT_EQ(screen.Pixel(10, 17), vx::MonoColors[8]);
  EXPECT_EQ(screen.Pixel(2, 463), graph::DarkGray);
  // The window keeps its own fill and frame.
  EXPECT_EQ(screen.Pixel(300, 300), vx::DefaultColors[0]);
}

// A command loop that holds an object while it runs, to see whether its destructor ran.
class LoopingApp : public TestApp {
 public:
  void Run(Event& e) override {
    // Lives on Run's stack, so the count rises only when Run is left by return or by unwinding,
    // not when the process exits directly.
    struct Guard {
      ~Guard() { ++g_guardsDestroyed; }
    } guard;
    do GetEvent(e);
    while (!e.IsKey(0x1E61));  // a
  }
  static inline int g_guardsDestroyed = 0;
};

TEST_F(AppScreen, ExecuteReturnsTheConfirmedExitStatusAfterUnwindingWhenAskedTo) {
  rt::SetUserEnd(rt::UserEnd::kUnwind);
  g_answer = true;
  LoopingApp::g_guardsDestroyed = 0;
  auto looping = vx::StartApplication<LoopingApp>();
  screen.Key("Alt+X");
  EXPECT_EQ(looping->Execute(), vx::kExitQuestionStatus);
  // Checked before the second Execute, whose normal return would raise the count to 2.
  EXPECT_EQ(LoopingApp::g_guardsDestroyed, 1);
  EXPECT_FALSE(vx::ExitQuestionOpen());
  screen.Key("a");
  EXPECT_EQ(looping->Execute(), 0) << "a loop that ends by itself";
}

TEST_F(AppScreen, TheExitQuestionIsTheOneAProgramSet) {
  vx::BuiltinTexts texts = vx::kDefaultTexts;
  texts.exitQuestion = "Quit?";
  // A changed copy of the default texts replaces the whole set, and the question recorded must
  // follow it.
  vx::SetBuiltinTexts(texts);
  screen.Key("Alt+X");
  Next();
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].text, "Quit?");
}

}  // namespace
}  // namespace views_test
