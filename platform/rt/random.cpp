#include "platform/rt/random.h"

#include "platform/rt/clock.h"
#include "platform/rt/test_reset.h"

namespace rt {
namespace {

uint32_t g_seed = 0;

uint32_t NextSeed() {
  g_seed = g_seed * 134775813u + 1u;
  return g_seed;
}

}  // namespace

uint16_t Random(uint16_t range) {
  uint64_t next = NextSeed();
  return static_cast<uint16_t>((next * range) >> 32);
}

double RandomReal() { return static_cast<double>(NextSeed()) / 4294967296.0; }

void Randomize() {
  host::LocalDateTime now = host::Clock::Now();
  // The DOS clock's time of day in hundredths would do; milliseconds vary more between runs.
  g_seed = static_cast<uint32_t>(((now.hour * 60 + now.minute) * 60 + now.second) * 1000 +
                                 now.millisecond) ^
           static_cast<uint32_t>(host::Clock::MonotonicMs());
}

uint32_t RandSeed() { return g_seed; }

void SetRandSeed(uint32_t seed) { g_seed = seed; }

const rt::TestReset kTestReset(rt::kRunTimeLevel, [] { SetRandSeed(0); });

}  // namespace rt
