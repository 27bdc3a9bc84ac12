// The headless backend driven the way programs use it: polling the keyboard and the mouse,
// waiting, beeping, while a script supplies the input and the virtual clock supplies the time.
#include "platform/display/headless/headless_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/display/host.h"
#include "platform/display/png_image.h"
#include "platform/graph/framebuffer.h"
#include "platform/graph/graph.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/rt/rt.h"
#include "tests/platform/display/temp_path.h"
#include "tests/ui/screen_harness.h"

namespace {

// A program's event loop in miniature: keys until Esc, each with the shift flags seen with it.
struct SeenKey {
  // The BIOS key word: scan code in the high byte, character in the low byte. Esc is 0x011B, scan
  // code 0x01 with character 0x1B.
  uint16_t code;
  uint8_t flags;
};

// Returns the keys in arrival order with Esc as the last entry. There is no other way out of the
// loop, so a script used with it has to end in Esc, or the harness stops the run when input runs
// out.
std::vector<SeenKey> ReadKeysUntilEsc() {
  std::vector<SeenKey> seen;
  while (true) {
    uint16_t code = 0;
    if (bios::GetKeyEvent(code)) {
      // The flags are read straight after the key, before another poll can let the script release
      // the modifiers.
      seen.push_back({code, bios::ShiftFlags()});
      if (code == 0x011B) return seen;
    }
    // The mouse is polled each round too, as an event loop does, although the result is not needed
    // here.
    mouse::GetPositionAndButtons();
  }
}

TEST(Headless, ScriptedRunWithTenSecondsOfWaitsTakesNoRealTime) {
  ui_test::ScreenHarness screen;
  std::string script;
  // Twenty waits of 500 ms add up to the 10000 ms checked below, and twenty A keys plus Esc make
  // the 21 keys seen.
  for (int i = 0; i < 20; ++i) script += "wait 500\nkey A\n";
  script += "key Esc\n";
  screen.Script(script);
  auto wallStart = std::chrono::steady_clock::now();
  std::vector<SeenKey> seen = ReadKeysUntilEsc();
  auto wall = std::chrono::steady_clock::now() - wallStart;
  EXPECT_EQ(seen.size(), 21u);
  EXPECT_GE(screen.ElapsedMs(), 10000);
  EXPECT_LT(screen.ElapsedMs(), 10500);  // plus a few idle steps per key
  // Real time is bounded only loosely, because a slow machine must not fail the test. The exact
  // checks are on the virtual clock.
  EXPECT_LT(wall, std::chrono::seconds(30)) << "hang guard only";
}

TEST(Headless, KeysArriveInOrderWithTheirModifiersHeldAndReleasedAfter) {
  ui_test::ScreenHarness screen;
  screen.Key("Shift+Right Shift+Right Ctrl+Ins Alt+X A Esc");
  std::vector<SeenKey> seen = ReadKeysUntilEsc();
  // Stops the test here if keys are missing, since the lines below index up to seen[4].
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].code, 0x4D00);
  EXPECT_TRUE(seen[0].flags & bios::kLeftShift);  // the editor reads Shift from the flag byte
  EXPECT_TRUE(seen[1].flags & bios::kLeftShift);
  EXPECT_EQ(seen[2].code, bios::kbCtrlIns);
  EXPECT_EQ(seen[3].code, 0x2D00);
  EXPECT_TRUE(seen[3].flags & bios::kAlt);
  // A plain A arrives as a lower-case 'a' (0x61). It follows Alt+X, so its flags also prove that
  // Shift, Ctrl and Alt were let go.
  EXPECT_EQ(seen[4].code, 0x1E61);
  EXPECT_EQ(seen[4].flags & (bios::kEitherShift | bios::kCtrl | bios::kAlt), 0);
}

TEST(Headless, ShiftStateChangeIsSeenBeforeTheKeyItModifies) {
  ui_test::ScreenHarness screen;
  screen.Key("Alt+O");
  // Taken before the first poll, so the press of Alt counts as a change against it.
  uint8_t last = bios::ShiftFlags();
  std::vector<std::string> events;
  while (events.empty() || events.back() != "key") {
    if (bios::ShiftFlags() != last) {
      last = bios::ShiftFlags();
      events.push_back("flags");
      // Goes back to compare the flags again before asking for a key. A change is therefore
      // recorded ahead of any key fetched later, and the expected list fails if both became
      // visible in the same poll.
      continue;
    }
    uint16_t code = 0;
    if (bios::GetKeyEvent(code)) events.push_back("key");
  }
  EXPECT_EQ(events, (std::vector<std::string>{"flags", "key"}));
}

