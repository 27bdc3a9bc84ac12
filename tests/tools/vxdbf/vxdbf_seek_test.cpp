// vxdbf keeps the indexes it is given true and never takes an index's word for a record: appends
// enter their records in the indexes named, a seek reads its key by the index's key type and
// looks at the record it found, and an ordered dump names the entries that do not fit the table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "db/dbf_table.h"
#include "tests/db/support/db_test_support.h"
#include "tools/vxdbf/append_table.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/tool_error.h"

#ifndef VXDBF_PATH
#define VXDBF_PATH VX_BINARY_DIR "/tools/vxdbf/vxdbf"
#endif

namespace vx::test {
namespace {

constexpr uint16_t kHeaderLength = 32 + 4 * 32 + 1;
constexpr uint16_t kRecordLength = 1 + 8 + 6 + 8 + 1;

// The NAME stored in record n of a table's bytes.
std::string NameOfRecord(const Bytes& table, uint32_t n) {
  const auto name = table.begin() + kHeaderLength + (n - 1) * kRecordLength + 1;
  return std::string(name, name + 8);
}

DbfBuilder People() {
  return DbfBuilder(0x03,
                    {{"NAME", 'C', 8}, {"AMOUNT", 'N', 6, 2}, {"BORN", 'D', 8}, {"OK", 'L', 1}});
}

class VxdbfSeekTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (!std::filesystem::exists(VXDBF_PATH)) GTEST_SKIP() << "build the vxdbf target first";
    WritePeople();
  }

  // NAME C8, AMOUNT N6.2, BORN D8, OK L1; record 3 deleted.
  void WritePeople() {
    Write("PEOPLE.DBF", People()
                            .Record("Meyer    12.5019950131T")
                            .Record("Adams    -5.0020240101F")
                            .DeletedRecord("Zorn      3.0020000229Y")
                            .Record("Adams   100.0020240101N")
                            .Record("Koch      0.0019800615y")
                            .Build());
  }

  // The status; out gets standard output, err standard error.
  int Run(const std::string& arguments, std::string& out, std::string& err) {
    return RunInApart(folder_, VXDBF_PATH, arguments, out, err);
  }

  // Runs vxdbf and checks its status, its whole standard output, and that standard error holds
  // each of errHolds (is empty when there are none).
  void Expect(const std::string& arguments, int status, const std::string& out,
              const std::vector<std::string>& errHolds = {}) {
    std::string gotOut, gotErr;
    EXPECT_EQ(Run(arguments, gotOut, gotErr), status) << arguments << "\n" << gotErr;
    EXPECT_EQ(gotOut, out) << arguments;
    if (errHolds.empty()) {
      EXPECT_EQ(gotErr, "") << arguments;
    }
    for (const std::string& part : errHolds) {
      EXPECT_NE(gotErr.find(part), std::string::npos) << arguments << "\n" << gotErr;
    }
  }

  // Puts text over the stored bytes of record n from its field offset on (1 = the first field).
  void Overwrite(uint32_t n, std::size_t offset, const std::string& text) {
    Bytes table = Read("PEOPLE.DBF");
    std::copy(text.begin(), text.end(),
              table.begin() + kHeaderLength + (n - 1) * kRecordLength + offset);
    Write("PEOPLE.DBF", table);
  }
};

TEST_F(VxdbfSeekTest, AppendEntersItsRecordInEveryIndexGiven) {
  for (const std::string ext : {"ndx", "ntx"}) {
    SCOPED_TRACE(ext);
    WritePeople();
    const std::string name = "name." + ext, amount = "amount." + ext;
    Expect("index people " + name + " NAME", 0, name + ": 5 entries for 5 records on NAME\n");
    Expect("index people " + amount + " AMOUNT", 0,
           amount + ": 5 entries for 5 records on AMOUNT\n");

    // The same file named twice is one index: it gets one entry.
    Expect("append people NAME=Baker --index " + name + " AMOUNT=7 --index=" + amount +
               " --index ./" + name,
           0, "6\n");
    Expect("seek people Baker --index " + name + " --fields NAME,AMOUNT", 0,
           "NAME,AMOUNT\r\nBaker,7.00\r\n");
    Expect("seek people 7 --index " + amount + " --fields NAME", 0, "NAME\r\nBaker\r\n");
    for (const std::string& index : {name, amount}) {
      Expect("check people --index " + index, 0,
             index + ": sound: 6 entries for 6 records on " + (index == name ? "NAME" : "AMOUNT") +
                 "\n");
    }

    // Deletion and recall change no index: other programs keep deleted records in theirs too.
    Expect("delete people 6", 0, "");
    Expect("check people --index " + name, 0, name + ": sound: 6 entries for 6 records on NAME\n");
    Expect("recall people 6", 0, "");

    // An index left out no longer knows every record, and the ordered dump says so.
    Expect("append people NAME=Ohm AMOUNT=1 --index " + name, 0, "7\n");
    Expect("dump people --index " + amount + " --fields NAME", 1,
           "NAME\r\nAdams\r\nKoch\r\nBaker\r\nMeyer\r\nAdams\r\n",
           {amount + ": record 7 is missing from the index", "vxdbf reindex"});
    Expect("dump people --index " + name + " --fields NAME", 0,
           "NAME\r\nAdams\r\nAdams\r\nBaker\r\nKoch\r\nMeyer\r\nOhm\r\n");
  }
}

