// libFuzzer target: the vxdbf commands on a table and memo file.
#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::RunToolInput(data, size);
  return 0;
}