TEST(Headless, ClickIsSeenPressedByOnePollThenReleasedAtItsPosition) {
  ui_test::ScreenHarness screen;
  mouse::Reset();
  screen.Click(123, 456);
  screen.Key("Esc");
  std::vector<mouse::PositionAndButtons> presses;
  int releasesAfterPress = 0;
  while (true) {
    uint16_t code = 0;
    // Esc follows the click in the script, so its arrival shows that the script got past the
    // release.
    if (bios::GetKeyEvent(code) && code == 0x011B) break;
    mouse::PositionAndButtons state = mouse::GetPositionAndButtons();
    if (state.buttons) presses.push_back(state);
    // Counts polls with the button up after the press, so a button that stuck down until Esc would
    // leave this at 0.
    if (!state.buttons && !presses.empty()) ++releasesAfterPress;
  }
  // A click without a hold time is let go once a mouse read has seen it, hence exactly one pressed
  // poll however fast the loop runs.
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].buttons, mouse::kLeftButton);
  EXPECT_EQ(presses[0].x, 123);
  EXPECT_EQ(presses[0].y, 456);
  EXPECT_GT(releasesAfterPress, 0);
}

TEST(Headless, ClickIsSeenWhenInputIsPumpedSeveralTimesBetweenMouseReads) {
  ui_test::ScreenHarness screen;
  mouse::Reset();
  screen.Click(50, 60);
  screen.Key("Esc");
  int pressesSeen = 0;
  bool escSeen = false;
  while (!escSeen) {
    // An event source that looks at the keyboard several times per round before the mouse.
    for (int i = 0; i < 4 && !escSeen; ++i) {
      uint16_t code = 0;
      escSeen = bios::GetKeyEvent(code) && code == 0x011B;
    }
    if (mouse::GetPositionAndButtons().buttons == mouse::kLeftButton) ++pressesSeen;
  }
  EXPECT_GE(pressesSeen, 1);
}

TEST(Headless, DelayAndIdlePollsMoveTheVirtualClockOnly) {
  ui_test::ScreenHarness screen;
  // Measured as a difference, so time used while the harness was set up does not count.
  int64_t start = screen.ElapsedMs();
  rt::Delay(150);
  EXPECT_EQ(screen.ElapsedMs() - start, 150);
  screen.Wait(1);  // keep the script alive so idling is not taken for being stuck
  // One poll that finds no key costs one idle step, which is how polling loops make virtual time
  // pass.
  bios::KeyWaiting();
  EXPECT_EQ(screen.ElapsedMs() - start, 150 + display::HeadlessBackend::kIdleStepMs);
}

TEST(Headless, BusyWaitOnTheClockEnds) {
  ui_test::ScreenHarness screen;
  int64_t until = host::Clock::MonotonicMs() + 100;
  // The loop polls no input and calls no delay, so reading the clock has to move virtual time by
  // itself; otherwise it would spin here for good.
  while (host::Clock::MonotonicMs() < until) {}
  EXPECT_GE(screen.ElapsedMs(), 100);
}

TEST(Headless, BeepsAndBellsAreCounted) {
  ui_test::ScreenHarness screen;
  for (int i = 0; i < 2; ++i) {  // Beep: 2000 Hz for 50 ms
    rt::Sound(2000);
    rt::Delay(50);
    rt::NoSound();
  }
  // One Sound, Delay and NoSound round counts as one beep.
  EXPECT_EQ(screen.Beeps(), 2);
  EXPECT_EQ(screen.Backend().LastToneHz(), 2000);
  // The BIOS keyboard buffer takes 15 words, so only the last push finds it full. Its bell raises
  // the count from 2 to 3.
  for (int i = 0; i < 16; ++i) bios::PushKeyWord(0x1E61);  // the 16th overflows with a bell
  EXPECT_EQ(screen.Beeps(), 3);
}

TEST(Headless, RunningOutOfInputWhileWaitingFailsTheTestNamingTheLine) {
  ui_test::ScreenHarness screen;
  screen.Script("key A\nkey B");
  // The loop has no exit of its own, and the exception is what ends it. Under the harness, running
  // out of input throws, while the started program in the death test below exits with a status.
  try {
    while (true) bios::ReadKeyWord();
  } catch (const ui_test::ScriptExhausted& e) {
    EXPECT_STREQ(e.what(),
                 "test input ran out of input after line 2 while the program waits for input");
    return;
  }
}

