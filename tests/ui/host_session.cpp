#include "tests/ui/host_session.h"

#include "platform/bios/bios.h"
#include "platform/display/host.h"
#include "platform/graph/graph.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/rt/rt.h"

namespace ui_test {

void ResetHostModules() {
  rt::ResetForTests();
  bios::ResetForTests();
  mouse::ResetMouseForTests();
  graph::ResetForTests();
}

int StartVgaGraphics() {
  graph::RegisterBGIdriver(graph::LinkedEgaVgaDriver());
  int driver = graph::VGA, mode = graph::VGAHi;
  graph::InitGraph(driver, mode, "");
  return driver;
}

void StopHost() {
  graph::CloseGraph();
  host::Stop();
  // The modules go back in the order opposite to the one they were started in.
  graph::ResetForTests();
  mouse::ResetMouseForTests();
  bios::ResetForTests();
  rt::ResetForTests();
}

}  // namespace ui_test
