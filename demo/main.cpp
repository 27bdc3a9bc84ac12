// The demonstration program. It takes no arguments; the host layer reads its VELTIX_* settings.
#include "demo/demo_program.h"
#include "platform/display/host.h"

int main() {
  host::Start();
  return vx::RunDemoProgram();
}