TEST(HeadlessDeathTest, ProgramWaitingAfterTheScriptEndsStopsWithStatus3AndAMessage) {
  const std::filesystem::path script = test_files::TempPath("out_of_input.txt");
  { std::ofstream(script) << "key A\n"; }
  // The statement runs in a child process, so its environment variables, started host and exit do
  // not touch the other tests. The pattern also fixes the order on stderr: the message comes
  // first, then the output of the exit procedures.
  EXPECT_EXIT(
      {
        setenv("VELTIX_BACKEND", "headless", 1);
        setenv("VELTIX_SCRIPT", script.c_str(), 1);
        host::Start();
        rt::AddExitProc([] { std::fputs("exit procedures ran;", stderr); });
        while (true) rt::ReadKey();
      },
      ::testing::ExitedWithCode(display::kScriptFailureStatus),
      "veltix headless: .*out_of_input.txt ran out of input after line 1 while the program "
      "waits for input\nexit procedures ran;");
  std::filesystem::remove(script);
}

TEST(HeadlessDeathTest, BadScriptFileStopsTheStartNamingFileAndLine) {
  const std::filesystem::path script = test_files::TempPath("bad_script.txt");
  { std::ofstream(script) << "key Enter\nkey Entr\n"; }
  // The first line is valid and the second is not, so the message must carry the number of the
  // failing line. No key is ever read: the script is checked during Start, and the status is the
  // one for bad settings.
  EXPECT_EXIT(
      {
        setenv("VELTIX_BACKEND", "headless", 1);
        setenv("VELTIX_SCRIPT", script.c_str(), 1);
        host::Start();
      },
      ::testing::ExitedWithCode(host::kBadSettingsStatus),
      "bad_script.txt, line 2: unknown key name 'Entr'");
  std::filesystem::remove(script);
}

TEST(Headless, ScreenshotWritesThePictureWithTheCursorAndAFailureNamesTheLine) {
  ui_test::ScreenHarness screen;
  graph::SetFillStyle(graph::SolidFill, 4);
  graph::Bar(10, 10, 20, 20);
  mouse::Reset();
  mouse::SetPosition(300, 200);
  mouse::ShowCursor();
  const std::filesystem::path file = test_files::TempPath("shot.png");
  // Removes a picture left by an earlier run, which could otherwise be read back in place of a new
  // one.
  std::filesystem::remove(file);
  screen.Script("screenshot " + file.string() + "\nkey A");
  // Waiting for the key is what runs the script. The screenshot stands before the key, so the file
  // is complete once this returns.
  bios::ReadKeyWord();
  display::RgbImage shot;
  std::string error;
  ASSERT_TRUE(display::ReadPng(file, shot, error)) << error;
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  EXPECT_EQ(shot.pixels[15 * 640 + 15].r, 0xAA);    // the red bar
  EXPECT_EQ(shot.pixels[202 * 640 + 301].r, 0xFF);  // inside the arrow
  std::filesystem::remove(file);

  // A newly added script counts its lines from 1 again, as the expected message shows. The key
  // after the failing line must not arrive.
  screen.Script("screenshot /no/such/folder/x.png\nkey B");
  try {
    bios::ReadKeyWord();
    ADD_FAILURE() << "a failed screenshot must not pass silently";
  } catch (const ui_test::ScriptExhausted& e) {
    EXPECT_NE(std::string(e.what()).find("line 1: screenshot /no/such/folder/x.png: No such file"),
              std::string::npos)
        << e.what();
  }
}

// A program that answers a press with a wait of its own, as a scroll arrow does (one step, then
// 100 ms): how long the button stays down from the press, on the virtual clock, and whether it was
// still down when the wait ended.
struct HeldPress {
  int64_t heldMs;
  bool downAfterTheWait;
};

// Spins until the button goes down, waits 100 ms without looking, samples the button once, then
// spins until it is up. The time runs from the poll that saw the press to the poll that saw the
// release, so a release during the wait is noticed only after it. The script needs a click, or the
// first loop runs out of input.
HeldPress PressAnsweredWithAWait(ui_test::ScreenHarness& screen) {
  while (mouse::GetPositionAndButtons().buttons == 0) {}
  const int64_t pressed = screen.ElapsedMs();
  rt::Delay(100);
  HeldPress seen{0, mouse::GetPositionAndButtons().buttons != 0};
  while (mouse::GetPositionAndButtons().buttons != 0) {}
  seen.heldMs = screen.ElapsedMs() - pressed;
  return seen;
}

TEST(Headless, HeldClickLetsGoAfterItsTimeEvenInsideTheProgramsWait) {
  struct Case {
    const char* click;
    bool downAfterTheWait;
    int64_t minHeld, maxHeld;
  };
  // The upper bounds leave 4 ms for idle steps. A 40 ms hold still measures about 100, because the
  // program does not look before its wait ends; a 250 ms hold outlasts the wait and measures its
  // own length.
  const Case cases[] = {
      {"click 10 10 40", false, 100, 104},  // released at 40 ms, seen when the wait is over
      {"click 10 10 250", true, 250, 254},
      {"click 10 10", true, 100, 104},  // let go once seen: only after the wait, as before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click);
    ui_test::ScreenHarness screen;
    mouse::Reset();
    screen.Script(std::string(c.click) + "\nkey A");
    const HeldPress seen = PressAnsweredWithAWait(screen);
    EXPECT_EQ(seen.downAfterTheWait, c.downAfterTheWait);
    EXPECT_GE(seen.heldMs, c.minHeld);
    EXPECT_LE(seen.heldMs, c.maxHeld);
    EXPECT_EQ(bios::ReadKeyWord(), 0x1E61) << "the script goes on after the release";
  }
}

