// The window backend under a real X server (scripts/test.sh runs the tests inside Xvfb): the
// window shows the framebuffer scaled, typed keys become the right key words, clicks land at
// 640 x 480 coordinates, the close button types Alt-X, and without a display the window refuses
// to open instead of running invisibly.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/bios/keyboard.h"
#include "platform/display/host.h"
#include "platform/display/png_image.h"
#include "platform/display/sdl/sdl_backend.h"
#include "platform/display/window_layout.h"
#include "platform/graph/framebuffer.h"
#include "platform/graph/graph.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/rt/rt.h"
#include "tests/platform/display/differing_pixels.h"
#include "tests/ui/host_session.h"
#include "tests/ui/x11_probe.h"
#include "tests/ui/x_display.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(10);  // hang guard for the X server's round trips

// Each test runs against a live window: SetUp opens it at scale 2 and connects a probe, an X
// client of its own that reads back what the server shows. Input goes in through xdotool and comes
// out through the bios and mouse modules. A test that restarts the window must go through
// StartWindow, so that backend_ and window_ name the new one.
class SdlWindowTest : public ::testing::Test {
 protected:
  // The lock is taken before the window opens and given up last in TearDown. A skip returns from
  // here with lock_ and probe_ still null, and gtest runs TearDown all the same.
  void SetUp() override {
    if (!ui_test::HaveDisplay()) GTEST_SKIP() << ui_test::kNoDisplayReason;
    lock_ = std::make_unique<ui_test::DisplayLock>();
    ui_test::ResetHostModules();
    // An ASSERT inside StartWindow leaves only that function. This wrapper ends SetUp as well, so
    // no test goes on with a window number of 0.
    ASSERT_NO_FATAL_FAILURE(StartWindow(2));
    std::string error;
    probe_ = x11_probe::Probe::Connect(error);
    ASSERT_TRUE(probe_) << error;
    // Input sent the instant the window appears can miss it; a person is never that quick.
    rt::Delay(300);
  }
  // Undone in the reverse order: the probe goes before the window it looks at, and the lock is
  // held until the host has stopped.
  void TearDown() override {
    probe_.reset();
    ui_test::StopHost();
    lock_.reset();
  }

  // The window backend started at the scale (0 fits the screen), with graphics on.
  void StartWindow(int scale) {
    host::Settings settings;
    settings.backend = "sdl";
    settings.scale = scale;
    std::string error;
    ASSERT_TRUE(host::TryStart(settings, error)) << error;
    // The window opens with the graphics, not in TryStart, so a display that cannot be reached
    // shows up here as a negative result.
    ASSERT_GE(ui_test::StartVgaGraphics(), 0) << graph::DeviceFailureReason();
    // The cast is unchecked and relies on settings.backend naming "sdl" above. The host owns the
    // object, so the pointer is of no use after StopHost.
    backend_ = static_cast<display::SdlBackend*>(host::CurrentBackend());
    window_ = backend_->NativeWindow();
    ASSERT_NE(window_, 0u);
  }

  // Tries the condition (which polls, as a program's loop would, when it needs input) until it
  // holds or patience runs out.
  template <typename Condition>
  bool PollUntil(Condition done, Clock::duration patience = kPatience) {
    // Returns at the first success, so a condition that takes keys from the queue is not run again
    // once it has held.
    auto deadline = Clock::now() + patience;
    while (Clock::now() < deadline) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last try after the deadline: the condition runs at least once, and success that came
    // during the final sleep still counts.
    return done();
  }

  std::unique_ptr<ui_test::DisplayLock> lock_;
  display::SdlBackend* backend_ = nullptr;
  unsigned long window_ = 0;
  std::unique_ptr<x11_probe::Probe> probe_;
};

