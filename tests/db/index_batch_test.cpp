// Runs of lookups under one take of the index lock (TreeIndex::Batch, and any lookups one after
// another) on an index that another process changes: a run must see every change made before its
// lock was taken, however warm its page cache is, a change that waits for the lock meanwhile must
// arrive afterwards, and the lock kept between lookups goes back before the program waits.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "db/field_conversions.h"
#include "db/indexed_table.h"
#include "db/tree_index.h"
#include "platform/rt/crt.h"
#include "platform/rt/host_services.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

using TestIndexed = Recording<IndexedTable>;

constexpr int kFirstRecords = 40;

// Keys spread over the key range, so that later ones land in pages the reader has cached.
std::string KeyOf(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "%05d", (i * 7919) % 10007);
  return key;
}

// The program runs on a host, which reports its waits: a lookup may keep the lock until then.
class IndexBatchTest : public DbTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    rt::SetHostServices(&host_);
    Write("SHARED.DBF", DbfBuilder(0x03, {{"SEQ", 'N', 4}, {"KEY", 'C', 10}}).Build());
    auto table = Create<TestIndexed>(Dos("SHARED"));
    table->Open();
    ASSERT_TRUE(CreateIndexFile(*table, Dos(GetParam()), "KEY", false));
    table = OpenShared();
    AppendRecords(*table, 0, kFirstRecords);
    ASSERT_TRUE(table->errors.empty());
  }

  void TearDown() override {
    rt::SetHostServices(nullptr);
    DbTest::TearDown();
  }

  std::unique_ptr<TestIndexed> OpenShared() {
    auto table = Create<TestIndexed>(Dos("SHARED"));
    table->Open();
    table->SetMasterIndex(table->AttachIndex(OpenIndexFile(*table, Dos(GetParam()))));
    return table;
  }

  static void AppendRecords(TestIndexed& table, int from, int to) {
    for (int i = from; i < to && table.errors.empty(); ++i) {
      table.BlankRecord();
      table.PutNumber("SEQ", i);
      table.PutText("KEY", KeyOf(i));
      table.Append();
    }
  }

  // Another program: appends records [from, to) and gives record 1 a new key; 0 when all went in.
  // With retries, it gives up on a lock after that many attempts.
  pid_t StartWriter(int from, int to, uint16_t retries = 0) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (retries != 0) DbfTable::SetRetryLimit(retries);
      std::unique_ptr<TestIndexed> table = OpenShared();
      AppendRecords(*table, from, to);
      table->Go(1);
      table->PutText("KEY", "MOVED");
      table->WriteRecord(1);
      _exit(table->errors.empty() ? 0 : 1);
    }
    return pid;
  }

  // Seeks the keys of records [from, to) in one batch; the ones not found on their own record.
  static int MissingInBatch(TestIndexed& table, int from, int to) {
    const TreeIndex::Batch batch(static_cast<TreeIndex&>(*table.MasterIndex()));
    int missing = 0;
    for (int i = from; i < to; ++i) {
      if (!table.Seek(KeyOf(i)) || table.GetNumber("SEQ") != i) ++missing;
    }
    return missing;
  }

 private:
  rt::HostServices host_;
};

// The reader's cache holds the pages the other program then splits and rewrites; more lookups
// than one run of the lock serves, so the batch takes it again on the way.
TEST_P(IndexBatchTest, ABatchSeesWhatAnotherProgramChangedBeforeItBegan) {
  constexpr int kWritten = 3 * TreeIndex::kBatchRun;
  std::unique_ptr<TestIndexed> reader = OpenShared();
  EXPECT_EQ(MissingInBatch(*reader, 0, kFirstRecords), 0);
  EXPECT_FALSE(reader->Seek(KeyOf(kFirstRecords)));
  ReleaseIndexLocks();  // waiting for a child is no wait the host knows of

  ASSERT_EQ(WaitForChild(StartWriter(kFirstRecords, kFirstRecords + kWritten)), 0);

  EXPECT_EQ(MissingInBatch(*reader, 1, kFirstRecords + kWritten), 0);
  const TreeIndex::Batch batch(static_cast<TreeIndex&>(*reader->MasterIndex()));
  EXPECT_FALSE(reader->Seek(KeyOf(0))) << "record 1's old key is still found";
  EXPECT_TRUE(reader->Seek("MOVED"));
  EXPECT_EQ(reader->RecNo(), 1);
  EXPECT_EQ(static_cast<TreeIndex&>(*reader->MasterIndex()).Check(), std::vector<std::string>{});
  EXPECT_TRUE(reader->errors.empty());
}

