// libFuzzer target: a key expression parsed and computed.
#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::RunKeyExpressionInput(data, size);
  return 0;
}
