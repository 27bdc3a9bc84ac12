// Which file is which for vxdbf: every file a command opens is the one its name names (a memo or
// .cpg file spelt as its table is, a new file made under the name typed), no output replaces one
// of them, the exit status tells what happened to the data, and a file that cannot be used is
// named with the reason in words.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/tools/vxdbf/vxdbf_tool_test.h"

namespace vx::test {
namespace {

using Result = ToolResult;

class VxdbfFilesTest : public VxdbfToolTest {
 protected:
  // Runs a shell command line in the scratch folder in which $V stands for vxdbf; standard output
  // and standard error come back apart.
  Result Shell(const std::string& line) {
    const std::filesystem::path errFile = folder_ / ".stderr";
    Result result;
    result.status = RunCommand("cd '" + folder_.string() + "' && export V=" VXDBF_PATH " && { " +
                                   line + " ; } 2>'" + errFile.string() + "'",
                               &result.out);
    const Bytes err = ReadHostFile(errFile);
    result.err.assign(err.begin(), err.end());
    std::filesystem::remove(errFile);
    return result;
  }
  Result Vxdbf(const std::string& arguments) { return Shell("$V " + arguments); }

  void ExpectDone(const std::string& arguments, const std::string& out = "") {
    const Result result = Vxdbf(arguments);
    EXPECT_EQ(result.status, 0) << arguments << "\n" << result.err;
    EXPECT_EQ(result.out, out) << arguments;
  }

  // A dBase table with a memo field and one record, made as a user makes it.
  void MakeMemoTable(const std::string& file, const std::string& name, const std::string& notes) {
    ExpectDone("create " + file + " NAME:C:8 NOTES:M");
    ExpectDone("append " + file + " NAME=" + name + " NOTES=" + notes, "1\n");
  }