TEST_F(SdlWindowTest, Window_ShowsTheFramebufferScaledWithThePaletteRegisters) {
  int width = 0, height = 0;
  ASSERT_TRUE(probe_->WindowSize(window_, width, height));
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 960);
  graph::Screen().Fill(1);
  graph::Screen().Set(10, 20, 14);
  graph::PaletteRegisters()[1] = 4;  // pixel value 1 now shows red
  backend_->PresentNow();
  auto shows = [&](int x, int y, x11_probe::Colour want) {
    x11_probe::Colour got{};
    return probe_->WindowPixel(window_, x, y, got) && got.r == want.r && got.g == want.g &&
           got.b == want.b;
  };
  // The pixel (10, 20) covers the 2 x 2 block from (20, 40); its neighbours stay red.
  ASSERT_TRUE(PollUntil([&] {
    return shows(20, 40, {0xFF, 0xFF, 0x55});
  })) << "window never showed the frame";
  EXPECT_TRUE(shows(21, 41, {0xFF, 0xFF, 0x55}));
  EXPECT_TRUE(shows(22, 40, {0xAA, 0x00, 0x00}));
  EXPECT_TRUE(shows(20, 42, {0xAA, 0x00, 0x00}));
  EXPECT_TRUE(shows(19, 39, {0xAA, 0x00, 0x00}));
}

// Xvfb's 1600 x 1200 screen has room for scale 2 with the window's frame, not for 3.
TEST_F(SdlWindowTest, DefaultScale_IsTheLargestThatFitsTheScreen) {
  // The window from SetUp has to go before another can start. The probe has its own connection to
  // the server and goes on working with the new window.
  ui_test::StopHost();
  ASSERT_NO_FATAL_FAILURE(StartWindow(0));
  int width = 0, height = 0;
  ASSERT_TRUE(probe_->WindowSize(window_, width, height));
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 960);
  EXPECT_EQ(backend_->Scale(), 2);
  EXPECT_EQ(backend_->Layout().pixelsPerPoint, 1.0);
}

TEST_F(SdlWindowTest, Cursor_IsDrawnOverThePictureWhileShown) {
  graph::Screen().Fill(7);
  mouse::Reset();
  mouse::SetPosition(200, 100);
  mouse::ShowCursor();
  backend_->PresentNow();
  auto colourAt = [&](int x, int y) {
    x11_probe::Colour c{};
    probe_->WindowPixel(window_, x, y, c);
    return c.r;
  };
  ASSERT_TRUE(
      PollUntil([&] { return colourAt(2 * 201, 2 * 102) == 0xFF; }));  // inside the white arrow
  EXPECT_EQ(colourAt(2 * 200, 2 * 100), 0x00);                         // the black tip
  EXPECT_EQ(graph::Screen().Get(201, 102), 7);
  mouse::HideCursor();
  backend_->PresentNow();
  EXPECT_TRUE(PollUntil([&] { return colourAt(2 * 201, 2 * 102) == 0xAA; }));
}

TEST_F(SdlWindowTest, TypedKeys_BecomeBiosKeyWords) {
  probe_->Focus(window_);
  bios::SetShiftFlags(0);
  ASSERT_EQ(ui_test::Xdotool(
                "key --delay 30 a shift+a Tab shift+Tab ctrl+Left alt+x F1 Insert ctrl+Insert "
                "shift+Delete ctrl+BackSpace ctrl+c alt+1 Return Escape"),
            0);
  std::vector<uint16_t> codes;
  PollUntil([&] {
    uint16_t code = 0;
    if (bios::GetKeyEvent(code)) codes.push_back(code);
    return codes.size() >= 15;
  });
  EXPECT_EQ(codes, (std::vector<uint16_t>{0x1E61, 0x1E41, 0x0F09, 0x0F00, 0x7300, 0x2D00, 0x3B00,
                                          0x5200, bios::kbCtrlIns, bios::kbShiftDel, 0x0E7F, 0x2E03,
                                          0x7800, 0x1C0D, 0x011B}));
  EXPECT_TRUE(bios::ShiftFlags() & bios::kInsert);  // Ins toggled it; Ctrl+Ins did not
}

// A delay waits on the window's events: it takes its whole time, and a key typed during it is in
// the buffer when it ends.
TEST_F(SdlWindowTest, Delay_TakesItsTimeAndBuffersKeysTypedMeanwhile) {
  probe_->Focus(window_);
  while (bios::BufferedKeyCount() > 0) bios::ReadKeyWord();
  auto typing = std::async(std::launch::async, [] { return ui_test::Xdotool("key b"); });
  const Clock::time_point start = Clock::now();
  rt::Delay(800);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(800));
  ASSERT_EQ(typing.get(), 0);
  uint16_t code = 0;
  ASSERT_TRUE(bios::GetKeyEvent(code));
  EXPECT_EQ(code, 0x3062);
}

