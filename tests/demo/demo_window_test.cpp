// The program as a person starts it: veltix-demo with its window under a real X server
// (scripts/test.sh runs the tests inside Xvfb), looked at and typed into from outside.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/demo/demo_window_fixture.h"
#include "tests/ui/x_display.h"

namespace demo_test {
namespace {

using namespace std::chrono_literals;

// CPU time of a process in clock ticks: user plus system, from /proc.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

class DemoWindow : public DemoWindowTest {
 protected:
  DemoWindow() : DemoWindowTest("vx_demo_window") {}
  void SetUp() override {
    DemoWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(WaitForColour(200, 5, {85, 85, 255})) << "the title bar is not shown";
  }

  // Black (text) pixels inside the interior of a status-bar box.
  int InkIn(int x1, int x2) {
    int ink = 0;
    for (int y = 466; y <= 474; ++y) {
      for (int x = x1; x <= x2; ++x) {
        const x11_probe::Colour c = At(x, y);
        ink += (c.r == 0 && c.g == 0 && c.b == 0) ? 1 : 0;
      }
    }
    return ink;
  }
  bool WaitForInk(int x1, int x2, bool present) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      if ((InkIn(x1, x2) > 0) == present) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
};

// One run covers what a person checks: the desktop, the idle cost, Alt+O, the lock indicators,
// and leaving with Esc.
TEST_F(DemoWindow, DesktopAltOLockIndicatorsAndQuit) {
  // The desktop: grey under the menu, the first entry highlighted, the status bar.
  EXPECT_TRUE(WaitForColour(200, 40, {170, 170, 170}));
  EXPECT_TRUE(WaitForColour(10, 20, {0, 0, 0}));
  EXPECT_TRUE(std::filesystem::is_directory(DataFolder() / "veltix" / "C" / "VELTIX"));

  // Sitting at the desktop costs next to nothing. A spinning event loop would take a whole core;
  // the figure is recorded for the report.
  const long ticksBefore = CpuTicks(pid_);
  std::this_thread::sleep_for(3s);
  const double idlePercent = 100.0 * (CpuTicks(pid_) - ticksBefore) / (3.0 * sysconf(_SC_CLK_TCK));
  RecordProperty("IdleCpuPercent", std::to_string(idlePercent));
  std::printf("veltix-demo idle CPU: %.2f %% of one core\n", idlePercent);
  EXPECT_LT(idlePercent, 25.0);

  // Alt+O opens "Object-Demos": its first item's highlight bar reaches past its text to x 319.
  ASSERT_EQ(ui_test::Xdotool("key --delay 50 alt+o"), 0);
  EXPECT_TRUE(WaitForColour(200, 40, {0, 0, 0}));
  EXPECT_TRUE(WaitForColour(57, 50, {85, 85, 85}));  // the pull-down's left edge

  // Num Lock and Caps Lock show in the status bar, and go again.
  const bool numWasOn = InkIn(606, 634) > 0;
  const bool capsWasOn = InkIn(570, 598) > 0;
  ASSERT_EQ(ui_test::Xdotool("key --delay 50 Num_Lock Caps_Lock"), 0);
  EXPECT_TRUE(WaitForInk(606, 634, !numWasOn));
  EXPECT_TRUE(WaitForInk(570, 598, !capsWasOn));
  ASSERT_EQ(ui_test::Xdotool("key --delay 50 Num_Lock Caps_Lock"), 0);
  EXPECT_TRUE(WaitForInk(606, 634, numWasOn));
  EXPECT_TRUE(WaitForInk(570, 598, capsWasOn));

  // Esc closes the menu, Esc again asks whether to leave, Y says yes; the program ends normally.
  Type("Escape Escape");
  std::this_thread::sleep_for(300ms);
  Type("y");
  EXPECT_EQ(Exit(), 0);
}

// Files > Open File in the window: Enter on a directory name shows the error box over the file
// dialog, which stays when the box is closed; Esc closes the dialog.
TEST_F(DemoWindow, FileDialogReportsADirectoryNameAndStays) {
  const x11_probe::Colour titleBar{85, 85, 255}, errorTitle{170, 0, 0}, dialogFill{0, 170, 170};
  Type("alt+f Return");
  ASSERT_TRUE(WaitForColour(300, 64, titleBar)) << "the dialog at (60, 60)";
  Type("v e l t i x Return");
  EXPECT_TRUE(WaitForColour(420, 185, errorTitle)) << "the error box";
  Type("Return");
  EXPECT_TRUE(WaitForColour(420, 185, dialogFill)) << "the box is gone";
  EXPECT_TRUE(WaitForColour(300, 64, titleBar)) << "the dialog stays";
  Type("Escape");
  EXPECT_TRUE(WaitForColour(300, 64, {170, 170, 170})) << "the dialog is gone";
  Type("Escape Escape");
  std::this_thread::sleep_for(300ms);
  Type("y");
  EXPECT_EQ(Exit(), 0);
}

}  // namespace
}  // namespace demo_test
