/*
 * Lets window tests share an X server by taking a file lock per display, and runs xdotool through
 * the shell under time limits.
 */
#include "tests/ui/x_display.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace ui_test {

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

DisplayLock::DisplayLock() {
  // With the colon replaced, display :99 gives a name ending in tests_99.lock, so each display has
  // its own lock.
  std::string name = "/tmp/veltix-window-tests" + std::string(std::getenv("DISPLAY")) + ".lock";
  for (char& c : name) c = c == ':' ? '_' : c;
  // Close-on-exec keeps child programs from inheriting the descriptor, which would hold the lock
  // after this object has closed its copy.
  fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ >= 0) ::flock(fd_, LOCK_EX);
}

DisplayLock::~DisplayLock() {
  if (fd_ >= 0) ::close(fd_);
}

int Xdotool(const std::string& arguments) {
  return std::system(("timeout 10 xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

unsigned long WindowOfProcess(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::istringstream ids(CommandOutput("timeout 5 xdotool search --onlyvisible --pid " +
                                         std::to_string(pid) + " 2>/dev/null"));
    unsigned long id = 0;
    // Empty output means the window is not there yet, so the search is repeated after 50 ms.
    if (ids >> id) return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

}  // namespace ui_test
