// vxdbf: reads and writes dBase tables from the command line, on the engine of the DBF library.
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/tool_error.h"

int main(int argc, char** argv) {
  vxdbf::ReportRunErrorsOnStandardError();
  return vxdbf::RunVxdbf(argc, argv);
}
