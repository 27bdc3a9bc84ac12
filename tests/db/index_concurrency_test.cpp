// Several real processes on one table with an attached index file: eight append while two seek.
// The index lock and the re-read of the header after taking it keep every tree sound: afterwards
// every record is in the index with its key, and no reader ever saw a wrong record.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "db/field_conversions.h"
#include "db/indexed_table.h"
#include "db/tree_index.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

using TestIndexed = Recording<IndexedTable>;

constexpr int kAppenders = 8;
constexpr int kReaders = 2;
constexpr int kAppendsEach = 500;

// The key of a process's i-th record: spread over the whole key range, so that the processes
// insert all over the tree and split each other's pages.
std::string KeyOf(int process, int i) {
  char key[16];
  std::snprintf(key, sizeof key, "%05d-%d", (i * 7919 + process * 3163) % 10007, process);
  return key;
}

class IndexConcurrencyTest : public DbTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Write("SHARED.DBF",
          DbfBuilder(0x03, {{"PROC", 'N', 2}, {"SEQ", 'N', 4}, {"KEY", 'C', 10}}).Build());
    auto table = Create<TestIndexed>(Dos("SHARED"));
    table->Open();
    ASSERT_TRUE(CreateIndexFile(*table, Dos(GetParam()), "KEY", false));
  }

  std::unique_ptr<TestIndexed> OpenShared() {
    auto table = Create<TestIndexed>(Dos("SHARED"));
    table->Open();
    table->SetMasterIndex(table->AttachIndex(OpenIndexFile(*table, Dos(GetParam()))));
    return table;
  }

  // Processes that each run Append, numbered from 0.
  std::vector<pid_t> StartAppenders(int count) {
    std::vector<pid_t> appenders;
    for (int p = 0; p < count; ++p) {
      const pid_t pid = fork();
      if (pid == 0) _exit(Append(p));
      appenders.push_back(pid);
    }
    return appenders;
  }

  int Append(int process) {
    std::unique_ptr<TestIndexed> table = OpenShared();
    for (int i = 0; i < kAppendsEach && table->errors.empty(); ++i) {
      table->BlankRecord();
      table->PutNumber("PROC", process);
      table->PutNumber("SEQ", i);
      table->PutText("KEY", KeyOf(process, i));
      table->Append();
    }
    return table->errors.empty() ? 0 : 1;
  }

  // Seeks keys, appended or not yet, until the appenders are done and it found a good number;
  // a found record must be the one of its key, and a few steps on must rise.
  int Read(int reader) {
    std::unique_ptr<TestIndexed> table = OpenShared();
    std::mt19937 random(static_cast<unsigned>(reader));
    int wrong = 0;
    int found = 0;
    for (int round = 0; (found < 1000 || !std::filesystem::exists(Host("DONE"))) && round < 1000000;
         ++round) {
      if (table->RecCount() == 0) table = OpenShared();  // an empty table counts again when opened
      const int process = static_cast<int>(random() % kAppenders);
      const int i = static_cast<int>(random() % kAppendsEach);
      if (!table->Seek(KeyOf(process, i))) continue;
      ++found;
      if (Trim(table->GetRaw("KEY")).str() != KeyOf(process, i) ||
          table->GetNumber("PROC") != process || table->GetNumber("SEQ") != i) {
        ++wrong;
      }
      std::string previous = table->GetRaw("KEY");
      for (int step = 0; step < 5 && !table->Eof(); ++step) {
        table->Skip(1);
        if (table->Eof()) break;
        const std::string key = table->GetRaw("KEY");
        if (key < previous) ++wrong;
        previous = key;
      }
    }
    return wrong == 0 && found >= 1000 && table->errors.empty() ? 0 : 1;
  }
};

