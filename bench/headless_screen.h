#pragma once
// The headless screen with graphics on and the mouse module started, as the program has them,
// for benchmarks that draw.
#include <string>

#include "gfx/graphics.h"
#include "gfx/mouse.h"
#include "platform/display/host.h"

namespace bench {

class HeadlessScreen {
 public:
  HeadlessScreen() {
    host::Settings settings;
    settings.backend = "headless";
    std::string error;
    host::TryStart(settings, error);
    vx::MouseUnitInit();
    vx::OpenGraphics();
    vx::InitMouse();
  }
  ~HeadlessScreen() {
    vx::CloseGraphics();
    vx::ResetMouseModuleForTests();
    host::Stop();
  }
  HeadlessScreen(const HeadlessScreen&) = delete;
  HeadlessScreen& operator=(const HeadlessScreen&) = delete;
};

}  // namespace bench
