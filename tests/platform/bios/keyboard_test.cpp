/*
 * Presses and releases keys through the BIOS keyboard calls, then checks the shift flags, the key
 * buffer and the calls made to the host. Flags, held keys and buffer are shared by the whole
 * process, so the fixture resets them before each test and then installs a host that counts its
 * calls. Within a test the state builds up from step to step, so most expectations depend on the
 * presses before them.
 */
#include "platform/bios/keyboard.h"

#include <gtest/gtest.h>

#include "platform/bios/bios.h"
#include "platform/rt/host_services.h"
#include "platform/rt/test_reset.h"

namespace {

using bios::Key;

class CountingHost : public rt::HostServices {
 public:
  // Polling delivers no input here, so keys reach the buffer only through the test's own calls.
  void PollInput() override { ++polls; }
  void IdleAfterEmptyPoll() override { ++idles; }
  void Bell() override { ++bells; }
  int polls = 0, idles = 0, bells = 0;
};

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ResetAllForTests();
    rt::SetHostServices(&host_);
  }
  // The host is a member of the fixture and dies with it, so the pointer must be withdrawn before
  // then.
  void TearDown() override { rt::SetHostServices(nullptr); }

  // The release matters: a second KeyDown without it counts as the key still being held and would
  // not toggle anything.
  void Tap(Key key, uint8_t ch = 0) {
    bios::KeyDown(key, ch);
    bios::KeyUp(key);
  }
  CountingHost host_;
};

TEST_F(KeyboardTest, InsertBit_TogglesOnEveryInsPressButNotOnRepeatOrCtrlIns) {
  EXPECT_FALSE(bios::ShiftFlags() & bios::kInsert);
  Tap(Key::Insert);
  EXPECT_TRUE(bios::ShiftFlags() & bios::kInsert);
  Tap(Key::Insert);
  EXPECT_FALSE(bios::ShiftFlags() & bios::kInsert);

  // Two taps have left the bit clear. This press sets it, and the repeats must not flip it again.
  bios::KeyDown(Key::Insert, 0);
  bios::KeyDown(Key::Insert, 0, true);  // held: typematic repeat
  bios::KeyDown(Key::Insert, 0, true);
  bios::KeyUp(Key::Insert);
  EXPECT_TRUE(bios::ShiftFlags() & bios::kInsert);
  EXPECT_EQ(bios::BufferedKeyCount(), 3);  // three presses stored, the repeats not

  // Ctrl+Ins is a different key word, so the bit stays set as the held press left it.
  bios::KeyDown(Key::LeftCtrl, 0);
  Tap(Key::Insert);
  bios::KeyUp(Key::LeftCtrl);
  EXPECT_TRUE(bios::ShiftFlags() & bios::kInsert);

  bios::KeyDown(Key::LeftShift, 0);
  Tap(Key::Kp0);  // Shift makes the keypad type 0: not an Ins press
  bios::KeyUp(Key::LeftShift);
  EXPECT_TRUE(bios::ShiftFlags() & bios::kInsert);
  Tap(Key::Kp0);  // the keypad Ins with Num Lock off is Ins
  EXPECT_FALSE(bios::ShiftFlags() & bios::kInsert);
}

TEST_F(KeyboardTest, InsertBit_WrittenByTheProgramIsKeptAndToggledFromThere) {
  // This write replaces the flags directly. The later Ins press flips the written bit from set to
  // clear and leaves Num Lock alone, so the keyboard code must not work from a private copy of the
  // Insert state.
  bios::SetShiftFlags(bios::kInsert | bios::kNumLock);
  Tap(Key::A, 'a');
  EXPECT_EQ(bios::ShiftFlags(), bios::kInsert | bios::kNumLock);
  Tap(Key::Insert);
  EXPECT_EQ(bios::ShiftFlags(), bios::kNumLock);
}

TEST_F(KeyboardTest, Buffer_HoldsFifteenKeysAndDropsTheSixteenthWithABell) {
  for (int i = 0; i < 16; ++i) Tap(Key::A, 'a');
  EXPECT_EQ(bios::BufferedKeyCount(), 15);
  EXPECT_EQ(bios::DroppedKeyCount(), 1);
  EXPECT_EQ(host_.bells, 1);
  bios::ReadKeyWord();
  // One read has left 14 words, so this push fills the buffer to 15 again and the next is refused.
  // The reads then give the 14 older words before the pushed one.
  EXPECT_TRUE(bios::PushKeyWord(0x2D00));
  EXPECT_FALSE(bios::PushKeyWord(0x2D00));
  for (int i = 0; i < 14; ++i) EXPECT_EQ(bios::ReadKeyWord(), 0x1E61);
  EXPECT_EQ(bios::ReadKeyWord(), 0x2D00);  // first in, first out across the ring's wrap
  EXPECT_EQ(bios::BufferedKeyCount(), 0);
}

