// libFuzzer target: an index file opened, walked, searched and changed the way a program uses it.
#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::RunIndexInput(data, size);
  return 0;
}
