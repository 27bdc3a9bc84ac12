// libFuzzer target: a memo file read and rewritten in either layout.
#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::RunMemoInput(data, size);
  return 0;
}