TEST_P(IndexConcurrencyTest, EightAppendersAndTwoReadersKeepTheIndexSound) {
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  auto spawn = [&](auto body) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(start[1]);
      char c;
      (void)!read(start[0], &c, 1);  // every child starts when the parent closes the pipe
      _exit(body());
    }
    return pid;
  };
  std::vector<pid_t> appenders;
  std::vector<pid_t> readers;
  for (int p = 0; p < kAppenders; ++p) appenders.push_back(spawn([&, p] { return Append(p); }));
  for (int r = 0; r < kReaders; ++r) readers.push_back(spawn([&, r] { return Read(r); }));
  close(start[0]);
  close(start[1]);
  for (pid_t pid : appenders) EXPECT_EQ(WaitForChild(pid), 0) << "an appender failed";
  Write("DONE", {});
  for (pid_t pid : readers)
    EXPECT_EQ(WaitForChild(pid), 0) << "a reader crashed or saw a wrong record";

  std::unique_ptr<TestIndexed> table = OpenShared();
  EXPECT_EQ(table->RecCount(), static_cast<uint32_t>(kAppenders * kAppendsEach));
  auto& index = static_cast<TreeIndex&>(*table->MasterIndex());
  EXPECT_EQ(index.Check(), std::vector<std::string>{});
  int missing = 0;
  for (int p = 0; p < kAppenders; ++p) {
    for (int i = 0; i < kAppendsEach; ++i) {
      if (!table->Seek(KeyOf(p, i)) || table->GetNumber("PROC") != p ||
          table->GetNumber("SEQ") != i)
        ++missing;
    }
  }
  EXPECT_EQ(missing, 0);
  EXPECT_TRUE(table->errors.empty());
}

// Checking an index while others append through it: every check must find the sound index sound,
// although records arrive in the table before their entries arrive in the index.
TEST_P(IndexConcurrencyTest, ACheckWhileOthersAppendFindsTheIndexSound) {
  constexpr int kCheckAppenders = 4;
  const std::vector<pid_t> appenders = StartAppenders(kCheckAppenders);
  const pid_t checker = fork();
  if (checker == 0) {
    std::unique_ptr<TestIndexed> table = OpenShared();
    auto& index = static_cast<TreeIndex&>(*table->MasterIndex());
    int checks = 0;
    bool sound = true;
    for (bool last = false; sound && !last; ++checks) {
      last = std::filesystem::exists(Host("DONE"));
      const std::vector<std::string> problems = index.Check();
      for (const std::string& problem : problems)
        std::fprintf(stderr, "check %d: %s\n", checks, problem.c_str());
      sound = problems.empty() && table->errors.empty();
    }
    _exit(sound && checks > 1 ? 0 : 1);
  }
  for (pid_t pid : appenders) EXPECT_EQ(WaitForChild(pid), 0) << "an appender failed";
  Write("DONE", {});
  EXPECT_EQ(WaitForChild(checker), 0) << "a check found faults in the sound index";
}

// Rebuilding the index while others append through it: the records they append during the
// build are entered afterwards, so the rebuilt index lacks none of them.
TEST_P(IndexConcurrencyTest, ARebuildWhileOthersAppendLosesNoRecord) {
  constexpr int kRebuildAppenders = 4;
  const std::vector<pid_t> appenders = StartAppenders(kRebuildAppenders);
  const pid_t builder = fork();
  if (builder == 0) {
    // Rebuilds until the appenders are done, so the last one may well overlap the last appends.
    bool built = true;
    int rebuilds = 0;
    for (; built && !std::filesystem::exists(Host("DONE")); ++rebuilds) {
      auto table = Create<TestIndexed>(Dos("SHARED"));
      table->Open();
      built = CreateIndexFile(*table, Dos(GetParam()), "KEY", false) != nullptr &&
              table->errors.empty();
    }
    _exit(built && rebuilds > 0 ? 0 : 1);
  }
  for (pid_t pid : appenders) EXPECT_EQ(WaitForChild(pid), 0) << "an appender failed";
  Write("DONE", {});
  EXPECT_EQ(WaitForChild(builder), 0) << "a rebuild failed";

  std::unique_ptr<TestIndexed> table = OpenShared();
  EXPECT_EQ(table->RecCount(), static_cast<uint32_t>(kRebuildAppenders * kAppendsEach));
  auto& index = static_cast<TreeIndex&>(*table->MasterIndex());
  EXPECT_EQ(index.Check(), std::vector<std::string>{});
  EXPECT_TRUE(table->errors.empty());
}

INSTANTIATE_TEST_SUITE_P(BothFormats, IndexConcurrencyTest,
                         ::testing::Values("SHARED.NDX", "SHARED.NTX"));

}  // namespace
}  // namespace vx::test
