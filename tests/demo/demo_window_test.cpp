// The program as a person starts it: veltix-demo with its window under a real X server
// (scripts/test.sh runs the tests inside Xvfb), looked at and typed into from outside.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/display/x11_probe.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kScale = 2;

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

int RunXdotool(const std::string& arguments) {
  return std::system(("timeout 10 xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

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

class DemoWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "DISPLAY is not set; scripts/test.sh runs these tests inside Xvfb";
    std::string error;
    probe_ = x11_probe::Probe::Connect(error);
    ASSERT_TRUE(probe_) << error;
    data_ = std::filesystem::path(::testing::TempDir()) / "vx_demo_window";
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
    Spawn();
    ASSERT_GT(pid_, 0);
    window_ = FindWindow();
    ASSERT_NE(window_, 0ul) << "no window of veltix-demo appeared";
    probe_->Focus(window_);
    ASSERT_TRUE(WaitForColour(200, 5, {85, 85, 255})) << "the title bar is not shown";
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove_all(data_);
  }

  void Spawn() {
    // Under the sanitizers the window system's D-Bus library leaks a buffer of its own at exit;
    // everything else is still checked.
    const std::filesystem::path suppressions = data_ / "lsan.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    std::vector<std::string> env{"VELTIX_BACKEND=sdl", "VELTIX_SCALE=2", "XDG_DATA_HOME=" + data_.string(),
                                 "LSAN_OPTIONS=suppressions=" + suppressions.string()};
    for (char** e = environ; *e != nullptr; ++e) {
      std::string entry = *e;
      if (entry.rfind("VELTIX_", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0 &&
          entry.rfind("LSAN_OPTIONS=", 0) != 0) {
        env.push_back(entry);
      }
    }
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = std::string(VX_BINARY_DIR) + "/demo/veltix-demo";
    char* argv[] = {program.data(), nullptr};
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
  }

  unsigned long FindWindow() {
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline) {
      std::istringstream ids(CommandOutput("timeout 5 xdotool search --onlyvisible --pid " + std::to_string(pid_) +
                                           " 2>/dev/null"));
      unsigned long id = 0;
      if (ids >> id) return id;
      std::this_thread::sleep_for(50ms);
    }
    return 0;
  }

  // The colour shown for screen pixel (x, y) of the 640 x 480 picture.
  x11_probe::Colour At(int x, int y) {
    x11_probe::Colour c{0, 0, 0};
    probe_->WindowPixel(window_, x * kScale, y * kScale, c);
    return c;
  }
  bool WaitForColour(int x, int y, x11_probe::Colour want) {
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline) {
      const x11_probe::Colour c = At(x, y);
      if (c.r == want.r && c.g == want.g && c.b == want.b) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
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
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline) {
      if ((InkIn(x1, x2) > 0) == present) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  int WaitForExit() {
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(20ms);
    }
    return -2;
  }

  std::unique_ptr<x11_probe::Probe> probe_;
  std::filesystem::path data_;
  pid_t pid_ = -1;
  unsigned long window_ = 0;
};

// One run covers what a person checks: the desktop, the idle cost, Alt+O, the lock indicators,
// and leaving with Esc.
TEST_F(DemoWindow, DesktopAltOLockIndicatorsAndQuit) {
  // The desktop: grey under the menu, the first entry highlighted, the status bar.
  EXPECT_TRUE(WaitForColour(200, 40, {170, 170, 170}));
  EXPECT_TRUE(WaitForColour(10, 20, {0, 0, 0}));
  EXPECT_TRUE(std::filesystem::is_directory(data_ / "veltix" / "C" / "VELTIX"));

  // Sitting at the desktop costs next to nothing. A spinning event loop would take a whole core;
  // the figure is recorded for the report.
  const long ticksBefore = CpuTicks(pid_);
  std::this_thread::sleep_for(3s);
  const double idlePercent = 100.0 * (CpuTicks(pid_) - ticksBefore) / (3.0 * sysconf(_SC_CLK_TCK));
  RecordProperty("IdleCpuPercent", std::to_string(idlePercent));
  std::printf("veltix-demo idle CPU: %.2f %% of one core\n", idlePercent);
  EXPECT_LT(idlePercent, 25.0);

  // Alt+O opens "Object-Demos": its first item's highlight bar reaches past its text to x 319.
  ASSERT_EQ(RunXdotool("key --delay 50 alt+o"), 0);
  EXPECT_TRUE(WaitForColour(200, 40, {0, 0, 0}));
  EXPECT_TRUE(WaitForColour(57, 50, {85, 85, 85}));  // the pull-down's left edge

  // Num Lock and Caps Lock show in the status bar, and go again.
  const bool numWasOn = InkIn(606, 634) > 0;
  const bool capsWasOn = InkIn(570, 598) > 0;
  ASSERT_EQ(RunXdotool("key --delay 50 Num_Lock Caps_Lock"), 0);
  EXPECT_TRUE(WaitForInk(606, 634, !numWasOn));
  EXPECT_TRUE(WaitForInk(570, 598, !capsWasOn));
  ASSERT_EQ(RunXdotool("key --delay 50 Num_Lock Caps_Lock"), 0);
  EXPECT_TRUE(WaitForInk(606, 634, numWasOn));
  EXPECT_TRUE(WaitForInk(570, 598, capsWasOn));

  // Esc closes the menu, Esc again asks whether to leave, Y says yes; the program ends normally.
  ASSERT_EQ(RunXdotool("key --delay 100 Escape Escape"), 0);
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(RunXdotool("key --delay 100 y"), 0);
  EXPECT_EQ(WaitForExit(), 0);
}

}  // namespace
