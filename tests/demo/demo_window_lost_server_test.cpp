// veltix-demo in a window on an X server of the test's own, which is then killed under it: the
// program must end at once with one clear line and status 1, not hang or spin on the dead
// connection.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/demo/demo_process.h"

extern char** environ;

namespace demo_test {
namespace {

using namespace std::chrono_literals;

// An Xvfb on a display number it picks itself; pid -1 when none can be started.
struct OwnXServer {
  pid_t pid = -1;
  std::string display;

  OwnXServer() {
    int numberPipe[2];
    if (::pipe(numberPipe) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, numberPipe[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("Xvfb"),
                    const_cast<char*>("-displayfd"),
                    const_cast<char*>("3"),
                    const_cast<char*>("-nolisten"),
                    const_cast<char*>("tcp"),
                    const_cast<char*>("-screen"),
                    const_cast<char*>("0"),
                    const_cast<char*>("800x600x24"),
                    nullptr};
    const bool started = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(numberPipe[1]);
    if (!started) pid = -1;
    std::string number;
    char c = 0;
    while (started && ::read(numberPipe[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(numberPipe[0]);
    if (number.empty()) Kill();
    display = ":" + number;
  }
  ~OwnXServer() { Kill(); }
  void Kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// The demo started with its standard error going to a file.
pid_t SpawnDemoLoggingTo(const std::filesystem::path& work,
                         const std::vector<std::string>& settings,
                         const std::filesystem::path& log) {
  const int saved = ::dup(STDERR_FILENO);
  const int file = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ::dup2(file, STDERR_FILENO);
  const pid_t pid = SpawnDemo(work, settings);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(file);
  return pid;
}

bool StillRunning(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == 0;
}

TEST(DemoWindowLostServer, KilledXServerEndsTheProgramWithStatusOneAndALine) {
  OwnXServer server;
  if (server.pid <= 0) GTEST_SKIP() << "no Xvfb to start";
  const std::filesystem::path work = FreshFolder("vx_demo_window_lost_server");
  const std::filesystem::path log = work / "stderr.txt";
  // The first entry of a name wins, so this display comes before the test's own.
  const pid_t pid = SpawnDemoLoggingTo(
      work, {"DISPLAY=" + server.display, "VELTIX_BACKEND=sdl", "VELTIX_SCALE=1"}, log);
  ASSERT_GT(pid, 0);
  // Long enough to open the window and sit at the desktop, waiting for input.
  std::this_thread::sleep_for(1500ms);
  ASSERT_TRUE(StillRunning(pid)) << "the program ended before its server went away";
  server.Kill();
  EXPECT_EQ(WaitForExit(pid, 3s), 1);
  std::ostringstream text;
  text << std::ifstream(log).rdbuf();
  EXPECT_NE(text.str().find("veltix: the connection to the X server was lost"), std::string::npos)
      << text.str();
}

}  // namespace
}  // namespace demo_test
