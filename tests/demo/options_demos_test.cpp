// The two option dialogs of the demo, end to end in the program's own application with its real
// services: colour set and status bar, the screen-saver delay with its Test button, and the saver
// started by the idle time the options set.
#include "demo/options_demos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/demo_actions.h"
#include "demo/demo_application.h"
#include "demo/demo_globals.h"
#include "demo/demo_program.h"
#include "platform/bios/keyboard.h"
#include "platform/rt/clock.h"
#include "services/screen_saver.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "tests/ui/wait_recorder.h"
#include "views/status_bar.h"

namespace demo_test {
namespace {

using ui_test::BoxShowsSmallText;
using ui_test::PixelOf;
using ui_test::Snapshot;
using ui_test::WaitRecorder;

constexpr uint16_t kEndOfInput = 0xFEFE;

// What the screen showed each time a dialog asked for help (F1), and the topics asked for.
std::vector<std::vector<uint8_t>> g_helpScreens;
std::vector<uint16_t> g_helpTopics;

// 10:00:20, so that a saver started after 30 idle seconds runs across the next minute.
ui_test::HarnessOptions TwentyPastTen() {
  ui_test::HarnessOptions options;
  options.clockStart.second = 20;
  options.startGraphics = false;
  return options;
}

class OptionsScreen : public ui_test::ToolkitScreenTest {
 protected:
  OptionsScreen() : ToolkitScreenTest(TwentyPastTen()) {
    g_helpScreens.clear();
    g_helpTopics.clear();
    vx::ResetDemoGlobals();
    vx::Actions() = vx::DemoActions{};
    vx::InstallServices();
    vx::InstallDemoActions();
    vx::Actions().ShowHelpTopic = [](uint16_t topic) {
      g_helpTopics.push_back(topic);
      g_helpScreens.push_back(Snapshot());
    };
    app = vx::StartApplication<vx::DemoApplication>();
    vx::TheApp = app.get();
    app->NewStatusBar();
    app->SetFillColor(7);
    app->Draw();
  }
  ~OptionsScreen() override {
    vx::TheApp = nullptr;
    app.reset();
    vx::Actions() = vx::DemoActions{};
    vx::ResetDemoGlobals();
  }

  // The program's command loop over the script, until the end mark comes through it.
  void RunProgram(std::string_view script) {
    screen.Script(script);
    screen.Key("0xFEFE");
    vx::Event e;
    for (;;) {
      app->GetEvent(e);
      if (e.IsKey(kEndOfInput)) return;
      if (e.What == vx::evCommand) app->Dispatch(e.Command);
    }
  }
  std::size_t SaverSteps(const WaitRecorder& waits) const {
    return waits.WaitsOf(vx::kSaverStepMs).size();
  }

