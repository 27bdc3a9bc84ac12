#include "base/timing.h"

#include <algorithm>
#include <climits>

#include "platform/dos/dos.h"
#include "platform/rt/crt.h"

namespace vx {

int32_t TimeOfDayMs() {
  dos::Time t = dos::GetTime();
  return ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.hundredths * 10;
}

int32_t ElapsedMs(int32_t from, int32_t to) {
  int32_t d = to - from;
  return d < 0 ? d + kMsPerDay : d;
}

void DelayMs(uint32_t ms) {
  // Summed look by look, so that each span stays below a day and midnight is only ever crossed
  // inside one span.
  uint64_t waited = 0;
  int32_t last = TimeOfDayMs();
  while (waited < ms) {
    uint64_t remaining = ms - waited;
    rt::Delay(static_cast<int>(std::min<uint64_t>(remaining, kMsPerDay / 2)));
    int32_t now = TimeOfDayMs();
    waited += static_cast<uint64_t>(ElapsedMs(last, now));
    last = now;
  }
}

}  // namespace vx
