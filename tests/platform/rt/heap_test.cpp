/*
 * Exercises a heap with a fixed budget, where blocks are charged in steps of 8 bytes and must be
 * given back with the size they were taken with. MemAvail reports all the free bytes and MaxAvail
 * the largest free run, so the tests follow both as blocks come and go. Raw blocks, the owning
 * HeapBlock and the parsing of a heap size setting are covered, and the fatal cases run as death
 * tests because they end the process.
 */
#include "platform/rt/heap.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/rt/rt.h"
#include "platform/rt/settings.h"
#include "platform/rt/test_reset.h"

namespace {

class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ResetAllForTests();
    rt::SetHeapBudget(4096);
  }
  void TearDown() override { rt::ResetAllForTests(); }
};

TEST_F(HeapTest, Heap_BlocksAreChargedInMultiplesOfEight) {
  struct Case {
    std::size_t request;
    int64_t charged;
  };
  // Sizes round up to the next multiple of 8, so 9 costs 16 and 1001 costs 1008. A request for 0
  // bytes still yields a real block and costs 8.
  for (Case c :
       {Case{1, 8}, Case{8, 8}, Case{9, 16}, Case{0, 8}, Case{1000, 1000}, Case{1001, 1008}}) {
    SCOPED_TRACE(c.request);
    int64_t before = rt::MemAvail();
    void* block = rt::TryTakeHeapBlock(c.request);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(before - rt::MemAvail(), c.charged);
    rt::GiveBackHeapBlock(block, c.request);
    EXPECT_EQ(rt::MemAvail(), before);
  }
}

TEST_F(HeapTest, Heap_FreedHoleMakesMaxAvailSmallerThanMemAvailUntilNeighboursMerge) {
  void* a = rt::TakeHeapBlock(1000);
  void* b = rt::TakeHeapBlock(1000);
  void* c = rt::TakeHeapBlock(1000);
  rt::GiveBackHeapBlock(b, 1000);
  EXPECT_EQ(rt::MemAvail(), 4096 - 2000);
  // The three blocks end at 3000, leaving a tail of 1096. The hole left by b is 1000, so the two
  // free runs add up to 2096 but no single block of that size fits.
  EXPECT_EQ(rt::MaxAvail(), 4096 - 3000);  // the tail above c; the hole is smaller
  // First fit: a block that fits the hole goes there, not to the tail.
  void* d = rt::TakeHeapBlock(1000);
  // Had d been cut from the tail, only 96 bytes would remain there and the largest run would be
  // 1000 or less.
  EXPECT_EQ(rt::MaxAvail(), 4096 - 3000);
  rt::GiveBackHeapBlock(d, 1000);
  rt::GiveBackHeapBlock(c, 1000);  // hole and tail merge across c
  // Freeing c joins three neighbours: 1000 for the hole, 1000 for c and 1096 for the tail make
  // 3096.
  EXPECT_EQ(rt::MaxAvail(), 4096 - 1000);
  rt::GiveBackHeapBlock(a, 1000);
  EXPECT_EQ(rt::MaxAvail(), 4096);
  EXPECT_EQ(rt::MemAvail(), 4096);
}

TEST_F(HeapTest, Heap_RequestLargerThanAnyFreeBlockFailsWithoutCharging) {
  void* all = rt::TryTakeHeapBlock(4096);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(rt::MemAvail(), 0);
  EXPECT_EQ(rt::TryTakeHeapBlock(1), nullptr);
  rt::GiveBackHeapBlock(all, 4096);
  // The larger budget leaves room to spare, so the next refusal comes from the limit on one block
  // and not from a full heap.
  rt::SetHeapBudget(1 << 20);
  EXPECT_EQ(rt::TryTakeHeapBlock(rt::kMaxHeapBlock + 1), nullptr);
  EXPECT_EQ(rt::MemAvail(), 1 << 20);
  void* largest = rt::TryTakeHeapBlock(rt::kMaxHeapBlock);
  EXPECT_NE(largest, nullptr);
  rt::GiveBackHeapBlock(largest, rt::kMaxHeapBlock);
}

TEST_F(HeapTest, Heap_BlocksAreZeroedAndWritable) {
  auto* bytes = static_cast<uint8_t*>(rt::TakeHeapBlock(100));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(bytes[i], 0);
  bytes[99] = 0xAB;
  rt::GiveBackHeapBlock(bytes, 100);
}

