// libFuzzer target: date, time and number texts.
#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::RunDateTimeInput(data, size);
  return 0;
}