// A value the field would store other than typed is refused: a date's ninth digit would be cut
// off, a third decimal read as typed by some programs and at the field's two by others.
TEST_F(VxdbfSeekTest, AppendRefusesValuesTheFieldWouldStoreOtherThanTyped) {
  const Bytes before = Read("PEOPLE.DBF");
  struct Case {
    std::string value;
    std::string err;
  } cases[] = {
      {"BORN=202401011",
       "the value of BORN is not a date: a date is written YYYYMMDD, YYYY-MM-DD or MM/DD/YYYY"},
      {"BORN=01/31/95", "the value of BORN is not a date: a date is written"},
      {"BORN=20230229", "the value of BORN is not a date: a date names no day of the calendar"},
      {"BORN=2024-13-01", "names no day of the calendar"},
      {"AMOUNT=1.499", "the value of AMOUNT is written with 3 decimals; the field has 2"},
  };
  for (const Case& c : cases) Expect("append people NAME=Baker " + c.value, 1, "", {c.err});
  EXPECT_EQ(Read("PEOPLE.DBF"), before);
  Expect("append people NAME=Baker BORN=02/29/2024 AMOUNT=-0.5", 0, "6\n");
  Expect(
      "dump people --fields BORN,AMOUNT --raw", 0,
      "BORN,AMOUNT\r\n19950131, 12.50\r\n20240101, -5.00\r\n20240101,100.00\r\n19800615,  0.00\r\n"
      "20240229, -0.50\r\n");
}

TEST_F(VxdbfSeekTest, AppendRefusesIndexesItCannotKeep) {
  Write("OTHER.DBF", DbfBuilder(0x03, {{"CODE", 'C', 4}}).Record("A001").Build());
  Expect("index other code.ndx CODE", 0, "code.ndx: 1 entries for 1 records on CODE\n");
  const Bytes before = Read("PEOPLE.DBF");
  Expect("append people NAME=Baker --index code.ndx", 1, "",
         {"code.ndx: its key expression CODE does not fit"});
  Expect("append people NAME=Baker --index missing.ntx", 1, "",
         {"missing.ntx: the index file does not exist"});
  EXPECT_EQ(Read("PEOPLE.DBF"), before);
  Expect("seek people A001 --index code.ndx --index code.ndx", 2, "", {"seek takes one --index"});
}

TEST_F(VxdbfSeekTest, SeekAndDumpNameEntriesThatDoNotFitTheTable) {
  for (const std::string index : {"name.ndx", "name.ntx"}) {
    SCOPED_TRACE(index);
    WritePeople();
    Expect("index people " + index + " NAME", 0, index + ": 5 entries for 5 records on NAME\n");
    // Another program renames record 1 and leaves the index as it was.
    Overwrite(1, 1, "Zeller  ");
    const std::string otherKey =
        index + ": the entry of record 1 holds another key than the record gives";
    Expect("seek people Meyer --index " + index, 1, "", {otherKey, "vxdbf reindex"});
    Expect("dump people --index " + index + " --fields NAME", 1,
           "NAME\r\nAdams\r\nAdams\r\nKoch\r\nZeller\r\n", {otherKey, "vxdbf reindex"});
    Expect("dump people --index " + index + " --fields NAME --lenient", 0,
           "NAME\r\nAdams\r\nAdams\r\nKoch\r\nZeller\r\n", {otherKey});
    // A deleted record is held to its entry as well.
    Overwrite(1, 1, "Meyer   ");
    Overwrite(3, 1, "Able    ");
    Expect("dump people --index " + index + " --fields NAME", 1,
           "NAME\r\nAdams\r\nAdams\r\nKoch\r\nMeyer\r\n",
           {index + ": the entry of record 3 holds another key"});
    Overwrite(3, 1, "Zorn    ");

    // The table loses its last record (Koch): the dump goes on past its entry, the seek names it.
    Write("PEOPLE.DBF", People()
                            .Record("Meyer    12.5019950131T")
                            .Record("Adams    -5.0020240101F")
                            .DeletedRecord("Zorn      3.0020000229Y")
                            .Record("Adams   100.0020240101N")
                            .Build());
    const std::string pastEnd = index + ": an entry names record 5, which the table does not have";
    Expect("dump people --index " + index + " --fields NAME", 1,
           "NAME\r\nAdams\r\nAdams\r\nMeyer\r\n", {pastEnd, "vxdbf reindex"});
    Expect("seek people Koch --index " + index, 1, "", {pastEnd, "vxdbf reindex"});
    Expect("seek people Meyer --index " + index + " --fields NAME", 0, "NAME\r\nMeyer\r\n");
  }
}

