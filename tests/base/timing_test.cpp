/*
 * Checks the millisecond time of day, the difference between two such times, and the delay. The
 * time of day restarts at 0 every midnight, so the tests concentrate on spans that cross it. The
 * virtual clock makes waits of many hours testable.
 */
#include "base/timing.h"

#include <gtest/gtest.h>

#include "platform/rt/clock.h"

namespace {

host::LocalDateTime At(int hour, int minute, int second, int ms) {
  host::LocalDateTime t;
  t.year = 1995;
  t.month = 12;
  t.day = 21;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.millisecond = ms;
  return t;
}

class TimingTest : public ::testing::Test {
 protected:
  void TearDown() override { host::Clock::UseReal(); }
};

TEST_F(TimingTest, TimeOfDayCountsHundredthsAsTenMilliseconds) {
  host::Clock::UseVirtual(At(13, 5, 9, 127));
  // 127 ms count as 12 hundredths, so 120 remain; in the same way the last moment of the day reads
  // as 10 ms short of a full day.
  EXPECT_EQ(vx::TimeOfDayMs(), ((13 * 60 + 5) * 60 + 9) * 1000 + 120);
  host::Clock::UseVirtual(At(0, 0, 0, 0));
  EXPECT_EQ(vx::TimeOfDayMs(), 0);
  host::Clock::UseVirtual(At(23, 59, 59, 999));
  EXPECT_EQ(vx::TimeOfDayMs(), vx::kMsPerDay - 10);
}

TEST_F(TimingTest, ElapsedWrapsAtMidnight) {
  EXPECT_EQ(vx::ElapsedMs(1000, 1500), 500);
  // 100 ms are left before midnight and 400 follow it; a plain subtraction would be negative.
  EXPECT_EQ(vx::ElapsedMs(vx::kMsPerDay - 100, 400), 500);
  EXPECT_EQ(vx::ElapsedMs(700, 700), 0);
}

TEST_F(TimingTest, DelayEndsOnTimeAcrossMidnightAndOverLongSpans) {
  struct Case {
    host::LocalDateTime start;
    uint32_t ms;
  } cases[] = {
      {At(23, 59, 59, 900), 500},  // the time of day restarts at 0 half-way
      {At(12, 0, 0, 0), 150},
      {At(23, 0, 0, 0), 90'000'000},  // more than a day, midnight crossed twice
      {At(8, 0, 0, 0), 0},
  };
  for (const Case& c : cases) {
    host::Clock::UseVirtual(c.start);
    // The wait is measured on the monotonic count, because the time of day falls back at midnight.
    // The longest case, 25 hours from 23:00, ends on the second midnight.
    int64_t before = host::Clock::MonotonicMs();
    vx::DelayMs(c.ms);
    int64_t waited = host::Clock::MonotonicMs() - before;
    EXPECT_GE(waited, c.ms) << c.ms;
    EXPECT_LT(waited, static_cast<int64_t>(c.ms) + 20) << c.ms;  // within one clock step
  }
}

}  // namespace
