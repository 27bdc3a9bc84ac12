// vxdbf: reads and writes dBase tables from the command line, on the engine of the DBF library.
#include <cstdio>
#include <string>

#include "platform/rt/settings.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/tool_error.h"

int main(int argc, char** argv) {
  // A heap size the demo refuses must not pass here as the default without a word.
  int64_t heapBytes = 0;
  std::string problem;
  if (!rt::HeapSettingFromEnvironment(heapBytes, problem)) {
    std::fprintf(stderr, "vxdbf: %s\n", problem.c_str());
    return vxdbf::kUsage;
  }
  vxdbf::ReportRunErrorsOnStandardError();
  return vxdbf::RunVxdbf(argc, argv);
}