  std::string Text(const std::string& name) const {
    const Bytes bytes = Read(name);
    return std::string(bytes.begin(), bytes.end());
  }
};

// The output of any command is refused when it is a file the command opens, however it is named:
// the table, either kind of memo file, the .cpg file, the index; through a link or another
// spelling too. Nothing is replaced.
TEST_F(VxdbfFilesTest, TheOutputIsNeverAFileTheCommandOpens) {
  std::vector<uint32_t> blocks;
  Write("fox.fpt", BuildFoxMemoFile(64, {{1, "fox memo"}}, &blocks));
  const std::string block = std::to_string(blocks[0]);
  Write("fox.dbf", DbfBuilder(0xF5, {{"TEXT", 'M', 10}})
                       .Record(std::string(10 - block.size(), ' ') + block)
                       .Build());
  MakeMemoTable("people.dbf", "Ann", "memo");
  Write("people.cpg", {'1', '2', '5', '2'});
  ExpectDone("index people people.ndx NAME", "people.ndx: 1 entries for 1 records on NAME\n");
  std::filesystem::create_hard_link(Host("people.dbf"), Host("hard.csv"));
  std::filesystem::create_symlink("people.dbt", Host("link.txt"));
  MakeMemoTable("lone.dbf", "Lone", "alone");
  std::filesystem::rename(Host("lone.dbt"),
                          Host("LONE.DBT"));  // found in another case: no lone.dbt exists
  struct Case {
    std::string arguments;
    std::string kept;
  } cases[] = {
      {"dump fox.dbf --memo -o fox.fpt", "fox.fpt"},
      {"dump fox.dbf -o fox.fpt", "fox.fpt"},
      {"info fox -o fox.fpt", "fox.fpt"},
      {"memo fox 1 TEXT -o fox.fpt", "fox.fpt"},
      {"dump people -o people.cpg", "people.cpg"},
      {"dump people --memo -o people.dbt", "people.dbt"},
      {"dump people -o link.txt", "people.dbt"},
      {"info people -o hard.csv", "people.dbf"},
      {"seek people --index people.ndx Ann -o people.ndx", "people.ndx"},
      {"dump lone.dbf --memo -o LONE.DBT", "LONE.DBT"},
  };
  for (const Case& c : cases) {
    const Bytes before = Read(c.kept);
    const Result result = Vxdbf(c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_NE(result.err.find("is a file the command reads; the output would replace it"),
              std::string::npos)
        << c.arguments << "\n"
        << result.err;
    EXPECT_EQ(Read(c.kept), before) << c.arguments;
  }
  ExpectDone("dump lone.dbf --memo", "NAME,NOTES\r\nLone,alone\r\n");
}

// A folder may hold a table in two spellings: each reads and writes its own memo file, and a new
// index under a name another file has in another case is a file of its own.
TEST_F(VxdbfFilesTest, EachSpellingOfATableHasItsOwnFiles) {
  MakeMemoTable("people.dbf", "low", "lower");
  MakeMemoTable("PEOPLE.DBF", "UP", "UPPER");
  ExpectDone("index PEOPLE.DBF codes.ndx NAME", "codes.ndx: 1 entries for 1 records on NAME\n");
  const Bytes upperMemo = Read("PEOPLE.DBT"), otherIndex = Read("codes.ndx");

  ExpectDone("dump people.dbf --memo", "NAME,NOTES\r\nlow,lower\r\n");
  ExpectDone("memo people.dbf 1 NOTES", "lower\n");
  ExpectDone("append people.dbf NAME=two NOTES=second", "2\n");
  ExpectDone("dump people.dbf --memo", "NAME,NOTES\r\nlow,lower\r\ntwo,second\r\n");
  ExpectDone("dump PEOPLE.DBF --memo", "NAME,NOTES\r\nUP,UPPER\r\n");
  ExpectDone("index people.dbf CODES.NDX NAME", "CODES.NDX: 2 entries for 2 records on NAME\n");
  EXPECT_EQ(Read("PEOPLE.DBT"), upperMemo);
  EXPECT_EQ(Read("codes.ndx"), otherIndex);
  ExpectDone("check PEOPLE.DBF --index codes.ndx",
             "codes.ndx: sound: 1 entries for 1 records on NAME\n");

  // A memo file in another case is the table's only when no other spelling of the table owns it.
  std::filesystem::remove(Host("people.dbt"));
  const Result dump = Vxdbf("dump people.dbf --memo");
  EXPECT_EQ(dump.status, 1);
  EXPECT_NE(dump.err.find("does not exist"), std::string::npos) << dump.err;
  EXPECT_EQ(Vxdbf("append people.dbf NAME=three NOTES=third").status, 1);
  EXPECT_EQ(Read("PEOPLE.DBT"), upperMemo);
}

// A new table is made with exactly the name typed, and its memo and .cpg files spelt as it is.
TEST_F(VxdbfFilesTest, NewTablesTakeTheNameTyped) {
  ExpectDone("create PEOPLE.DBF NAME:C:8 NOTES:M");
  ExpectDone("create people.dbf NAME:C:8 NOTES:M --encoding utf-8");
  ExpectDone("create Mixed.Dbf NAME:C:8 NOTES:M");
  for (const char* name : {"PEOPLE.DBT", "people.dbt", "people.cpg", "Mixed.Dbt"}) {
    EXPECT_TRUE(std::filesystem::exists(Host(name))) << name;
  }
  const Result again = Vxdbf("create people NAME:C:8");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
}

// A create that cannot write its files whole (a file-size limit in the child) exits 1, names the
// cause and leaves no file behind, so the same create succeeds once there is room.
TEST_F(VxdbfFilesTest, CreateThatCannotFinishLeavesNothing) {
  std::string manyFields;
  for (int i = 1; i <= 40; ++i) manyFields += " F" + std::to_string(i) + ":C:5";
  struct Case {
    std::string arguments;
    int limit;  // bytes a file may reach
  } cases[] = {
      {"create big" + manyFields, 1000},      // the table's header does not fit
      {"create memo NAME:C:8 NOTES:M", 300},  // the table fits, its memo file does not
  };
  for (const Case& c : cases) {
    const Result result =
        Shell("prlimit --fsize=" + std::to_string(c.limit) + " $V " + c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_NE(result.err.find("the file-size limit is reached"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("nothing was created"), std::string::npos) << result.err;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      ADD_FAILURE() << entry.path() << " was left";
    ExpectDone(c.arguments);
    ExpectDone("dump " + c.arguments.substr(7, c.arguments.find(' ', 7) - 7) + " --no-header");
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      std::filesystem::remove(entry.path());
  }
}

// A command that changed a table exits 0 when the change is made though its report is lost (a
// retry would make it twice); one that only reads exits 1 when its output is lost. Both say so.
TEST_F(VxdbfFilesTest, ExitStatusTellsWhatHappenedToTheData) {
  ExpectDone("create t NAME:C:8 NOTES:M");
  ExpectDone("append t NAME=first NOTES=memo", "1\n");
  ExpectDone("index t t.ndx NAME", "t.ndx: 1 entries for 1 records on NAME\n");
  struct Case {
    std::string arguments;
    int status;
    std::string message;
  } cases[] = {
      {"memo t 1 NOTES > /dev/full", 1,
       "standard output: cannot be written: No space left on device"},
      {"append t NAME=second > /dev/full", 0,
       "standard output: what the command reports could not be written"},
      {"append t NAME=third >&-", 0, "the change itself was made"},
      {"index t t.ndx NAME > /dev/full", 0, "the change itself was made"},
      {"reindex t t.ndx > /dev/full", 0, "the change itself was made"},
      {"check t --index t.ndx > /dev/full", 1,
       "standard output: cannot be written: No space left on device"},
      {"info t -o /dev/full", 1, "/dev/full: cannot be written: No space left on device"},
      {"info t --json > /dev/full", 1, "standard output: cannot be written"},
      {"dump t > /dev/full", 1, "standard output: cannot be written: No space left on device"},
      {"dump t --format json >&-", 1, "standard output: cannot be written: Bad file descriptor"},
      {"seek t --index t.ndx first > /dev/full", 1,
       "standard output: cannot be written: No space left on device"},
  };
  for (const Case& c : cases) {
    const Result result = Vxdbf(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
  }
  ExpectDone("dump t --no-header --memo", "first,memo\r\nsecond,\r\nthird,\r\n");
  ExpectDone("check t --index t.ndx", "t.ndx: sound: 3 entries for 3 records on NAME\n");
}

// Files other programs hold, and a read-only file system, are named in words, not by DOS codes or
// as a full disk.
TEST_F(VxdbfFilesTest, FileFaultsAreNamedInWords) {
  ExpectDone("create t NAME:C:8 NOTES:M");
  ExpectDone("append t NAME=first", "1\n");
  ExpectDone("index t t.ndx NAME", "t.ndx: 1 entries for 1 records on NAME\n");
  struct Held {
    std::string file;
    std::vector<std::string> arguments;
  } helds[] = {
      {"T.NDX", {"index t t.ndx NAME", "dump t --index t.ndx", "reindex t t.ndx"}},
      {"T.DBF", {"append t NAME=second", "dump t"}},
      {"T.DBT", {"append t NAME=second NOTES=memo"}},
  };
  for (const Held& h : helds) {
    dos::Handle held = 0;
    ASSERT_EQ(dos::Open(Dos(h.file), dos::omReadWrite | dos::omDenyAll, held), dos::kOk);
    for (const std::string& arguments : h.arguments) {
      const Result result = Vxdbf(arguments);
      EXPECT_EQ(result.status, 1) << arguments;
      EXPECT_NE(result.err.find("another program has the file open"), std::string::npos)
          << arguments << "\n"
          << result.err;
    }
    if (h.file == "T.NDX") {
      const Result check = Vxdbf("check t --index t.ndx");
      EXPECT_EQ(check.status, 1);
      EXPECT_NE(check.out.find("t.ndx: another program has the file open"), std::string::npos)
          << check.out;
    }
    dos::Close(held);
  }
  ExpectDone("dump t --memo --no-header", "first,\r\n");

  if (geteuid() != 0 || Shell("unshare -m true").status != 0)
    GTEST_SKIP() << "a read-only mount needs root";
  const Bytes table = Read("t.dbf"), memo = Read("t.dbt"), index = Read("t.ndx");
  struct Case {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"append t NAME=second", "t.dbf: the file system is read-only"},
      {"append t NAME=second NOTES=memo", "t.dbt: the file system is read-only"},
      {"delete t 1", "t.dbf: the file system is read-only"},
      {"index t t.ndx NAME", "t.ndx: cannot be written: the file system is read-only"},
      {"create u A:C:1", "cannot be created: Read-only file system"},
  };
  for (const Case& c : cases) {
    const Result result = Shell(
        "unshare -m sh -c 'mount --bind . . && mount -o remount,bind,ro . && cd \"$PWD\" && $V " +
        c.arguments + "'");
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
    EXPECT_EQ(result.err.find("disk is full"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(": DOS error"), std::string::npos) << "the code alone, not in words\n"
                                                                 << result.err;
  }
  EXPECT_EQ(Read("t.dbf"), table);
  EXPECT_EQ(Read("t.dbt"), memo);
  EXPECT_EQ(Read("t.ndx"), index);

  // A user who may read the table but not write it.
  std::filesystem::permissions(folder_, std::filesystem::perms::all,
                               std::filesystem::perm_options::add);
  using std::filesystem::perms;
  for (const char* name : {"t.dbf", "t.dbt"}) {
    std::filesystem::permissions(Host(name), perms::owner_read | perms::owner_write |
                                                 perms::group_read | perms::others_read);
  }
  const Result denied =
      Shell("setpriv --reuid=65534 --regid=65534 --clear-groups $V append t NAME=second");
  EXPECT_EQ(denied.status, 1);
  EXPECT_NE(denied.err.find("t.dbf: access denied"), std::string::npos) << denied.err;
  EXPECT_EQ(Read("t.dbf"), table);
}

// A create on a full disk (a small file system of its own) says so and leaves nothing.
TEST_F(VxdbfFilesTest, CreateOnAFullDiskLeavesNothing) {
  if (geteuid() != 0 || Shell("unshare -m true").status != 0)
    GTEST_SKIP() << "a small file system needs root";
  std::string fields;  // a header of 6,433 bytes, more than the 4,096 the disk holds
  for (int i = 1; i <= 200; ++i) fields += " F" + std::to_string(i) + ":C:1";
  std::filesystem::create_directory(Host("small"));
  const Result result =
      Shell("unshare -m sh -c 'mount -t tmpfs -o size=4k tmpfs small && $V create small/big" +
            fields + " && echo made; ls small'");
  EXPECT_NE(result.err.find("small/big.dbf: the disk is full"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("nothing was created"), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "") << "nothing is left on the full disk";
}

}  // namespace
}  // namespace vx::test
