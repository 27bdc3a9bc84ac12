#include "platform/rt/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/rt/host_services.h"

namespace host {
namespace {

struct VirtualClock {
  bool active = false;
  int64_t elapsedMs = 0;  // monotonic count
  int64_t epochMs = 0;    // local time of day at elapsedMs == 0, as ms since 1900-01-01 local
};

VirtualClock& State() {
  static VirtualClock clock;
  return clock;
}

// Days since 1 March of year 0 for a proleptic Gregorian date.
int64_t DaysFromEpoch0(int year, int month, int day) {
  // Shift so the year starts in March; leap days then fall at the year's end.
  int y = year - (month <= 2 ? 1 : 0);
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t mp = (month + 9) % 12;
  int64_t doy = (153 * mp + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

const int64_t kDaysTo1900 = DaysFromEpoch0(1900, 1, 1);

// Days since 1 January 1900 (0).
int64_t DaysFrom1900(int year, int month, int day) {
  return DaysFromEpoch0(year, month, day) - kDaysTo1900;
}

void CivilFromDays(int64_t daysSince1900, int& year, int& month, int& day) {
  int64_t z = daysSince1900 + kDaysTo1900;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int64_t ToMs(const LocalDateTime& t) {
  int64_t days = DaysFrom1900(t.year, t.month, t.day);
  return ((days * 24 + t.hour) * 60 + t.minute) * 60000LL + t.second * 1000LL + t.millisecond;
}

LocalDateTime FromMs(int64_t ms) {
  LocalDateTime t;
  int64_t days = ms / 86400000LL;
  int64_t rest = ms % 86400000LL;
  CivilFromDays(days, t.year, t.month, t.day);
  t.dayOfWeek = DayOfWeek(t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600000);
  t.minute = static_cast<int>(rest / 60000 % 60);
  t.second = static_cast<int>(rest / 1000 % 60);
  t.millisecond = static_cast<int>(rest % 1000);
  return t;
}

// Tells the backend that the program looked at the time, so a window can present what was drawn
// while the program is timing something. The backend may read the clock itself; the guard keeps
// that from calling back into it.
void NotifyClockRead() {
  static bool inside = false;
  if (inside) return;
  inside = true;
  rt::Host().ClockRead();
  inside = false;
}

}  // namespace

int DayOfWeek(int year, int month, int day) {
  // 1 January 1900 was a Monday.
  int64_t d = DaysFrom1900(year, month, day);
  return static_cast<int>(((d + 1) % 7 + 7) % 7);
}

LocalDateTime Clock::Now() {
  NotifyClockRead();
  const VirtualClock& v = State();
  if (v.active) return FromMs(v.epochMs + v.elapsedMs);
  auto now = std::chrono::system_clock::now();
  std::time_t secs = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  LocalDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.dayOfWeek = local.tm_wday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  t.millisecond = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  return t;
}

int64_t Clock::MonotonicMs() {
  NotifyClockRead();
  const VirtualClock& v = State();
  if (v.active) return v.elapsedMs;
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Clock::Sleep(int64_t ms) {
  if (ms <= 0) return;
  if (State().active) {
    State().elapsedMs += ms;
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Clock::UseVirtual(const LocalDateTime& start) {
  VirtualClock& v = State();
  v.active = true;
  v.elapsedMs = 0;
  v.epochMs = ToMs(start);
}

void Clock::UseReal() { State().active = false; }

bool Clock::IsVirtual() { return State().active; }

void Clock::Advance(int64_t ms) {
  if (State().active && ms > 0) State().elapsedMs += ms;
}

void Clock::SetVirtualNow(const LocalDateTime& now) {
  VirtualClock& v = State();
  v.epochMs = ToMs(now) - v.elapsedMs;
}

}  // namespace host
