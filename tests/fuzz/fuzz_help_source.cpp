// libFuzzer target: a help source split, surveyed and compiled, its topics looked up again.
#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::RunHelpSourceInput(data, size);
  return 0;
}
