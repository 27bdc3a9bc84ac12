/*
 * Checks byte-range locks and sharing modes, both between handles of one process and between
 * processes. Tests open the same small table several times, take a lock or a sharing mode on one
 * handle, and look at the code a second handle or a forked child gets back. A child opens the file
 * for itself and reports its DOS code as its exit status. How long a refused call keeps trying
 * depends on the retry count and delay, which some tests set before they provoke a conflict.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/rt/clock.h"
#include "tests/platform/dos/dos_fixture.h"

namespace dos_test {
namespace {

using namespace dos;

// Lies far past the end of the 100-byte table, so regions from here on cover no data. Adding
// kLockBase - 1 still fits in 32 bits.
constexpr uint32_t kLockBase = 0x40000000;

class DosLock : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    // The file is closed again at once, so tests start with no open handle whose sharing mode or
    // locks could get in the way.
    Close(CreateWith("TABLE.DBF", std::string(100, 'r')));
  }

  Handle OpenTable(uint8_t mode = omReadWrite | omDenyNone) {
    Handle handle = 0;
    EXPECT_EQ(Open("TABLE.DBF", mode, handle), kOk);
    return handle;
  }

  // Result of one lock attempt made by another process with a handle of its own.
  static int LockInOtherProcess(uint32_t offset, uint32_t length) {
    // The result travels as an exit status, which holds 8 bits, so codes passed this way must stay
    // below 256. The value 99 marks a failed open and keeps it apart from a refused lock.
    return RunInChild([=] {
      Handle handle = 0;
      if (Open("TABLE.DBF", omReadWrite | omDenyNone, handle) != kOk) return 99;
      return static_cast<int>(LockRegion(handle, offset, length));
    });
  }
};

TEST_F(DosLock, RegionsFarBeyondTheEndOfASmallFileLock) {
  Handle handle = OpenTable();
  EXPECT_EQ(LockRegion(handle, kLockBase + 32 + 5 * 20, 20), kOk);
  // The wide region runs from 0x40000000 to 0x7FFFFFFE and so takes in the 20 bytes held at
  // kLockBase + 132. The conflict arises although both calls use the same handle.
  EXPECT_EQ(LockRegion(handle, kLockBase, kLockBase - 1), kLockViolation) << "overlaps a held lock";
  EXPECT_EQ(UnlockRegion(handle, kLockBase + 32 + 5 * 20, 20), kOk);
  EXPECT_EQ(LockRegion(handle, kLockBase, kLockBase - 1), kOk);
  // Offset plus length is 0x1FFFFFEFF, more than 32 bits hold. Cut to 32 bits, the end would be
  // 0xFFFFFEFF, below the start, so range arithmetic needs a wider type.
  EXPECT_EQ(LockRegion(handle, 0xFFFFFF00, 0xFFFFFFFF), kOk) << "the largest region DOS can name";
  uint32_t size = 0;
  EXPECT_EQ(FileSize(handle, size), kOk);
  // Locking beyond the end must not make the file grow.
  EXPECT_EQ(size, 100u);
}

// The rows run in order and build on each other, so they cannot be moved freely. With bytes 1000
// to 1009 held, a lock at 990 of length 11 reaches byte 1000 and is refused, while length 10 ends
// at 999 and is granted. An unlock has to name the exact region and come through the handle that
// locked it or a duplicate of that handle.
TEST_F(DosLock, OverlapAndUnlockRulesTable) {
  Handle first = OpenTable();
  Handle second = OpenTable();
  Handle duplicate = 0;
  ASSERT_EQ(Duplicate(first, duplicate), kOk);
  ASSERT_EQ(LockRegion(first, 1000, 10), kOk);
  struct Case {
    const char* what;
    uint16_t (*call)(Handle, uint32_t, uint32_t);
    Handle handle;
    uint32_t offset, length;
    uint16_t expected;
  } cases[] = {
      {"same handle, overlapping", LockRegion, first, 1005, 10, kLockViolation},
      {"same handle, same region", LockRegion, first, 1000, 10, kLockViolation},
      {"duplicate shares the locks", LockRegion, duplicate, 1009, 1, kLockViolation},
      {"other handle, overlapping", LockRegion, second, 990, 11, kLockViolation},
      {"other handle, adjacent", LockRegion, second, 990, 10, kOk},
      {"same handle, adjacent", LockRegion, first, 1010, 10, kOk},
      {"unlock a part", UnlockRegion, first, 1000, 5, kLockViolation},
      {"unlock another handle's region", UnlockRegion, first, 990, 10, kLockViolation},
      {"unlock never locked", UnlockRegion, first, 5000, 1, kLockViolation},
      {"unlock through the duplicate", UnlockRegion, duplicate, 1000, 10, kOk},
      {"unlock twice", UnlockRegion, first, 1000, 10, kLockViolation},
      {"region free again", LockRegion, second, 1000, 10, kOk},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(c.handle, c.offset, c.length), c.expected) << c.what;
  }
}

TEST_F(DosLock, ClosingTheLastHandleReleasesItsLocks) {
  Handle first = OpenTable();
  Handle second = OpenTable();
  ASSERT_EQ(LockRegion(first, kLockBase, 8), kOk);
  EXPECT_EQ(LockRegion(second, kLockBase, 8), kLockViolation);
  Close(first);
  EXPECT_EQ(LockRegion(second, kLockBase, 8), kOk);
}

TEST_F(DosLock, EveryConflictIsRetriedWithTheConfiguredDelay) {
  // On the virtual clock the wait can be compared exactly, to the millisecond.
  host::Clock::UseVirtual(host::LocalDateTime{});
  Handle first = OpenTable();
  Handle second = OpenTable();
  ASSERT_EQ(LockRegion(first, 0, 8), kOk);
  struct Case {
    uint16_t retries, delay;
    // Expected wait is retries times delay: 5 times 7 gives 35. In the third row the count stays
    // at 5 from the row before, so a delay of 2 gives 10; this row depends on its place in the
    // table.
    int64_t waitedMs;
  } cases[] = {{3, 1, 3}, {5, 7, 35}, {0, 2, 10}, {1, 0, 0}};  // 0 retries keeps the count
  for (const Case& c : cases) {
    SetSharingRetry(c.retries, c.delay);
    int64_t before = host::Clock::MonotonicMs();
    EXPECT_EQ(LockRegion(second, 4, 1), kLockViolation);
    EXPECT_EQ(host::Clock::MonotonicMs() - before, c.waitedMs) << c.retries << "/" << c.delay;
  }
  // The clock is shared by the whole process, so it has to go back to real time before other tests
  // run.
  host::Clock::UseReal();
}

// On the real clock a waiter blocks in the host's call: a region let go within the retry time is
// granted, and one held past it is refused once that time is up, in parent and forked child alike.
TEST_F(DosLock, AWaiterGetsARegionLetGoWithinTheRetryTime) {
  Handle holder = OpenTable();
  Handle waiter = OpenTable();
  SetSharingRetry(4, 5);  // 20 ms
  ASSERT_EQ(LockRegion(holder, kLockBase, 8), kOk);
  EXPECT_EQ(LockRegion(waiter, kLockBase, 8), kLockViolation);
  EXPECT_EQ(LockInOtherProcess(kLockBase, 8), kLockViolation);
  SetSharingRetry(100, 20);  // 2 s, far more than the holder keeps it
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    UnlockRegion(holder, kLockBase, 8);
  });
  EXPECT_EQ(LockRegion(waiter, kLockBase, 8), kOk);
  // The thread uses holder and the captured locals by reference, so it must end before they go
  // away. Joining here also means the next fork happens with that thread gone.
  release.join();
  EXPECT_EQ(LockInOtherProcess(kLockBase, 8), kLockViolation);
  ASSERT_EQ(UnlockRegion(waiter, kLockBase, 8), kOk);
  EXPECT_EQ(LockInOtherProcess(kLockBase, 8), kOk);
}

TEST_F(DosLock, AnotherProcessIsRefusedUntilTheRegionIsUnlocked) {
  Handle handle = OpenTable();
  uint32_t record = kLockBase + 32 + 3 * 20;
  ASSERT_EQ(LockRegion(handle, record, 20), kOk);
  EXPECT_EQ(LockInOtherProcess(record, 20), kLockViolation);
  // Byte record + 19 is the last of the 20 locked ones, and record + 20 is the first free one, so
  // these two calls pin the end of the region.
  EXPECT_EQ(LockInOtherProcess(record + 19, 1), kLockViolation);
  EXPECT_EQ(LockInOtherProcess(record + 20, 20), kOk);
  ASSERT_EQ(UnlockRegion(handle, record, 20), kOk);
  EXPECT_EQ(LockInOtherProcess(record, 20), kOk);
}

// POSIX record locks taken with plain fcntl are dropped when the process closes any descriptor of
// the file. DOS locks must outlast that, so a child probes the region after each close and finds
// it free once the last handle sharing the lock is gone.
TEST_F(DosLock, LockSurvivesClosingAnotherHandleOfTheSameFile) {
  Handle locker = OpenTable();
  Handle other = OpenTable();
  Handle duplicate = 0;
  ASSERT_EQ(Duplicate(locker, duplicate), kOk);
  ASSERT_EQ(LockRegion(locker, 0, 8), kOk);
  EXPECT_EQ(Close(other), kOk);
  EXPECT_EQ(LockInOtherProcess(0, 8), kLockViolation);
  EXPECT_EQ(Close(duplicate), kOk);  // the commit idiom must not drop the lock either
  EXPECT_EQ(LockInOtherProcess(0, 8), kLockViolation);
  EXPECT_EQ(Close(locker), kOk);
  EXPECT_EQ(LockInOtherProcess(0, 8), kOk);
}

// Second open against a first one, as the DOS sharing table decides them.
TEST_F(DosLock, SharingTableWithinTheProcess) {
  MakeHostFile("RO.TXT");
  fs::permissions(Host("RO.TXT"), fs::perms::owner_read);
  // Both directions count: the first open's deny mode against the second's access, and the
  // second's deny mode against the first's access. Read-write with deny none, then read with deny
  // write, fails on the second check because the first handle can write.
  struct Case {
    const char* file;
    uint8_t first, second;
    uint16_t expected;
  } cases[] = {
      {"TABLE.DBF", omReadWrite | omShareCompat, omReadWrite | omShareCompat, kOk},
      {"TABLE.DBF", omRead | omShareCompat, omRead | omDenyNone, kSharingViolation},
      {"TABLE.DBF", omReadWrite | omDenyNone, omRead | omShareCompat, kSharingViolation},
      {"TABLE.DBF", omReadWrite | omDenyNone, omReadWrite | omDenyNone, kOk},
      {"TABLE.DBF", omRead | omDenyAll, omRead | omDenyNone, kSharingViolation},
      {"TABLE.DBF", omRead | omDenyWrite, omRead | omDenyNone, kOk},
      {"TABLE.DBF", omRead | omDenyWrite, omReadWrite | omDenyNone, kSharingViolation},
      {"TABLE.DBF", omRead | omDenyWrite, omRead | omDenyWrite, kOk},
      {"TABLE.DBF", omWrite | omDenyWrite, omRead | omDenyRead, kOk},
      {"TABLE.DBF", omReadWrite | omDenyNone, omRead | omDenyWrite, kSharingViolation},
      {"TABLE.DBF", omRead | omDenyRead, omWrite | omDenyNone, kOk},
      {"TABLE.DBF", omRead | omDenyRead, omRead | omDenyNone, kSharingViolation},
      // A read-only file opened in compatibility mode for reading counts as deny write.
      {"RO.TXT", omRead | omShareCompat, omRead | omDenyNone, kOk},
      {"RO.TXT", omRead | omDenyWrite, omRead | omShareCompat, kOk},
      {"RO.TXT", omRead | omDenyAll, omRead | omShareCompat, kSharingViolation},
  };
  // One try without delay keeps the refused rows from waiting.
  SetSharingRetry(1, 0);
  for (const Case& c : cases) {
    Handle first = 0, second = 0;
    ASSERT_EQ(Open(c.file, c.first, first), kOk);
    uint16_t result = Open(c.file, c.second, second);
    EXPECT_EQ(result, c.expected) << c.file << " " << int(c.first) << " then " << int(c.second);
    // Both handles are closed before the next row, since a leftover one would take part in its
    // sharing check.
    if (result == kOk) Close(second);
    Close(first);
  }
}

TEST_F(DosLock, DenyWriteHoldsBetweenProcesses) {
  Handle handle = OpenTable(omRead | omDenyWrite);
  auto openInChild = [](uint8_t mode) {
    return RunInChild([mode] {
      Handle other = 0;
      return static_cast<int>(Open("TABLE.DBF", mode, other));
    });
  };
  EXPECT_EQ(openInChild(omReadWrite | omDenyNone), kSharingViolation);
  EXPECT_EQ(openInChild(omWrite | omShareCompat), kSharingViolation);
  EXPECT_EQ(openInChild(omRead | omDenyNone), kOk);
  // The child denies reading, which clashes with the read access the parent already holds.
  EXPECT_EQ(openInChild(omRead | omDenyRead), kSharingViolation);
  // Deleting a file that is held open reports access denied, not a sharing violation as the opens
  // do.
  EXPECT_EQ(RunInChild([] { return static_cast<int>(Delete("TABLE.DBF")); }), kAccessDenied);
  Close(handle);
  EXPECT_EQ(openInChild(omReadWrite | omDenyNone), kOk);
  EXPECT_EQ(openInChild(omReadWrite | omDenyAll), kOk);
}

}  // namespace
}  // namespace dos_test
