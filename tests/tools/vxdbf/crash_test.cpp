// Appends and index builds that end badly: vxdbf processes killed with SIGKILL at random moments
// while they append records with memos or build indexes, and appends and builds that meet a
// file-size limit, a full disk or a read-only file system. Whatever was reported as written must
// be there afterwards, whatever was not must have left the files usable, and an append or build
// that failed must have left the files as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <thread>

#include "tests/db/support/db_test_support.h"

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
Tool StartTool(const std::filesystem::path& folder, const std::vector<std::string>& args,
               rlim_t limit = RLIM_INFINITY) {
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
      tools.emplace_back(
          StartTool(folder_, {"append", "notes", "TITLE=" + title, "TEXT=" + MemoOf(title)}),
          title);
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
    int records;        // in the table before
    int memoBlocks;     // of the memo file before, its header included
    bool limitAtTable;  // the limit just past the table (else just past the memo file)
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

// A table of people whose names and cities are random: an index on either has its own order.
Bytes PeopleTable(int records, uint32_t seed) {
  DbfBuilder people(0x03, {{"NAME", 'C', 12}, {"CITY", 'C', 12}});
  std::mt19937 random(seed);
  for (int i = 0; i < records; ++i) {
    char record[32];
    std::snprintf(record, sizeof record, "N%-11uC%-11u", static_cast<unsigned>(random()),
                  static_cast<unsigned>(random()));
    people.Record(record);
  }
  return people.Build();
}

// Index builds and rebuilds killed at random moments, over an index that another key or the same
// one made: afterwards the index is the old or the new one, whole, and no build file is left.
TEST_F(CrashTest, KilledIndexBuildsLeaveTheOldOrTheNewIndexWhole) {
  constexpr int kRecords = 60000;
  Write("PEOPLE.DBF", PeopleTable(kRecords, 20270103));
  std::mt19937 random(7);
  for (const std::string file : {"people.ndx", "people.ntx"}) {
    SCOPED_TRACE(file);
    const std::string build = std::string("people.$") + file.substr(8);
    const auto start = std::chrono::steady_clock::now();
    Tool first = StartTool(folder_, {"index", "people", file, "NAME"});
    ASSERT_EQ(Finish(first), 0);
    const auto buildTime = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    std::string expression = "NAME";
    int killed = 0, leftBuild = 0, leftCopy = 0;
    for (int round = 0; round < 24; ++round) {
      const std::string other = expression == "NAME" ? "CITY" : "NAME";
      const std::vector<std::string> args =
          round % 3 == 2 ? std::vector<std::string>{"reindex", "people", file}
                         : std::vector<std::string>{"index", "people", file, other};
      Tool tool = StartTool(folder_, args);
      std::this_thread::sleep_for(
          std::chrono::microseconds(random() % (buildTime.count() * 3 / 2 + 1)));
      const bool sent = kill(tool.pid, SIGKILL) == 0;
      std::string err;
      const int status = Finish(tool, nullptr, &err);
      if (status == -SIGKILL && sent) {
        ++killed;
        if (std::filesystem::exists(Host(build))) ++leftBuild;
        const Bytes header = Read(file);
        if (header.size() >= 8 && dbf::Get32(header.data() + (file.ends_with("ndx") ? 0 : 4)) == 0)
          ++leftCopy;
      } else {
        ASSERT_EQ(status, 0) << err;
      }

      std::string out;
      Tool check = StartTool(folder_, {"check", "people", "--index", file});
      ASSERT_EQ(Finish(check, &out, &err), 0) << out << err;
      const std::string sound = file + ": sound: " + std::to_string(kRecords) + " entries for " +
                                std::to_string(kRecords) + " records on ";
      ASSERT_EQ(out.rfind(sound, 0), 0u) << out;
      const std::string now = out.substr(sound.size(), 4);
      if (status == 0) {
        EXPECT_EQ(now, args[0] == "reindex" ? expression : other);
      }
      EXPECT_TRUE(now == expression || now == other) << now;
      expression = now;
      EXPECT_FALSE(std::filesystem::exists(Host(build))) << "round " << round;
    }
    EXPECT_GT(killed, 0);
    std::cout << killed << " builds killed, " << leftBuild << " left a build file, " << leftCopy
              << " in the middle of the copy into the index\n";
  }
}

// The new index is built beside the old one before it goes into it: a file-size limit stops the
// build there, and the index (or its absence) stays as it was.
TEST_F(CrashTest, AFileSizeLimitStopsAnIndexBuildBeforeItTouchesTheIndex) {
  Write("PEOPLE.DBF", PeopleTable(3000, 11));
  Tool first = StartTool(folder_, {"index", "people", "name.ndx", "NAME"});
  ASSERT_EQ(Finish(first), 0);
  const Bytes before = Read("name.ndx");
  const rlim_t limit = before.size() / 2;
  struct Case {
    std::vector<std::string> args;
    std::string file;
  } cases[] = {
      {{"reindex", "people", "name.ndx"}, "name.ndx"},
      {{"index", "people", "name.ndx", "CITY"}, "name.ndx"},
      {{"index", "people", "new.ntx", "NAME"}, "new.ntx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.file);
    Tool tool = StartTool(folder_, c.args, limit);
    std::string out, err;
    EXPECT_EQ(Finish(tool, &out, &err), 1);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find(c.file + ": cannot be written: the file-size limit of " +
                       std::to_string(limit) + " bytes is reached"),
              std::string::npos)
        << err;
    EXPECT_EQ(Read("name.ndx"), before);
    EXPECT_FALSE(std::filesystem::exists(Host("new.ntx")));
    EXPECT_FALSE(std::filesystem::exists(Host("name.$dx")));
    EXPECT_FALSE(std::filesystem::exists(Host("new.$tx")));
  }
}

// On a small file system of its own (root only): no room for the new index, room for it but not
// for the index file to grow to its size, and a file system mounted read-only. Each time the
// command names the cause and leaves the index as it was.
TEST_F(CrashTest, AFullDiskOrAReadOnlyFileSystemLeavesTheIndexAsItWas) {
  if (geteuid() != 0 || RunCommand("unshare --mount true 2>/dev/null") != 0) {
    GTEST_SKIP() << "needs root and unshare to mount a small file system";
  }
  Write("PEOPLE.DBF", PeopleTable(3000, 12));
  for (const char* expression : {"CITY+NAME", "NAME"}) {
    Tool tool = StartTool(folder_, {"index", "people", "name.ndx", expression});
    ASSERT_EQ(Finish(tool), 0);
    if (std::string(expression) == "CITY+NAME")
      std::filesystem::rename(Host("name.ndx"), Host("wide.ndx"));
  }
  const std::size_t oldBytes = Read("name.ndx").size();
  const std::size_t newBytes = Read("wide.ndx").size();
  ASSERT_GT(newBytes, oldBytes + 4 * 4096) << "the new index must need room to grow into";
  const std::size_t roomForBuild = (newBytes + 4095) / 4096 * 4096 + 8192;
  struct Case {
    const char* what;
    std::string prepare;  // run on the mounted folder before vxdbf
    const char* message;
  } cases[] = {
      {"no room for the new index", "keep 8192", "the disk is full"},
      {"room for the new index, not for the index to grow", "keep " + std::to_string(roomForBuild),
       "the disk is full"},
      {"a read-only file system", "mount -o remount,ro \"$D\"", "the file system is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script =
        "set -e; D=$(mktemp -d); mount -t tmpfs -o size=1m tmpfs \"$D\"; cp PEOPLE.DBF name.ndx "
        "\"$D\"/; "
        "keep() { free=$(( $(stat -f -c %a \"$D\") * $(stat -f -c %S \"$D\") )); "
        "head -c $(( free - $1 )) /dev/zero > \"$D/filler\"; }; " +
        c.prepare +
        "; cd \"$D\"; set +e; " VXDBF_PATH
        " index people name.ndx CITY+NAME 2>&1; echo \"status $?\"; "
        "cmp -s name.ndx \"" +
        folder_.string() + "/name.ndx\" && echo unchanged; ls";
    std::string output;
    ASSERT_EQ(RunCommand("cd '" + folder_.string() + "' && unshare --mount sh -c '" + script + "'",
                         &output),
              0)
        << output;
    EXPECT_NE(output.find("name.ndx: cannot be written: " + std::string(c.message)),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("status 1\nunchanged\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("name.$dx"), std::string::npos) << output;
  }
}

}  // namespace
}  // namespace vx::test
