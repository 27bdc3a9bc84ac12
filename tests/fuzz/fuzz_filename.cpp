// libFuzzer target: a typed file name or pattern.
#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::RunFileNameInput(data, size);
  return 0;
}
