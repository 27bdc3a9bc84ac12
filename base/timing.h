#pragma once
// The time of day in milliseconds, which every timer of the toolkit compares against (double
// clicks, button flashes, scroll repeat, pop-up lifetimes), and the wait built on it.
#include <cstdint>

namespace vx {

inline constexpr int32_t kMsPerDay = 86'400'000;

// Milliseconds since midnight from the DOS clock, in steps of 10 (DOS counts hundredths).
int32_t TimeOfDayMs();

// Milliseconds from an earlier time of day to a later one, across midnight when the later one is
// smaller. Only meaningful for spans below a day.
int32_t ElapsedMs(int32_t from, int32_t to);

// Waits until at least ms milliseconds of the time of day have passed. The wait survives
// midnight (the time of day starting again at 0) and spans of more than a day; the host's clock
// is given up between the looks at the time, so a virtual clock moves and a real one is not spun.
void DelayMs(uint32_t ms);

}  // namespace vx
