// libFuzzer target: a help file opened on a topic and every line of it read.
#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::RunHelpFileInput(data, size);
  return 0;
}