// The other program's changes wait while the batch holds the lock (here longer than a run may
// hold it: the next lookup gives it back) and go in once the batch is over; none is lost.
TEST_P(IndexBatchTest, ChangesThatWaitedForABatchAreNotLost) {
  constexpr int kWritten = 30;
  std::unique_ptr<TestIndexed> reader = OpenShared();
  pid_t writer = 0;
  {
    const TreeIndex::Batch batch(static_cast<TreeIndex&>(*reader->MasterIndex()));
    EXPECT_TRUE(reader->Seek(KeyOf(3)));
    writer = StartWriter(kFirstRecords, kFirstRecords + kWritten);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int i = 1; i < kFirstRecords; ++i) EXPECT_TRUE(reader->Seek(KeyOf(i))) << i;
  }
  ASSERT_EQ(WaitForChild(writer), 0) << "the other program's changes did not all go in";
  EXPECT_EQ(MissingInBatch(*reader, 1, kFirstRecords + kWritten), 0);
  EXPECT_EQ(reader->RecCount(), static_cast<uint32_t>(kFirstRecords + kWritten));
  EXPECT_EQ(static_cast<TreeIndex&>(*reader->MasterIndex()).Check(), std::vector<std::string>{});
  EXPECT_TRUE(reader->errors.empty());
}

// Outside a batch a lookup keeps the lock for the next one: another program's change waits while
// this one only computes, and goes in once this one waits (a delay, an idle turn), takes a lock
// or writes its table, or closes it, to be seen by the next lookup.
TEST_P(IndexBatchTest, ALookupKeepsTheLockUntilTheProgramWaitsWritesOrCloses) {
  constexpr int kWritten = 5;
  constexpr uint16_t kFewRetries = 5;
  std::unique_ptr<TestIndexed> reader = OpenShared();
  ASSERT_TRUE(reader->Seek(KeyOf(3)));
  EXPECT_NE(WaitForChild(StartWriter(kFirstRecords, kFirstRecords + kWritten, kFewRetries)), 0)
      << "the lock the lookup kept did not hold the other program off";
  rt::Delay(1);

  const std::vector<std::pair<const char*, std::function<void(TestIndexed&)>>> afterLookup = {
      {"waits", [](TestIndexed&) { rt::Delay(1); }},
      {"locks a record",
       [](TestIndexed& table) {
         table.Go(2);
         EXPECT_TRUE(table.LockRecord());
         table.UnlockRecord();
       }},
      {"writes a record",
       [](TestIndexed& table) {
         table.Go(2);
         EXPECT_TRUE(table.LockRecord());
         table.PutText("KEY", KeyOf(1));
         table.WriteRecord(2);
         table.UnlockRecord();
       }},
      {"closes the table", [](TestIndexed& table) { table.Close(); }},
  };
  int from = 2 * kFirstRecords;
  for (const auto& [what, action] : afterLookup) {
    ASSERT_TRUE(reader->Seek(KeyOf(4))) << what;
    action(*reader);
    ASSERT_EQ(WaitForChild(StartWriter(from, from + kWritten, kFewRetries)), 0)
        << "the lock was still kept after the program " << what;
    if (!reader->IsOpen()) reader = OpenShared();
    EXPECT_TRUE(reader->Seek(KeyOf(from + kWritten - 1))) << what;
    EXPECT_TRUE(reader->Seek("MOVED")) << what;
    EXPECT_TRUE(reader->errors.empty()) << what;
    from += kWritten;
  }
}