TEST_F(HeapTest, HeapBlock_GivesItsChargeBackWhenDestroyedOrMoved) {
  {
    rt::HeapBlock block = rt::HeapBlock::Allocate(500);
    ASSERT_TRUE(block);
    EXPECT_EQ(rt::MemAvail(), 4096 - 504);
    // The move hands over the block and its charge. The total stays at 504, the rounded 500, and
    // is returned once, when the new owner goes out of scope.
    rt::HeapBlock moved = std::move(block);
    EXPECT_FALSE(block);
    EXPECT_EQ(moved.size(), 500u);
    EXPECT_EQ(rt::MemAvail(), 4096 - 504);
  }
  EXPECT_EQ(rt::MemAvail(), 4096);
  // Allocate answers a request that does not fit with an empty object, where TakeHeapBlock would
  // end the program.
  rt::HeapBlock tooBig = rt::HeapBlock::Allocate(5000);
  EXPECT_FALSE(tooBig);
  EXPECT_EQ(rt::MemAvail(), 4096);
}

TEST_F(HeapTest, HeapBlock_HeldAcrossBudgetResetIsReleasedSafely) {
  rt::HeapBlock block = rt::HeapBlock::Allocate(100);
  // The block was charged to the old budget. Its memory must stay usable, and releasing it must
  // not add 104 bytes to the new budget of 2048.
  rt::SetHeapBudget(2048);
  block.data()[0] = 1;
  block.Release();
  EXPECT_EQ(rt::MemAvail(), 2048);
}

using HeapDeathTest = HeapTest;

TEST_F(HeapDeathTest, Heap_TakingWithoutRoomIsRunTimeError203) {
  // The statement runs in a child process, so the exit with code 203 does not end the test run.
  EXPECT_EXIT(
      {
        dup2(2, 1);  // the error line goes to standard output; death tests see standard error
        rt::TakeHeapBlock(8192);
      },
      ::testing::ExitedWithCode(203), "Runtime error 203 at 0000:0000\\.");
}

TEST_F(HeapDeathTest, Heap_FreeingWithWrongSizeOrUnknownPointerIsRunTimeError204) {
  EXPECT_EXIT(
      {
        dup2(2, 1);
        void* block = rt::TakeHeapBlock(100);
        rt::GiveBackHeapBlock(block, 200);
      },
      ::testing::ExitedWithCode(204), "Runtime error 204");
  EXPECT_EXIT(
      {
        dup2(2, 1);
        int local = 0;
        rt::GiveBackHeapBlock(&local, sizeof local);
      },
      ::testing::ExitedWithCode(204), "Runtime error 204");
}

TEST(HeapSettings, ParseHeapSize_AcceptsBytesAndKilobytesOnly) {
  struct Case {
    const char* text;
    bool ok;
    int64_t bytes;
  };
  // K or k multiplies by 1024, so 400K is 409600. The smallest size accepted is 1024, and spaces,
  // signs, other letters and far too large numbers are refused.
  for (Case c : {Case{"409600", true, 409600}, Case{"400K", true, 409600}, Case{"64k", true, 65536},
                 Case{"1024", true, 1024}, Case{"1023", false, 0}, Case{"", false, 0},
                 Case{"K", false, 0}, Case{"-5", false, 0}, Case{"12x", false, 0},
                 Case{"400 K", false, 0}, Case{"99999999999999", false, 0}}) {
    SCOPED_TRACE(c.text);
    int64_t bytes = 0;
    EXPECT_EQ(rt::ParseHeapSize(c.text, bytes), c.ok);
    // After a refusal only the return value is checked, so the tests promise nothing about what
    // bytes then holds.
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes);
    }
  }
}

TEST(HeapSettings, DefaultBudgetHoldsADialogAWholeScreenCopyAndTheReserve) {
  // A planar image of the whole screen, in 64 KB strips, plus the 128 KB reserve and a dialog's
  // saved background must stay on the heap by default.
  const int64_t wholeScreen = 4 * 80 * 480 + 6 * 3;
  const int64_t reserve = 128 * 1024;
  const int64_t dialog = 4 * 50 * 300 + 6;
  // The three parts come to 153618 + 131072 + 60006 = 344696 bytes, and a default budget at or
  // below that fails here.
  EXPECT_GT(rt::kDefaultHeapBudget, wholeScreen + reserve + dialog);
}

}  // namespace
