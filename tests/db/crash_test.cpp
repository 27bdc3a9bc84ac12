// Appends that end badly: vxdbf processes killed with SIGKILL at random moments while they append
// records with memos, and appends that meet a file-size limit. Whatever was reported as written
// must be there afterwards, whatever was not must have left the files usable, and an append that
// failed must have left both files as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>
#include <thread>

#include "tests/db/db_test_support.h"

#ifndef VXDBF_PATH
#define VXDBF_PATH VX_BINARY_DIR "/tools/vxdbf/vxdbf"
#endif

namespace vx::test {
namespace {

// One vxdbf process whose standard output and error come back through pipes.
struct Tool {
  pid_t pid = -1;
  int out = -1;
  int err = -1;
};

// Starts vxdbf with the arguments in folder; with a limit, the child's files may not grow past it.
Tool StartTool(const std::filesystem::path& folder, const std::vector<std::string>& args, rlim_t limit = RLIM_INFINITY) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  std::vector<std::string> argv = {VXDBF_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    if (chdir(folder.c_str()) != 0) _exit(126);
    const rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  return {pid, out[0], err[0]};
}

// Waits for the tool; status is its exit status, -signal when a signal ended it.
int Finish(Tool& tool, std::string* out = nullptr, std::string* err = nullptr) {
  const std::string o = ReadAllFrom(tool.out), e = ReadAllFrom(tool.err);
  if (out) *out = o;
  if (err) *err = e;
  int status = 0;
  waitpid(tool.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class CrashTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (!std::filesystem::exists(VXDBF_PATH)) GTEST_SKIP() << "build the vxdbf target first";
  }

  void WriteNotes(int records) {
    DbfBuilder notes(0x83, {{"TITLE", 'C', 10}, {"TEXT", 'M', 10}});
    for (int i = 0; i < records; ++i) notes.Record("old");
    Write("NOTES.DBF", notes.Build());
    Bytes header(512, 0);
    dbf::Put32(header.data(), 1);
    Write("NOTES.DBT", header);
  }

  // The rows of a full dump with memo text, record n in row n; fails the test when the dump
  // reports anything.
  std::vector<std::string> DumpRows() {
    Tool dump = StartTool(folder_, {"dump", "notes", "--memo"});
    std::string out, err;
    EXPECT_EQ(Finish(dump, &out, &err), 0) << err;
    EXPECT_EQ(err, "");
    std::vector<std::string> rows;
    std::istringstream lines(out);
    for (std::string row; std::getline(lines, row);) {
      if (!row.empty() && row.back() == '\r') row.pop_back();
      rows.push_back(row);
    }
    if (!rows.empty()) rows.erase(rows.begin());  // the header row
    return rows;
  }
};

// Two blocks of text, so a killed writer can stop between them.
std::string MemoOf(const std::string& title) {
  std::string text = "memo of " + title;
  for (int i = 0; i < 120; ++i) text += " word";
  return text;
}

TEST_F(CrashTest, KilledAppendersLeaveEveryReportedRecordAndAWorkingTable) {
  WriteNotes(0);
  std::mt19937 random(20261224);
  std::map<uint32_t, std::string> reported;  // record number -> title
  int killed = 0;
  for (int round = 0; round < 120; ++round) {
    std::vector<std::pair<Tool, std::string>> tools;
    for (int p = 0; p < 4; ++p) {
      const std::string title = std::to_string(round) + "-" + std::to_string(p);
      tools.emplace_back(StartTool(folder_, {"append", "notes", "TITLE=" + title, "TEXT=" + MemoOf(title)}), title);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    for (auto& [tool, title] : tools) {
      if (random() % 2 == 0 && kill(tool.pid, SIGKILL) == 0) ++killed;
    }
    for (auto& [tool, title] : tools) {
      std::string out, err;
      const int status = Finish(tool, &out, &err);
      if (status == 0) {
        reported[static_cast<uint32_t>(std::stoul(out))] = title;
      } else {
        EXPECT_EQ(status, -SIGKILL) << title << ": " << err;
      }
    }
  }
  ASSERT_GT(killed, 0);
  ASSERT_FALSE(reported.empty());

  const std::vector<std::string> rows = DumpRows();
  for (const auto& [number, title] : reported) {
    ASSERT_LE(number, rows.size());
    EXPECT_EQ(rows[number - 1], title + "," + MemoOf(title)) << "record " << number;
  }
  Tool next = StartTool(folder_, {"append", "notes", "TITLE=after", "TEXT=" + MemoOf("after")});
  std::string out, err;
  ASSERT_EQ(Finish(next, &out, &err), 0) << err;
  EXPECT_EQ(out, std::to_string(rows.size() + 1) + "\n");
  const std::vector<std::string> after = DumpRows();
  ASSERT_EQ(after.size(), rows.size() + 1);
  EXPECT_EQ(after.back(), "after," + MemoOf("after"));
  std::cout << reported.size() << " appends reported, " << killed << " appenders killed, "
            << rows.size() - reported.size() << " records written but not reported\n";
}

// With the files near a size limit, the write that crosses it comes up short: the append is
// refused with a message and both files stay exactly as they were.
TEST_F(CrashTest, FileSizeLimitRefusesTheAppendAndLeavesBothFilesAsTheyWere) {
  struct Case {
    const char* what;
    int records;       // in the table before
    int memoBlocks;    // of the memo file before, its header included
    bool limitAtTable; // the limit just past the table (else just past the memo file)
    bool withMemo;
  } cases[] = {
      {"the record crosses the limit (no memo)", 3, 1, true, false},
      {"the memo crosses the limit", 3, 8, false, true},
      {"the memo is written, then the record crosses the limit", 100, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteNotes(c.records);
    Bytes memo = Read("NOTES.DBT");
    dbf::Put32(memo.data(), static_cast<uint32_t>(c.memoBlocks));
    memo.resize(static_cast<std::size_t>(c.memoBlocks) * 512, 0);
    Write("NOTES.DBT", memo);
    const Bytes table = Read("NOTES.DBF"), memoBefore = Read("NOTES.DBT");
    const rlim_t limit = (c.limitAtTable ? table.size() : memoBefore.size()) + 3;
    if (c.withMemo) {  // the other file has room to grow
      ASSERT_LT(c.limitAtTable ? memoBefore.size() + 1024 : table.size() + 30, limit);
    }
    std::vector<std::string> args = {"append", "notes", "TITLE=new"};
    if (c.withMemo) args.push_back("TEXT=" + MemoOf("new"));
    Tool tool = StartTool(folder_, args, limit);
    std::string out, err;
    EXPECT_EQ(Finish(tool, &out, &err), 1);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("the file-size limit is reached"), std::string::npos) << err;
    EXPECT_EQ(Read("NOTES.DBF"), table);
    EXPECT_EQ(Read("NOTES.DBT"), memoBefore);
  }
}

}  // namespace
}  // namespace vx::test
