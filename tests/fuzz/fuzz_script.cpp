// libFuzzer target: a headless script parsed.
#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::RunScriptInput(data, size);
  return 0;
}
