/*
 * Starts veltix-demo as a separate process and works its window through the X server, reading
 * pixels with a probe and sending input with xdotool. SetUp takes the display lock first and holds
 * it until TearDown has ended the program and closed the probe. Coordinates are those of the
 * unscaled picture and are multiplied by kScale on the way out: (200, 5) is read at (400, 10).
 */
#include "tests/demo/demo_window_fixture.h"

#include <chrono>
#include <thread>

#include "tests/demo/demo_process.h"

namespace demo_test {

void DemoWindowTest::SetUp() {
  if (!ui_test::HaveDisplay()) GTEST_SKIP() << ui_test::kNoDisplayReason;
  lock_ = std::make_unique<ui_test::DisplayLock>();
  std::string error;
  probe_ = x11_probe::Probe::Connect(error);
  ASSERT_TRUE(probe_) << error;
  work_ = FreshFolder(folderName_);
  pid_ = SpawnDemo(work_, {"VELTIX_BACKEND=sdl", "VELTIX_SCALE=" + std::to_string(kScale)});
  ASSERT_GT(pid_, 0);
  window_ = ui_test::WindowOfProcess(pid_);
  ASSERT_NE(window_, 0ul) << "no window of veltix-demo appeared";
  probe_->Focus(window_);
}

// Also runs after a skipped or failed SetUp, so the process and the folder are checked before use.
// A wait of zero kills a program that is still running.
void DemoWindowTest::TearDown() {
  if (pid_ > 0) WaitForExit(pid_, std::chrono::milliseconds(0));
  pid_ = -1;
  if (!work_.empty()) std::filesystem::remove_all(work_);
  probe_.reset();
  lock_.reset();
}

x11_probe::Colour DemoWindowTest::At(int x, int y) {
  x11_probe::Colour c{0, 0, 0};
  probe_->WindowPixel(window_, x * kScale, y * kScale, c);
  return c;
}

bool DemoWindowTest::WaitForColour(int x, int y, x11_probe::Colour want) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    x11_probe::Colour c{0, 0, 0};
    // A failed read counts as not yet shown. At would return black for it, which would wrongly
    // satisfy a wait for black.
    if (probe_->WindowPixel(window_, x * kScale, y * kScale, c) && c.r == want.r && c.g == want.g &&
        c.b == want.b) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void DemoWindowTest::Type(const std::string& keys) {
  ASSERT_EQ(ui_test::Xdotool("key --delay 100 " + keys), 0);
}

// Two calls: chained after "mousemove --window", xdotool would send the click to the window as a
// synthetic event instead of pressing the button through the server.
void DemoWindowTest::Click(int x, int y, int button) {
  ASSERT_EQ(ui_test::Xdotool("mousemove --window " + std::to_string(window_) + " " +
                             std::to_string(x * kScale) + " " + std::to_string(y * kScale)),
            0);
  ASSERT_EQ(ui_test::Xdotool("click " + std::to_string(button)), 0);
}

int DemoWindowTest::Exit() {
  const int code = WaitForExit(pid_, std::chrono::seconds(10));
  // The process has been waited for, so TearDown must not wait for that pid again.
  pid_ = -1;
  return code;
}

}  // namespace demo_test