TEST_F(SdlWindowTest, Clicks_ArriveIn640x480Coordinates) {
  mouse::Reset();
  // Two calls: chained after "mousemove --window", xdotool would send the click as a synthetic
  // event to the window instead of pressing the button through the server.
  ASSERT_EQ(ui_test::Xdotool("mousemove --window " + std::to_string(window_) + " 201 101"), 0);
  ASSERT_EQ(ui_test::Xdotool("click 1"), 0);
  // Keeps the state seen while the button was down, because the release may follow by the next
  // poll.
  mouse::PositionAndButtons pressed{};
  bool sawPress = PollUntil([&] {
    mouse::PositionAndButtons state = mouse::GetPositionAndButtons();
    if (state.buttons) pressed = state;
    return state.buttons != 0;
  });
  ASSERT_TRUE(sawPress) << "the click was lost between polls";
  EXPECT_EQ(pressed.buttons, mouse::kLeftButton);
  // At scale 2 the window point (201, 101) halves to (100, 50), the odd part being dropped.
  EXPECT_EQ(pressed.x, 100);
  EXPECT_EQ(pressed.y, 50);
  // The left button must be seen released first, or the wait for the right button could meet both
  // at once.
  EXPECT_TRUE(PollUntil([] { return mouse::GetPositionAndButtons().buttons == 0; }));
  // The last point of the window, 1279 / 2 = 639 and 959 / 2 = 479, must give the last screen
  // pixel and not one beyond it.
  ASSERT_EQ(ui_test::Xdotool("mousemove --window " + std::to_string(window_) + " 1279 959"), 0);
  ASSERT_EQ(ui_test::Xdotool("click 3"), 0);
  EXPECT_TRUE(PollUntil([] {
    mouse::PositionAndButtons state = mouse::GetPositionAndButtons();
    return state.buttons == mouse::kRightButton && state.x == 639 && state.y == 479;
  }));
}

TEST_F(SdlWindowTest, CloseButton_TypesAltX) {
  // The close request arrives as the word that alt+x gives in the typed keys test, so a program
  // leaves by the same path in both cases.
  probe_->RequestClose(window_);
  uint16_t code = 0;
  ASSERT_TRUE(PollUntil([&] { return bios::GetKeyEvent(code); }));
  EXPECT_EQ(code, 0x2D00);
  EXPECT_TRUE(backend_->IsOpen());  // the program decides whether to end
}

TEST_F(SdlWindowTest, Frames_GoOutOnlyWhenThePictureChanged) {
  graph::Screen().Fill(7);
  mouse::Reset();
  mouse::SetPosition(200, 100);
  mouse::ShowCursor();
  backend_->PresentNow();
  // The count is taken after a forced frame, so the picture on show and the framebuffer agree when
  // the measuring starts.
  const int frames = backend_->FramesPresented();
  // Only pumps input and never asks for a frame, so any frame counted from here on was sent by the
  // backend itself.
  auto pumpFor = [&](int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) backend_->PumpInput();
  };
  // Drawn over with the same pixels, and the cursor hidden and shown again around it.
  mouse::HideCursor();
  // Writes every pixel again with the value it already has: what counts is a difference in the
  // picture, not the act of drawing.
  graph::Screen().Fill(7);
  mouse::ShowCursor();
  pumpFor(40);
  EXPECT_EQ(backend_->FramesPresented(), frames);
  // A cursor that stays hidden is shown hidden, after the frame interval at most.
  mouse::HideCursor();
  pumpFor(60);
  // Exactly one more: the vanished cursor costs a single frame, and the rest of the 60 ms of
  // pumping adds none.
  EXPECT_EQ(backend_->FramesPresented(), frames + 1);
  x11_probe::Colour colour{};
  ASSERT_TRUE(probe_->WindowPixel(window_, 2 * 201, 2 * 102, colour));
  EXPECT_EQ(colour.r, 0xAA) << "the cursor is still shown";
}

