// The demonstration program. It takes no arguments; the host layer reads its VELTIX_* settings.
#include "demo/demo_program.h"
#include "services/toolkit_program.h"

int main() {
  vx::ToolkitProgram program;
  return vx::RunDemoProgram();
}