TEST(Headless, HeldClickOfAProgramThatNeverLooksAtTheMouseDoesNotHoldTheScriptUp) {
  ui_test::ScreenHarness screen;
  mouse::Reset();
  screen.Script("click 10 10 80\nkey A");
  // Only the keyboard is read, so the hold must end by its time alone. The key comes after the
  // click in the script, which is why at least 80 ms have passed by then.
  EXPECT_EQ(bios::ReadKeyWord(), 0x1E61);
  EXPECT_GE(screen.ElapsedMs(), 80);
}

TEST(Headless, ScreenshotAfterATimeCatchesWhatTheProgramShowsDuringItsDelay) {
  ui_test::ScreenHarness screen;
  const std::filesystem::path during = test_files::TempPath("during.png");
  const std::filesystem::path idle = test_files::TempPath("idle.png");
  // A timed screenshot does not hold back the lines after it: key A is delivered while both
  // pictures are still pending. The first falls into the 300 ms flash below, the second at 500 ms,
  // after the bar has been painted over.
  screen.Script("screenshot after 100 " + during.string() + "\nscreenshot after 500 " +
                idle.string() + "\nkey A");
  EXPECT_EQ(bios::ReadKeyWord(), 0x1E61);
  // A flash: shown for 300 ms, then gone.
  graph::SetFillStyle(graph::SolidFill, 4);
  graph::Bar(10, 10, 20, 20);
  rt::Delay(300);
  graph::SetFillStyle(graph::SolidFill, 0);
  graph::Bar(10, 10, 20, 20);
  EXPECT_FALSE(screen.InputUsedUp()) << "a screenshot still to come keeps the script running";
  // The second picture falls due while the program idles.
  while (!screen.InputUsedUp()) bios::KeyWaiting();
  for (const auto& [file, red] : {std::pair{during, 0xAA}, std::pair{idle, 0x00}}) {
    SCOPED_TRACE(file.string());
    display::RgbImage shot;
    std::string error;
    ASSERT_TRUE(display::ReadPng(file, shot, error)) << error;
    // Pixel (15, 15) lies inside the bar: red while it is shown, black once it is gone.
    EXPECT_EQ(shot.pixels[15 * 640 + 15].r, red);
    std::filesystem::remove(file);
  }
  EXPECT_GE(screen.ElapsedMs(), 500);
}

TEST(Headless, TypedTextUsesTheLayoutsKeysAndCharacters) {
  ui_test::HarnessOptions options;
  options.layout = bios::Layout::German;
  ui_test::ScreenHarness screen(options);
  screen.Type("Z\xC3\xBC\xC3\x9F@");  // "Züß@"
  std::vector<uint16_t> words;
  for (int i = 0; i < 4; ++i) words.push_back(bios::ReadKeyWord());
  // The script text is UTF-8, while the words carry code page 437 characters: ü is 0x81 and ß is
  // 0xE1. The scan codes are positions on the keyboard, so the German Z has 0x15, where a US
  // keyboard has Y, and @ comes from the Q key, 0x10.
  EXPECT_EQ(words, (std::vector<uint16_t>{0x155A, 0x1A81, 0x0CE1, 0x1040}));
}

TEST(Headless, GraphicsStartSetsTheVideoModeAndTextModeLeavesIt) {
  ui_test::ScreenHarness screen;
  EXPECT_EQ(bios::VideoMode(), bios::kVgaGraphicsMode);
  EXPECT_TRUE(screen.Backend().IsOpen());
  mouse::Reset();
  // The mouse range follows the video mode at reset: 480 lines make 479 the largest y.
  EXPECT_EQ(mouse::CurrentLimits().maxY, 479);
  rt::TextMode(rt::kCo80);
  EXPECT_EQ(bios::VideoMode(), bios::kColourTextMode);
  EXPECT_FALSE(screen.Backend().IsOpen());
}

TEST(Headless, NoMouseConfigurationHasNoDriver) {
  ui_test::HarnessOptions options;
  options.mouse = false;
  ui_test::ScreenHarness screen(options);
  EXPECT_FALSE(mouse::DriverPresent());
  // Status 0 is how a mouse reset reports that no driver is installed.
  EXPECT_EQ(mouse::Reset().status, 0);
}

}  // namespace