// The window opens without a frame; the first goes out when the program has nothing left to do,
// so it shows its whole first picture, not the start of its drawing.
TEST_F(SdlWindowTest, Frames_TheFirstShowsTheWholeFirstPicture) {
  backend_->Close();
  std::string reason;
  ASSERT_TRUE(backend_->Open(reason)) << reason;
  window_ = backend_->NativeWindow();
  const int frames = backend_->FramesPresented();
  graph::Screen().Fill(1);
  backend_->PumpInput();
  backend_->ClockRead();  // the program looks at the clock while it draws
  EXPECT_EQ(backend_->FramesPresented(), frames) << "half a picture went out";
  graph::Screen().Fill(14);
  backend_->Idle();
  EXPECT_EQ(backend_->FramesPresented(), frames + 1);
  x11_probe::Colour colour{};
  ASSERT_TRUE(probe_->WindowPixel(window_, 2 * 300, 2 * 200, colour));
  EXPECT_EQ(colour.r, 0xFF) << "yellow";
  EXPECT_EQ(colour.b, 0x55);
}

// A frame that answers input goes out as soon as the program polls again, however recently the
// last went out; without input a change waits for the frame interval.
TEST_F(SdlWindowTest, Frames_AnsweringInputGoOutAtOnce) {
  mouse::Reset();
  graph::Screen().Fill(7);
  backend_->PresentNow();
  const int frames = backend_->FramesPresented();
  graph::Screen().Fill(4);
  backend_->PumpInput();
  EXPECT_EQ(backend_->FramesPresented(), frames) << "a change without input within the interval";
  SDL_Event key{};
  key.type = SDL_KEYUP;
  key.key.keysym.scancode = SDL_SCANCODE_A;
  // The library the backend loaded; the tests themselves do not link it.
  auto push = reinterpret_cast<decltype(&SDL_PushEvent)>(dlsym(RTLD_DEFAULT, "SDL_PushEvent"));
  ASSERT_NE(push, nullptr);
  ASSERT_EQ(push(&key), 1);
  backend_->PumpInput();
  EXPECT_EQ(backend_->FramesPresented(), frames + 1);
}

// The window pixel at the middle of screen pixel (x, y) under the backend's present layout.
void WindowPointOf(const display::SdlBackend& backend, int x, int y, int& wx, int& wy) {
  // Aiming at the middle keeps the way back exact. At scale 2 with the picture's left edge at 160,
  // screen x 300 becomes 160 + 600 + 1 = 761, and (761 - 160) / 2 is 300 again.
  display::ScreenToWindow(backend.Layout(), x, y, wx, wy);
}

TEST_F(SdlWindowTest, Resize_KeepsThePictureWholeScaledCentredAndTheMouseMapped) {
  struct Case {
    int width, height;
    display::WindowLayout layout;
  } cases[] = {{1000, 700, {1, 180, 110}}, {1500, 1100, {2, 110, 70}}, {1280, 960, {2, 0, 0}}};
  graph::Screen().Fill(1);
  graph::Screen().Set(0, 0, 14);
  graph::Screen().Set(639, 479, 14);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ASSERT_EQ(ui_test::Xdotool("windowsize " + std::to_string(window_) + " " +
                               std::to_string(c.width) + " " + std::to_string(c.height)),
              0);
    ASSERT_TRUE(PollUntil([&] {
      backend_->PumpInput();
      return backend_->Layout().left == c.layout.left && backend_->Layout().top == c.layout.top;
    }));
    EXPECT_EQ(backend_->Scale(), c.layout.scale);
    const int s = c.layout.scale, left = c.layout.left, top = c.layout.top;
    auto shows = [&](int x, int y, uint8_t red) {
      return PollUntil([&] {
        backend_->PumpInput();
        x11_probe::Colour colour{};
        return probe_->WindowPixel(window_, x, y, colour) && colour.r == red;
      });
    };
    EXPECT_TRUE(shows(left, top, 0xFF));  // the yellow corner pixels
    EXPECT_TRUE(shows(left + 640 * s - 1, top + 480 * s - 1, 0xFF));
    if (left > 0) {
      EXPECT_TRUE(shows(left - 1, top + 10, 0x00));  // black borders
    }
    EXPECT_TRUE(shows(left + s, top + s, 0x00));  // blue inside: no red
    mouse::Reset();
    ASSERT_EQ(ui_test::Xdotool("mousemove --window " + std::to_string(window_) + " " +
                               std::to_string(left + 100 * s) + " " + std::to_string(top + 50 * s)),
              0);
    EXPECT_TRUE(PollUntil([] {
      mouse::PositionAndButtons state = mouse::GetPositionAndButtons();
      return state.x == 100 && state.y == 50;
    })) << "the mouse is at "
        << mouse::GetPositionAndButtons().x << "," << mouse::GetPositionAndButtons().y;
  }
}