TEST_F(VxdbfSeekTest, SeekPassesOverDeletedRecordsAsDumpDoes) {
  for (const std::string index : {"name.ndx", "name.ntx"}) {
    SCOPED_TRACE(index);
    WritePeople();
    Expect("index people " + index + " NAME", 0, index + ": 5 entries for 5 records on NAME\n");
    Expect(
        "seek people Zorn --index " + index, 1, "",
        {index + ": no record has the key Zorn (deleted records have it; --deleted shows them)"});
    Expect("seek people Zorn --index " + index + " --deleted --fields NAME", 0,
           "deleted,NAME\r\n*,Zorn\r\n");
    // The first Adams deleted: the seek moves on to the next record of the key.
    Expect("delete people 2", 0, "");
    Expect("seek people Adams --index " + index + " --fields NAME,AMOUNT", 0,
           "NAME,AMOUNT\r\nAdams,100.00\r\n");
    Expect("seek people Adams --index " + index + " --fields NAME,AMOUNT --deleted", 0,
           "deleted,NAME,AMOUNT\r\n*,Adams,-5.00\r\n");
    Expect("seek people Kolb --index " + index, 1, "", {index + ": no record has the key Kolb"});
  }
}

TEST_F(VxdbfSeekTest, SeekKeysAreReadByTheKeyTypeAlikeInBothFormats) {
  for (const std::string ext : {"ndx", "ntx"}) {
    SCOPED_TRACE(ext);
    WritePeople();
    for (const std::string field : {"AMOUNT", "BORN", "OK"}) {
      const std::string index = field + "." + ext;
      Expect("index people " + index + " " + field, 0,
             index + ": 5 entries for 5 records on " + field + "\n");
    }
    struct Case {
      std::string index;
      std::string key;  // as the shell gets it
      int status;
      std::string found;  // the NAME of the record found
      std::string err;
    } cases[] = {
        {"AMOUNT", "12.5", 0, "Meyer", ""},
        {"AMOUNT", "+12.50", 0, "Meyer", ""},
        {"AMOUNT", "-5", 0, "Adams", ""},
        {"AMOUNT", "-0", 0, "Koch", ""},
        {"AMOUNT", "0", 0, "Koch", ""},
        {"AMOUNT", "abc", 2, "", "the key abc cannot be sought: a number key is a decimal number"},
        {"AMOUNT", "''", 2, "", "a number key is a decimal number"},
        {"AMOUNT", "1.5abc", 2, "", "a number key is a decimal number"},
        {"AMOUNT", "12.499999999", 2, "", "the key field has 2 decimals, the key 9"},
        {"AMOUNT", "1000", 2, "", "the key field holds 6 characters"},
        {"AMOUNT", "12.51", 1, "", "no record has the key 12.51"},
        {"BORN", "20240101", 0, "Adams", ""},
        {"BORN", "2024-01-01", 0, "Adams", ""},
        {"BORN", "01/01/2024", 0, "Adams", ""},
        {"BORN", "202401011", 2, "", "a date key is written YYYYMMDD, YYYY-MM-DD or MM/DD/YYYY"},
        {"BORN", "20230229", 2, "", "a date key names no day of the calendar"},
        {"BORN", "20000229", 1, "", "deleted records have it"},
        {"OK", "t", 0, "Meyer", ""},
        {"OK", "Y", 0, "Meyer", ""},
        {"OK", "n", 0, "Adams", ""},
        {"OK", "?", 2, "", "a logical key is T, F, Y or N"},
    };
    for (const Case& c : cases) {
      const std::string arguments =
          "seek people " + c.key + " --index " + c.index + "." + ext + " --fields NAME";
      Expect(arguments, c.status, c.found.empty() ? "" : "NAME\r\n" + c.found + "\r\n",
             c.err.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.err});
    }
    // With Meyer (T) deleted the true records left are Zorn (Y, deleted) and Koch (y): an index
    // of the stored bytes keeps those spellings apart, and the seek still finds Koch in both.
    Expect("delete people 1", 0, "");
    Expect("seek people T --index OK." + ext + " --fields NAME", 0, "NAME\r\nKoch\r\n");
  }
}

