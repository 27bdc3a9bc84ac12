/*
 * Checks the random numbers: the sequence follows from the seed, values stay below the limit, and
 * Randomize takes its seed from the clock. The seed is global, so a test that depends on it sets
 * it first.
 */
#include "platform/rt/random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/rt/clock.h"

namespace {

TEST(Random, SameSeedGivesSameSequence) {
  rt::SetRandSeed(12345);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(rt::Random(640));
  rt::SetRandSeed(12345);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(rt::Random(640), first[i]);
}

TEST(Random, StaysInRangeAndReachesEveryValue) {
  rt::SetRandSeed(1);
  std::array<int, 16> seen{};
  for (int i = 0; i < 2000; ++i) {
    uint16_t r = rt::Random(16);
    ASSERT_LT(r, 16);
    ++seen[r];
  }
  // 2000 draws over 16 values average 125; the bound of 60 leaves wide room, and the fixed seed
  // makes the result repeatable.
  for (int count : seen) EXPECT_GT(count, 60);  // about 125 each
  EXPECT_EQ(rt::Random(0), 0);
  EXPECT_EQ(rt::Random(1), 0);
  for (int i = 0; i < 100; ++i) {
    double x = rt::RandomReal();
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 1.0);
  }
}

TEST(Random, RandomizeSeedsFromTheTimeOfDay) {
  host::LocalDateTime morning;
  morning.hour = 9;
  host::Clock::UseVirtual(morning);
  rt::Randomize();
  uint32_t atNine = rt::RandSeed();
  // One second later the seed must already differ.
  host::Clock::Advance(1000);
  rt::Randomize();
  EXPECT_NE(rt::RandSeed(), atNine);
  host::Clock::UseReal();
}

}  // namespace