TEST_F(SdlWindowTest, AltEnter_TogglesFullscreenAndBackWithTheMouseMapped) {
  graph::Screen().Fill(1);
  graph::Screen().Set(0, 0, 14);
  graph::Screen().Set(639, 479, 14);
  mouse::Reset();
  probe_->Focus(window_);
  bios::SetShiftFlags(0);
  for (bool fullscreen : {true, false}) {
    SCOPED_TRACE(fullscreen ? "to fullscreen" : "back");
    ASSERT_EQ(ui_test::Xdotool("key alt+Return"), 0);
    // Xvfb is 1600 x 1200: fullscreen shows the picture at scale 2 in the middle.
    const display::WindowLayout expected =
        fullscreen ? display::WindowLayout{2, 160, 120} : display::WindowLayout{2, 0, 0};
    ASSERT_TRUE(PollUntil([&] {
      backend_->PumpInput();
      return backend_->Fullscreen() == fullscreen && backend_->Layout().left == expected.left &&
             backend_->Layout().top == expected.top && backend_->Scale() == expected.scale;
    })) << "picture at "
        << backend_->Layout().left << "," << backend_->Layout().top << " scale "
        << backend_->Scale();
    // Looked at on the screen itself: without a window manager a window that only grew would show
    // the picture shifted by its place and cut off at the screen's edge. The window opened in the
    // middle of the screen, so in both states the picture's corners are at the same places there.
    const unsigned long screen = probe_->Root();
    EXPECT_TRUE(PollUntil([&] {
      backend_->PumpInput();
      x11_probe::Colour corner{}, far{}, border{};
      const bool shown = probe_->WindowPixel(screen, 160, 120, corner) &&
                         probe_->WindowPixel(screen, 1439, 1079, far);
      const bool black =
          !fullscreen || (probe_->WindowPixel(screen, 159, 120, border) && border.r == 0);
      return shown && corner.r == 0xFF && far.r == 0xFF && black;
    })) << "the picture is not where it belongs on the screen";
    int wx = 0, wy = 0;
    WindowPointOf(*backend_, 300, 200, wx, wy);
    ASSERT_EQ(ui_test::Xdotool("mousemove --window " + std::to_string(window_) + " " +
                               std::to_string(wx) + " " + std::to_string(wy)),
              0);
    EXPECT_TRUE(PollUntil([] {
      mouse::PositionAndButtons state = mouse::GetPositionAndButtons();
      return state.x == 300 && state.y == 200;
    }));
  }
  uint16_t code = 0;
  EXPECT_FALSE(bios::GetKeyEvent(code)) << "the program saw " << std::hex << code;
}

TEST_F(SdlWindowTest, PrintScreen_WritesThePictureToThePicturesFolder) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vx_shots_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  setenv("XDG_PICTURES_DIR", folder.c_str(), 1);
  graph::Screen().Fill(2);
  graph::Screen().Set(320, 240, 12);
  backend_->PresentNow();
  probe_->Focus(window_);
  ASSERT_EQ(ui_test::Xdotool("key Print"), 0);
  std::filesystem::path shot;
  ASSERT_TRUE(PollUntil([&] {
    backend_->PumpInput();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
      shot = entry.path();
    return !shot.empty();
  }));
  display::RgbImage image;
  std::string error;
  ASSERT_TRUE(display::ReadPng(shot, image, error)) << error;
  EXPECT_EQ(test_files::DifferingPixels(image, display::ScreenImage(false)), 0);
  uint16_t code = 0;
  EXPECT_FALSE(bios::GetKeyEvent(code));
  unsetenv("XDG_PICTURES_DIR");
  std::filesystem::remove_all(folder);
}

