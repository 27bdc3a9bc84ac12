#pragma once
// What InitGraph switches on and CloseGraph switches off: the window, or the headless screen, that
// shows the framebuffer. The display layer installs one at start-up; the graphics library only
// asks it to open and close, so it knows nothing of SDL or scripts.
#include <string>

namespace graph {

class Device {
 public:
  virtual ~Device() = default;
  // false when no screen can be shown (no display reachable, for example); InitGraph then fails.
  virtual bool Open(std::string& reason) = 0;
  virtual void Close() = 0;
};

// The device InitGraph opens; nullptr means none is installed and graphics cannot start.
void SetDevice(Device* device);
Device* CurrentDevice();

}  // namespace graph
