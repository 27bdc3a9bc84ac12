/*
 * Runs the keyboard, sound, delay and text mode calls against a fake host that supplies queued key
 * words and records what it is told. The fixture installs that host after the global reset and
 * removes it before the next one. Delays are measured on a virtual clock, so they take no real
 * time.
 */
#include "platform/rt/crt.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/rt/clock.h"
#include "platform/rt/rt.h"
#include "platform/rt/test_reset.h"

namespace {

// Stands in for the display layer: a queue of key words and a record of tones and modes.
class FakeHost : public rt::HostServices {
 public:
  bool KeyWaiting() override { return !keys.empty(); }
  uint16_t ReadKeyWord() override {
    // The queue must not be empty here, so a caller has to see KeyWaiting return true first.
    uint16_t word = keys.front();
    keys.pop_front();
    return word;
  }
  void StartTone(int hz) override { tones.push_back(hz); }
  // A stop is recorded as 0 in the same list as the tones, which keeps starts and stops in order.
  void StopTone() override { tones.push_back(0); }
  void SetTextMode(int mode) override { modes.push_back(mode); }

  std::deque<uint16_t> keys;
  std::vector<int> tones;
  std::vector<int> modes;
};

class CrtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ResetAllForTests();
    rt::SetHostServices(&host_);
  }
  void TearDown() override {
    rt::SetHostServices(nullptr);
    // A test may have switched to the virtual clock, which is global and would carry over into
    // later tests.
    host::Clock::UseReal();
    rt::ResetAllForTests();
  }
  FakeHost host_;
};

TEST_F(CrtTest, ReadKey_GivesExtendedKeysAsZeroThenScanCode) {
  // The low byte is the character and the high byte the scan code. 0x1E61 gives 'a' in one read,
  // while 0x3B00 gives 0 and then 0x3B in a second.
  host_.keys = {0x1E61, 0x3B00, 0x011B, 0x4BE0};
  EXPECT_EQ(rt::ReadKey(), 'a');
  EXPECT_EQ(rt::ReadKey(), 0);
  EXPECT_TRUE(rt::KeyPressed());  // the scan code half is still waiting
  EXPECT_EQ(rt::ReadKey(), 0x3B);
  EXPECT_EQ(rt::ReadKey(), 27);
  EXPECT_EQ(rt::ReadKey(), 0xE0);  // a low byte other than 0 is a character, even 0xE0
  EXPECT_FALSE(rt::KeyPressed());
}

TEST_F(CrtTest, Sound_ZeroOrNegativeStopsTheTone) {
  rt::Sound(2000);
  rt::NoSound();
  rt::Sound(0);
  rt::Sound(-3);
  // One start and three stops: Sound with 0 or -3 reaches the host as StopTone, not as a tone of
  // that pitch.
  EXPECT_EQ(host_.tones, (std::vector<int>{2000, 0, 0, 0}));
}

TEST_F(CrtTest, Delay_AdvancesTheVirtualClockExactly) {
  host::Clock::UseVirtual(host::LocalDateTime{});
  int64_t start = host::Clock::MonotonicMs();
  rt::Delay(150);
  rt::Delay(0);
  // A negative delay counts as none; it must not turn the clock back from 150.
  rt::Delay(-20);
  EXPECT_EQ(host::Clock::MonotonicMs() - start, 150);
}

TEST_F(CrtTest, TextMode_IsPassedToTheHostAndRemembered) {
  rt::TextMode(rt::kCo80 + rt::kFont8x8);
  EXPECT_EQ(host_.modes, std::vector<int>{rt::kCo80 + rt::kFont8x8});
  EXPECT_EQ(rt::LastMode(), rt::kCo80 + rt::kFont8x8);
}

TEST(CrtWithoutHost, KeyPressedIsFalseWhenNoKeyboardIsInstalled) {
  rt::ResetForTests();
  EXPECT_FALSE(rt::KeyPressed());
}

}  // namespace