// A program of the engine alone may wait where nobody sees it (its own input, a pipe): its
// lookups outside a Batch give the lock back as they end.
TEST_P(IndexBatchTest, WithoutAHostALookupGivesTheLockBackAtOnce) {
  rt::SetHostServices(nullptr);
  std::unique_ptr<TestIndexed> reader = OpenShared();
  ASSERT_TRUE(reader->Seek(KeyOf(3)));
  EXPECT_EQ(WaitForChild(StartWriter(kFirstRecords, kFirstRecords + 5, 5)), 0)
      << "the lookup kept the lock with no host to report the program's waits";
  EXPECT_TRUE(reader->Seek("MOVED"));
}

// Two tables of this program on one index: the lock one keeps between lookups goes back when the
// other needs it, which another handle of the file is otherwise refused.
TEST_P(IndexBatchTest, AnotherHandleOfTheIndexInThisProgramGetsTheLock) {
  std::unique_ptr<TestIndexed> first = OpenShared();
  std::unique_ptr<TestIndexed> second = OpenShared();
  for (int i = 1; i < kFirstRecords; ++i) {
    EXPECT_TRUE(first->Seek(KeyOf(i))) << i;
    EXPECT_TRUE(second->Seek(KeyOf(i))) << i;
  }
  second->Go(5);
  ASSERT_TRUE(second->LockRecord());
  second->PutText("KEY", "MOVED");
  second->WriteRecord(5);
  second->UnlockRecord();
  EXPECT_TRUE(first->Seek("MOVED"));
  EXPECT_EQ(first->RecNo(), 5);
  EXPECT_TRUE(first->errors.empty());
  EXPECT_TRUE(second->errors.empty());
}

// A lock kept between lookups that goes back while locking is switched off (a table opened for
// exclusive use meanwhile) still goes: the next lookup takes the lock again.
TEST_P(IndexBatchTest, AKeptLockGoesBackWhileLockingIsOff) {
  std::unique_ptr<TestIndexed> reader = OpenShared();
  ASSERT_TRUE(reader->Seek(KeyOf(3)));
  SetExclusive(true);
  rt::Delay(1);
  SetExclusive(false);
  EXPECT_TRUE(reader->Seek(KeyOf(4)));
  EXPECT_TRUE(reader->errors.empty());
  rt::Delay(1);
  EXPECT_EQ(WaitForChild(StartWriter(kFirstRecords, kFirstRecords + 5, 5)), 0);
}

// Lookups one after another without a pause take the lock again after every run: a program
// waiting for it gets its turn at the next run's end, so its changes go in while the lookups go
// on and are seen by them.
TEST_P(IndexBatchTest, LookupsOneAfterAnotherDoNotStarveAWriter) {
  constexpr int kWritten = 30;
  std::unique_ptr<TestIndexed> reader = OpenShared();
  ASSERT_TRUE(reader->Seek(KeyOf(3)));
  const auto start = std::chrono::steady_clock::now();
  const pid_t writer = StartWriter(kFirstRecords, kFirstRecords + kWritten);
  const std::string last = KeyOf(kFirstRecords + kWritten - 1);
  bool seen = false;
  while (!seen && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    IndexFile& index = *reader->MasterIndex();
    for (int i = 1; i < kFirstRecords; ++i) ASSERT_NE(index.Find(KeyOf(i)), 0u) << i;
    seen = index.Find("MOVED") != 0;
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(seen) << "the other program's changes never went in";
  EXPECT_LT(waited, std::chrono::seconds(1));
  ASSERT_EQ(WaitForChild(writer), 0);
  EXPECT_TRUE(reader->Seek(last));
  EXPECT_EQ(static_cast<TreeIndex&>(*reader->MasterIndex()).Check(), std::vector<std::string>{});
  EXPECT_TRUE(reader->errors.empty());
}

INSTANTIATE_TEST_SUITE_P(BothFormats, IndexBatchTest,
                         ::testing::Values("SHARED.NDX", "SHARED.NTX"));

}  // namespace
}  // namespace vx::test