// Whether process pid has path open.
bool HoldsOpen(pid_t pid, const std::filesystem::path& path) {
  std::error_code error;
  for (const auto& fd :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (std::filesystem::read_symlink(fd.path(), error) == path) return true;
  }
  return false;
}

// The same through the program: the append opens the table and waits for the append lock this
// test holds; meanwhile the table is replaced, and the record goes into the new one.
TEST_F(VxdbfSeekTest, AppendWaitingForTheLockOfATableReplacedWritesIntoTheNewOne) {
  const std::filesystem::path path = std::filesystem::canonical(Host("PEOPLE.DBF"));
  std::filesystem::create_hard_link(path, Host("old.dbf"));
  const Bytes old = Read("old.dbf");
  auto holder = Create<TestTable>(Dos("PEOPLE"));
  holder->Open();
  ASSERT_TRUE(holder->AcquireAppendLock());

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int out = open((folder_ / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, 1) < 0 || chdir(folder_.c_str()) != 0) _exit(9);
    execl(VXDBF_PATH, "vxdbf", "append", "PEOPLE.DBF", "NAME=Baker", static_cast<char*>(nullptr));
    _exit(9);
  }
  // Open for a while, not just while the header is read: waiting for the lock.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int seen = 0;
  while (seen < 3 && std::chrono::steady_clock::now() < giveUp) {
    seen = HoldsOpen(pid, path) ? seen + 1 : 0;
    usleep(20000);
  }
  EXPECT_EQ(seen, 3) << "the append never held the table open";
  const Bytes replacement = People().Record("Nova     1.0020200101T").Build();
  Write("new.dbf", replacement);
  std::filesystem::rename(Host("new.dbf"), path);
  holder->UnlockRecord();
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const Bytes out = Read("out.txt");
  EXPECT_EQ(std::string(out.begin(), out.end()), "2\n");
  const Bytes now = Read("PEOPLE.DBF");
  ASSERT_EQ(now.size(), replacement.size() + kRecordLength);
  EXPECT_EQ(NameOfRecord(now, 2), "Baker   ");
  holder->Close();
  EXPECT_EQ(Read("old.dbf"), old) << "nothing went into the file replaced";
}

// A peer that writes a new table aside and renames it over the old one while an append waits for
// the old one's lock: the append writes into the table now at the path and names that record.
TEST_F(VxdbfSeekTest, AppendWritesIntoATableRenamedOverTheOneItWaitedFor) {
  const Bytes replacement = People().Record("Nova     1.0020200101T").Build();
  std::filesystem::create_hard_link(Host("PEOPLE.DBF"), Host("old.dbf"));
  const Bytes old = Read("old.dbf");
  vxdbf::TableLocation location;
  std::string problem;
  ASSERT_TRUE(vxdbf::LocateTable(Host("PEOPLE.DBF").string(), location, problem)) << problem;

  int replacements = 1;
  vxdbf::SetAppendLockedHook([&] {
    if (replacements-- <= 0) return;
    Write("new.dbf", replacement);
    std::filesystem::rename(Host("new.dbf"), Host("PEOPLE.DBF"));
  });
  testing::internal::CaptureStdout();
  const int status = vxdbf::AppendCommand(location, {"NAME=Baker"});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "2\n");
  EXPECT_EQ(status, 0);
  const Bytes now = Read("PEOPLE.DBF");
  ASSERT_EQ(now.size(), replacement.size() + kRecordLength);
  EXPECT_EQ(NameOfRecord(now, 2), "Baker   ");
  EXPECT_EQ(Read("old.dbf"), old) << "nothing went into the file replaced";

  // Replaced every time: the append gives up and writes nothing.
  replacements = 1000;
  std::FILE* messages = std::tmpfile();
  vxdbf::SetMessageStream(messages);
  vxdbf::SetFailureEnd([] { throw std::runtime_error("failed"); });
  EXPECT_THROW(vxdbf::AppendCommand(location, {"NAME=Baker"}), std::runtime_error);
  vxdbf::SetFailureEnd(nullptr);
  vxdbf::SetMessageStream(nullptr);
  vxdbf::SetAppendLockedHook(nullptr);
  std::rewind(messages);
  char text[512] = {};
  const std::string said(text, std::fread(text, 1, sizeof text - 1, messages));
  EXPECT_NE(
      said.find(
          "was replaced by another file each time the append had waited for its lock (3 times); "
          "nothing was appended"),
      std::string::npos)
      << said;
  std::fclose(messages);
  EXPECT_EQ(Read("PEOPLE.DBF"), replacement);
}

}  // namespace
}  // namespace vx::test
