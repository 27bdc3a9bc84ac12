#pragma once
// The run time's pseudo-random numbers: a 32-bit linear congruential generator whose seed the
// program may set, so a test can replay the screen saver's "random" picture exactly.
#include <cstdint>

namespace rt {

// A number in 0..range-1; 0 when range is 0.
uint16_t Random(uint16_t range);
// A number in [0, 1).
double RandomReal();
// Seeds the generator from the time of day (the virtual clock under the headless backend).
void Randomize();
uint32_t RandSeed();
void SetRandSeed(uint32_t seed);

}  // namespace rt