  std::unique_ptr<vx::DemoApplication> app;
};

// --- Screen-saver options ----------------------------------------------------------------------

TEST_F(OptionsScreen,
       ThirtySecondsSavedThirtyIdleSecondsStartTheSaverAKeyEndsItAndTheClockIsRight) {
  RunProgram("key Alt+A\nkey s\nkey Alt+3\nkey Enter");
  ASSERT_EQ(vx::ScreenSaverTimeout, 30);
  WaitRecorder waits(0);
  const int64_t idleFrom = host::Clock::MonotonicMs();
  RunProgram("wait 45000\nkey Space");
  const auto steps = waits.WaitsOf(vx::kSaverStepMs);
  ASSERT_FALSE(steps.empty());
  const int64_t startedAfter = steps.front()->startMs - idleFrom;
  EXPECT_GT(startedAfter, 30000);
  EXPECT_LT(startedAfter, 32000);
  EXPECT_GT(steps.back()->startMs - idleFrom, 44900) << "it ran until the key";
  // The minute changed while the saver ran; the next look at the clock shows it.
  EXPECT_TRUE(BoxShowsSmallText(457, 465, 70, 10, 461, 464, "15.06-10:01"));
}

TEST_F(OptionsScreen, OffNeverStartsTheSaver) {
  RunProgram("key Alt+A\nkey s\nkey Alt+O\nkey Enter");
  ASSERT_EQ(vx::ScreenSaverTimeout, 0);
  WaitRecorder waits(0);
  RunProgram("wait 600000");
  EXPECT_EQ(SaverSteps(waits), 0u);
}

TEST_F(OptionsScreen, TestButtonRunsTheSaverAtOnceAndTheDialogIsIntactAfterwards) {
  WaitRecorder waits(0);
  // Tab to the Test button, look, press it, wake the saver, look again.
  RunProgram("key Alt+A\nkey s\nkey Tab\nkey F1\nkey Enter\nwait 300\nkey x\nkey F1\nkey Esc");
  EXPECT_GT(SaverSteps(waits), 40u);
  ASSERT_EQ(g_helpTopics, (std::vector<uint16_t>{402, 402}));
  EXPECT_EQ(g_helpScreens[1], g_helpScreens[0]);
  EXPECT_EQ(vx::ScreenSaverTimeout, vx::kDefaultScreenSaverTimeout) << "the dialog was cancelled";
}

TEST_F(OptionsScreen, SaveSetsTheChosenDelay) {
  struct Case {
    const char* keys;
    int32_t seconds;
  };
  const Case cases[] = {{"Alt+O Enter", 0},   {"Alt+3 Enter", 30},  {"Alt+1 Enter", 60},
                        {"Alt+2 Alt+S", 120}, {"Alt+5 Enter", 300}, {"Alt+0 Enter", 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    vx::ScreenSaverTimeout = 77;
    screen.Key(c.keys);
    vx::ShowScreenSaverOptions();
    EXPECT_EQ(vx::ScreenSaverTimeout, c.seconds);
  }
}

TEST_F(OptionsScreen, SaverDialogOpensOnOneMinuteAfterAnotherValueWasSavedAndCancelKeepsTheDelay) {
  screen.Key("Alt+2 Enter");
  vx::ShowScreenSaverOptions();
  ASSERT_EQ(vx::ScreenSaverTimeout, 120);
  screen.Key("F1 Alt+5 Esc");
  vx::ShowScreenSaverOptions();
  EXPECT_EQ(vx::ScreenSaverTimeout, 120);
  ASSERT_EQ(g_helpScreens.size(), 1u);
  for (int i = 0; i < 6; ++i) {
    const int knobY = 110 + 50 + 20 * i;  // dialog, first button, 20 apart
    EXPECT_EQ(PixelOf(g_helpScreens[0], 195 + 5, knobY + 5) == graph::Black, i == 2)
        << "button " << i + 1;
  }
}

// --- General options ---------------------------------------------------------------------------

uint8_t TitleBarColour() { return static_cast<uint8_t>(graph::GetPixel(14, 4)); }

TEST_F(OptionsScreen, MonochromSavedRecoloursTitleAndMenuBarAtOnceAndTheNextDialogUsesIt) {
  RunProgram("key Alt+A\nkey c\nkey Down\nkey Enter");
  EXPECT_EQ(vx::ColorChoice, 2);
  EXPECT_EQ(vx::Colors, vx::MonoColors);
  EXPECT_EQ(TitleBarColour(), vx::MonoColors[12]);
  EXPECT_EQ(screen.TextAt(70, 19, 11, vx::MonoColors[8]), "bject-Demos");
  RunProgram("key Alt+A\nkey s\nkey F1\nkey Esc");
  ASSERT_EQ(g_helpScreens.size(), 1u);
  EXPECT_EQ(PixelOf(g_helpScreens[0], 455, 118), vx::MonoColors[12]) << "title bar";
  EXPECT_EQ(PixelOf(g_helpScreens[0], 465, 310), vx::MonoColors[2]) << "dialog fill";
}

TEST_F(OptionsScreen, CancelKeepsTheChangedChoiceForTheNextSave) {
  screen.Key("Down Esc");
  vx::ShowGeneralOptions();
  EXPECT_EQ(vx::ColorChoice, 2);
  EXPECT_EQ(vx::Colors, vx::DefaultColors);
  EXPECT_EQ(TitleBarColour(), vx::DefaultColors[12]);
  screen.Key("Enter");
  vx::ShowGeneralOptions();
  EXPECT_EQ(vx::Colors, vx::MonoColors);
  EXPECT_EQ(TitleBarColour(), vx::MonoColors[12]);
}

TEST_F(OptionsScreen, HideRemovesTheStatusBarAndShowBringsItBackWithItsIndicatorsAtOnce) {
  bios::SetLockStates(true, true, false);
  RunProgram("");
  screen.Key("Tab Down Enter");
  vx::ShowGeneralOptions();
  EXPECT_EQ(vx::StatusChoice, 2);
  EXPECT_EQ(vx::ActiveStatusBar, nullptr);
  EXPECT_TRUE(screen.RegionIs(4, 464, 635, 476, 7)) << "painted over";
  screen.Key("Tab Up Enter");
  vx::ShowGeneralOptions();
  ASSERT_NE(vx::ActiveStatusBar, nullptr);
  EXPECT_TRUE(BoxShowsSmallText(569, 465, 30, 10, 573, 464, "Caps"));
  EXPECT_TRUE(BoxShowsSmallText(605, 465, 30, 10, 608, 464, "Num"));
  EXPECT_TRUE(BoxShowsSmallText(457, 465, 70, 10, 461, 464, "15.06-10:00"));
}

// Both dialogs as they are first drawn (the pull-down they were chosen from still open behind).
TEST_F(OptionsScreen, OptionDialogsAsFirstDrawn) {
  RunProgram("key Alt+A\nkey c\nkey F1\nkey Esc\nkey Alt+A\nkey s\nkey F1\nkey Esc");
  ASSERT_EQ(g_helpTopics, (std::vector<uint16_t>{401, 402}));
  ui_test::LoadSnapshot(g_helpScreens[0]);
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "general_options"));
  ui_test::LoadSnapshot(g_helpScreens[1]);
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "screen_saver_options"));
}

}  // namespace
}  // namespace demo_test
