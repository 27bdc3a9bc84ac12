#pragma once
// Looks at a window from outside, through the X server, the way a user's eyes would: the window's
// pixels on the screen, the input focus, and the close request a window manager sends. libX11 is
// loaded at run time so the test program needs no link dependency on it.
#include <cstdint>
#include <memory>
#include <string>

namespace x11_probe {

struct Colour {
  uint8_t r, g, b;
};

class Probe {
 public:
  // nullptr with a reason when libX11 or the display is not available.
  static std::unique_ptr<Probe> Connect(std::string& error);
  virtual ~Probe() = default;

  // The colour shown at (x, y) of the window; false when that point is not on the screen.
  virtual bool WindowPixel(unsigned long window, int x, int y, Colour& colour) = 0;
  virtual bool WindowSize(unsigned long window, int& width, int& height) = 0;
  // The root window: its pixels are the screen's.
  virtual unsigned long Root() = 0;
  virtual void Focus(unsigned long window) = 0;
  // What a window manager sends when the user clicks the close button.
  virtual void RequestClose(unsigned long window) = 0;
};

}  // namespace x11_probe
