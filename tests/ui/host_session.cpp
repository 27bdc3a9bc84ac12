/*
 * Brings the host modules and VGA graphics up and down around a test; on the way down graphics
 * closes first and the reset comes last.
 */
#include "tests/ui/host_session.h"

#include "platform/bios/bios.h"
#include "platform/display/host.h"
#include "platform/graph/graph.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/rt/test_reset.h"

namespace ui_test {

void ResetHostModules() { rt::ResetAllForTests(); }

int StartVgaGraphics() {
  graph::RegisterBGIdriver(graph::LinkedEgaVgaDriver());
  int driver = graph::VGA, mode = graph::VGAHi;
  graph::InitGraph(driver, mode, "");
  return driver;
}

void StopHost() {
  graph::CloseGraph();
  host::Stop();
  rt::ResetAllForTests();
}

}  // namespace ui_test
