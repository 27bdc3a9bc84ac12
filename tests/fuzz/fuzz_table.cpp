// libFuzzer target: a table file opened and read the way a program reads it.
#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::RunTableInput(data, size);
  return 0;
}
