// Several real processes on one shared table: appends that never lose or mix records, and a
// record lock that keeps another process's write out until it is released.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "db/field_conversions.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

constexpr int kProcesses = 8;
constexpr int kAppendsEach = 500;

// A one-byte message between processes; false when the other side is gone.
bool Send(int fd) { return write(fd, "x", 1) == 1; }
bool Receive(int fd) {
  char c;
  return read(fd, &c, 1) == 1;
}

class ConcurrencyTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Write("SHARED.DBF",
          DbfBuilder(0x03, {{"PROC", 'N', 2}, {"SEQ", 'N', 4}, {"TEXT", 'C', 20}}).Build());
  }

  // Runs in a child: its own table object, hence its own open file and locks.
  int AppendRecords(int process) {
    auto table = Create<TestTable>(Dos("SHARED"));
    table->Open();
    for (int i = 0; i < kAppendsEach && table->errors.empty(); ++i) {
      table->BlankRecord();
      table->PutNumber("PROC", process);
      table->PutNumber("SEQ", i);
      table->PutText("TEXT", "process " + std::to_string(process) + " record " + std::to_string(i));
      table->Append();
    }
    table->Close();
    return table->errors.empty() ? 0 : 1;
  }
};

TEST_F(ConcurrencyTest, EightProcessesAppendingKeepEveryRecord) {
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(start[1]);
      char c;
      (void)!read(start[0], &c, 1);  // every child starts when the parent closes the pipe
      _exit(AppendRecords(p));
    }
    children.push_back(pid);
  }
  close(start[0]);
  close(start[1]);
  for (pid_t pid : children) EXPECT_EQ(WaitForChild(pid), 0);

  const Bytes file = Read("SHARED.DBF");
  const DbfBuilder shape(0x03, {{"PROC", 'N', 2}, {"SEQ", 'N', 4}, {"TEXT", 'C', 20}});
  const std::size_t h = shape.HeaderLength(), r = shape.RecordLength();
  const std::size_t total = kProcesses * kAppendsEach;
  ASSERT_EQ(file.size(), h + total * r + 1);
  EXPECT_EQ(dbf::Get32(&file[4]), total);
  EXPECT_EQ(file.back(), 0x1A);

  auto table = Create<TestTable>(Dos("SHARED"));
  table->Open();
  std::map<std::pair<int, int>, int> seen;
  for (table->Go(goTop); !table->Eof(); table->Go(goNext)) {
    const int p = static_cast<int>(table->GetNumber("PROC"));
    const int i = static_cast<int>(table->GetNumber("SEQ"));
    ASSERT_EQ(table->GetText("TEXT"),
              "process " + std::to_string(p) + " record " + std::to_string(i))
        << "record " << table->RecNo();
    ASSERT_FALSE(table->Deleted());
    ++seen[{p, i}];
  }
  EXPECT_EQ(seen.size(), total);
  for (const auto& [key, count] : seen) EXPECT_EQ(count, 1) << key.first << "/" << key.second;
}

TEST_F(ConcurrencyTest, LockedRecordIsWrittenByAnotherProcessOnlyAfterRelease) {
  auto table = Create<TestTable>(Dos("SHARED"));
  table->Open();
  table->BlankRecord();
  table->PutText("TEXT", "original");
  table->Append();
  table->Go(1);
  ASSERT_TRUE(table->LockRecord());

  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Exit status: 0 all as expected, 2 the locked write went through, 3 the released one failed.
    auto other = Create<TestTable>(Dos("SHARED"));
    other->Open();
    DbfTable::SetRetryLimit(3);
    dos::SetSharingRetry(1, 0);
    other->Go(1);
    other->PutText("TEXT", "from the child");
    other->Post();
    const bool refused = other->errors == ErrorList{{5, 1202}};
    Send(toParent[1]);
    Receive(toChild[0]);
    other->errors.clear();
    other->Post();
    _exit(!refused ? 2 : !other->errors.empty() ? 3 : 0);
  }
  ASSERT_TRUE(Receive(toParent[0]));
  table->Go(1);
  EXPECT_EQ(table->GetText("TEXT"), "original");
  table->UnlockRecord();
  ASSERT_TRUE(Send(toChild[1]));
  EXPECT_EQ(WaitForChild(pid), 0);
  table->Go(1);
  EXPECT_EQ(table->GetText("TEXT"), "from the child");
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

}  // namespace
}  // namespace vx::test