TEST_F(SdlWindowTest, Clipboard_ACopyReachesTheXClipboardAndAnotherProgramsTextComesBack) {
  if (std::system("command -v xclip >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xclip is missing; scripts/install-deps.sh installs it";
  }
  rt::Host().PutHostClipboard(
      "Gr\x81\xE1"
      "e\n\x8E");
  // The window answers xclip's request while the program polls.
  std::future<std::string> read = std::async(std::launch::async, [] {
    return ui_test::CommandOutput("timeout 10 xclip -selection clipboard -o 2>/dev/null");
  });
  PollUntil([&] {
    rt::Host().PollInput();
    return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  EXPECT_EQ(read.get(), "Grüße\nÄ");
  std::string cp437;
  EXPECT_FALSE(rt::Host().TakeHostClipboard(cp437));  // still the program's own text

  // xclip stays in the background as the clipboard's owner until the window takes it back.
  ASSERT_EQ(std::system("printf 'Öl\\nüber' | xclip -selection clipboard -i 2>/dev/null"), 0);
  EXPECT_TRUE(PollUntil([&] { return rt::Host().TakeHostClipboard(cp437); }));
  EXPECT_EQ(cp437,
            "\x99l\n\x81"
            "ber");
  EXPECT_FALSE(rt::Host().TakeHostClipboard(cp437));
  rt::Host().PutHostClipboard("x");
}

TEST_F(SdlWindowTest, WheelAndHeldKey_TypeKeyWordsAsTheHostDeliversThem) {
  probe_->Focus(window_);
  ASSERT_EQ(ui_test::Xdotool("mousemove --window " + std::to_string(window_) + " 300 300"), 0);
  ASSERT_EQ(ui_test::Xdotool("click 4"), 0);
  ASSERT_EQ(ui_test::Xdotool("click 5"), 0);
  ASSERT_EQ(ui_test::Xdotool("click 5"), 0);
  std::vector<uint16_t> codes;
  PollUntil([&] {
    uint16_t code = 0;
    if (bios::GetKeyEvent(code)) codes.push_back(code);
    return codes.size() >= 3;
  });
  EXPECT_EQ(codes, (std::vector<uint16_t>{0x4800, 0x5000, 0x5000}));
  // Held for 800 ms, the key repeats at the host's rate.
  codes.clear();
  ASSERT_EQ(ui_test::Xdotool("keydown Right sleep 0.8 keyup Right"), 0);
  PollUntil(
      [&] {
        uint16_t code = 0;
        while (bios::GetKeyEvent(code)) codes.push_back(code);
        return false;
      },
      std::chrono::milliseconds(300));
  EXPECT_GT(codes.size(), 3u);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x4D00), static_cast<long>(codes.size()));
}

// Needs no display: that is the point.
TEST(SdlNoDisplay, WindowRefusesToOpenWhenNoDisplayIsReachable) {
  // Copied into a string before the variable is removed, because the pointer from getenv need not
  // outlive the change.
  std::string savedDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  std::string savedWayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  display::SdlBackend backend(2);
  std::string reason;
  // These checks are EXPECT and not ASSERT, so a failure still reaches the lines that put the
  // environment back.
  EXPECT_FALSE(backend.Open(reason));
  EXPECT_FALSE(backend.IsOpen());
  EXPECT_FALSE(reason.empty());
  if (!savedDisplay.empty()) setenv("DISPLAY", savedDisplay.c_str(), 1);
  if (!savedWayland.empty()) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

TEST(SdlNoDisplay, GraphicsStartFailsWithTheReason) {
  std::string savedDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  graph::ResetForTests();
  host::Settings settings;
  std::string error;
  // Starting the host succeeds even without a display; the refusal comes from the graphics start
  // below, which keeps the reason for the caller.
  ASSERT_TRUE(host::TryStart(settings, error)) << error;
  EXPECT_LT(ui_test::StartVgaGraphics(), 0);
  EXPECT_NE(graph::DeviceFailureReason().find("no display reachable"), std::string::npos)
      << graph::DeviceFailureReason();
  host::Stop();
  graph::ResetForTests();
  if (!savedDisplay.empty()) setenv("DISPLAY", savedDisplay.c_str(), 1);
}

}  // namespace
