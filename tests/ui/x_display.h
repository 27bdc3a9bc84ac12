#pragma once
// What the window tests need of the X server they run under (scripts/test.sh starts Xvfb): whether
// there is one, one test at a time on it, and xdotool to type and to find windows as a person
// would.
#include <sys/types.h>

#include <string>

namespace ui_test {

inline constexpr const char* kNoDisplayReason =
    "DISPLAY is not set; scripts/test.sh runs these tests inside Xvfb";

// Whether DISPLAY names an X server.
bool HaveDisplay();

// The pointer, the focus and the screen are shared by every window on the display, and CTest runs
// test programs in parallel: one window test at a time per display, across processes. Needs
// DISPLAY.
class DisplayLock {
 public:
  DisplayLock();
  ~DisplayLock();
  DisplayLock(const DisplayLock&) = delete;
  DisplayLock& operator=(const DisplayLock&) = delete;

 private:
  int fd_ = -1;
};

// xdotool with the arguments, cut off after 10 s; its exit status.
int Xdotool(const std::string& arguments);
// What a shell command writes to standard output.
std::string CommandOutput(const std::string& command);
// The first visible window of the process, waited for up to 10 s; 0 when none appeared.
unsigned long WindowOfProcess(pid_t pid);

}  // namespace ui_test