TEST_F(KeyboardTest, ShiftFlags_FollowHeldModifiersAndEitherCtrlOrAlt) {
  struct Step {
    Key key;
    bool down;
    uint8_t flags;
  };
  // Each row gives the flags after all rows up to it, so the order matters. Modifiers clear on
  // release, while lock keys toggle on the press and keep their state when released.
  const Step steps[] = {
      {Key::LeftShift, true, bios::kLeftShift},
      {Key::RightShift, true, bios::kLeftShift | bios::kRightShift},
      {Key::LeftShift, false, bios::kRightShift},
      {Key::RightShift, false, 0},
      {Key::LeftCtrl, true, bios::kCtrl},
      {Key::RightCtrl, true, bios::kCtrl},
      {Key::LeftCtrl, false, bios::kCtrl},  // right Ctrl still held
      {Key::RightCtrl, false, 0},
      {Key::RightAlt, true, bios::kAlt},
      {Key::RightAlt, false, 0},
      {Key::ScrollLock, true, bios::kScrollLock},
      {Key::ScrollLock, false, bios::kScrollLock},
      {Key::NumLock, true, bios::kScrollLock | bios::kNumLock},
      {Key::NumLock, false, bios::kScrollLock | bios::kNumLock},
  };
  for (const Step& step : steps) {
    if (step.down) {
      bios::KeyDown(step.key, 0);
    } else {
      bios::KeyUp(step.key);
    }
    EXPECT_EQ(bios::ShiftFlags(), step.flags) << static_cast<int>(step.key) << " " << step.down;
  }
  EXPECT_EQ(bios::BufferedKeyCount(), 0);  // shift and lock keys store no word
}

TEST_F(KeyboardTest, LockStates_FollowTheHostAndIgnoreHeldRepeats) {
  // The arguments are Num, Caps and Scroll Lock in that order, and each call sets all three.
  bios::SetLockStates(true, true, false);
  EXPECT_EQ(bios::ShiftFlags(), bios::kNumLock | bios::kCapsLock);
  // Caps Lock starts on, and only this first press toggles it, leaving Num Lock alone. If the two
  // calls after it counted too, three toggles would give the same result, but one of them alone
  // would turn it back on.
  bios::KeyDown(Key::CapsLock, 0);
  bios::KeyDown(Key::CapsLock, 0, true);
  bios::KeyDown(Key::CapsLock, 0);  // no release in between: still held
  EXPECT_EQ(bios::ShiftFlags(), bios::kNumLock);
  bios::SetLockStates(false, false, true);
  EXPECT_EQ(bios::ShiftFlags(), bios::kScrollLock);
}

TEST_F(KeyboardTest, ReleaseAllKeys_DropsModifiersButKeepsLocksInsertAndBuffer) {
  bios::SetShiftFlags(bios::kInsert | bios::kCapsLock);
  bios::KeyDown(Key::LeftShift, 0);
  bios::KeyDown(Key::LeftAlt, 0);
  Tap(Key::A, 'A');
  // Both modifiers are still down here. Dropping them must not remove the word that A has already
  // stored.
  bios::ReleaseAllKeys();
  EXPECT_EQ(bios::ShiftFlags(), bios::kInsert | bios::kCapsLock);
  EXPECT_EQ(bios::BufferedKeyCount(), 1);
}

// Each KeyWaiting call polls once, even with a key already buffered, but idles only if the buffer
// is still empty afterwards. Peeking leaves the word in place; GetKeyEvent removes it, so its
// second call finds nothing.
TEST_F(KeyboardTest, KeyWaiting_PollsTheHostAndIdlesOnlyWhenNothingCame) {
  EXPECT_FALSE(bios::KeyWaiting());
  EXPECT_EQ(host_.polls, 1);
  EXPECT_EQ(host_.idles, 1);
  Tap(Key::A, 'a');
  EXPECT_TRUE(bios::KeyWaiting());
  EXPECT_EQ(host_.polls, 2);
  EXPECT_EQ(host_.idles, 1);
  EXPECT_EQ(bios::PeekKeyWord(), 0x1E61);
  EXPECT_EQ(bios::BufferedKeyCount(), 1);
  uint16_t code = 0;
  EXPECT_TRUE(bios::GetKeyEvent(code));
  EXPECT_EQ(code, 0x1E61);
  EXPECT_FALSE(bios::GetKeyEvent(code));
}

}  // namespace
