// The commands that keep tables: import (every record or none), pack and zap (the old set of
// files or the new one, whatever moment a kill comes at), update, and the ways out into SQL
// databases (export into SQLite, dump --format sql), read back by the databases' own programs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/vxdbf/vxdbf_tool_test.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/keeping_hooks.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

class VxdbfKeepingTest : public VxdbfToolTest {
 protected:
  // Runs the tool; expects status 0 and gives standard output.
  std::string Done(const std::string& arguments) {
    const ToolResult result = RunTool(arguments);
    EXPECT_EQ(result.status, 0) << arguments << "\n" << result.err;
    return result.out;
  }
  std::string Text(const std::string& name) const {
    const Bytes bytes = Read(name);
    return std::string(bytes.begin(), bytes.end());
  }
  void Put(const std::string& name, const std::string& text) const {
    Write(name, Bytes(text.begin(), text.end()));
  }
  // A shell command in the scratch folder; its standard output.
  int Shell(const std::string& line, std::string* out = nullptr) {
    return RunCommand("cd '" + folder_.string() + "' && " + line, out);
  }

  // PEOPLE with every type a dBase table stores, a memo file and two indexes; records 2 and 4
  // deleted.
  void MakePeople() {
    Done("create people.dbf NAME:C:20 AGE:N:3 PAY:N:9:2 BORN:D OK:L NOTES:M");
    Done("append people.dbf NAME=Ann AGE=41 PAY=1234.5 BORN=1983-04-05 OK=T 'NOTES=first\nsecond'");
    Done("append people.dbf NAME=Bob AGE=7 NOTES=gone");
    Done("append people.dbf 'NAME=Cy, \"the\" third' AGE=19 OK=F NOTES=kept");
    Done("append people.dbf NAME=Dee PAY=-3.25 NOTES=gone2");
    Done("append people.dbf NAME=Eve AGE=30");
    Done("delete people.dbf 2");
    Done("delete people.dbf 4");
    Done("index people.dbf byname.ndx NAME");
    Done("index people.dbf byage.ntx 'STR(AGE)'");
  }

  // Every file of the set, to compare byte for byte.
  std::vector<Bytes> PeopleFiles() const {
    return {Read("people.dbf"), Read("people.dbt"), Read("byname.ndx"), Read("byage.ntx")};
  }

  // Nothing of a staged change is left beside the table.
  void ExpectNoStaging() {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
      EXPECT_EQ(entry.path().filename().string().find(".vxdbf-"), std::string::npos)
          << entry.path();
      EXPECT_EQ(entry.path().filename().string().find("vxdbf-switch"), std::string::npos)
          << entry.path();
    }
  }

  void ExpectIndexesSound() {
    for (const char* index : {"byname.ndx", "byage.ntx"}) {
      const ToolResult check = RunTool(std::string("check people.dbf --index ") + index);
      EXPECT_EQ(check.status, 0) << check.out << check.err;
    }
  }
};

// Whatever a table holds comes back the same through each format: dump, import into an empty
// table of the same fields, dump again.
TEST_F(VxdbfKeepingTest, ImportGivesBackWhatDumpWrote) {
  MakePeople();
  const struct {
    const char* format;
    const char* file;
  } kFormats[] = {{"csv", "rows.csv"}, {"tsv", "rows.tsv"}, {"ndjson", "rows.ndjson"}};
  for (const auto& [format, file] : kFormats) {
    SCOPED_TRACE(format);
    const std::string dump = Done(std::string("dump people.dbf --memo --format ") + format);
    Put(file, dump);
    fs::remove(Host("copy.dbf"));
    fs::remove(Host("copy.dbt"));
    Done("create copy.dbf NAME:C:20 AGE:N:3 PAY:N:9:2 BORN:D OK:L NOTES:M");
    EXPECT_EQ(Done(std::string("import --format ") + format + " copy.dbf " + file),
              "3 records imported\n");
    EXPECT_EQ(Done(std::string("dump copy.dbf --memo --format ") + format), dump);
  }
  // Standard input, and a header naming some fields in another order.
  ASSERT_EQ(Shell("printf 'AGE,name\\r\\n5,Flo\\r\\n' | " VXDBF_PATH " import copy.dbf"), 0);
  EXPECT_EQ(Done("dump copy.dbf --fields NAME,AGE"),
            "NAME,AGE\r\nAnn,41\r\n\"Cy, \"\"the\"\" third\",19\r\nEve,30\r\nFlo,5\r\n");
}

// A bad value in the middle of the input leaves the table, its memo file and its indexes byte
// for byte as they were, and names the line and the field; --skip-bad imports the others.
TEST_F(VxdbfKeepingTest, ABadLineImportsNothingUnlessSkipped) {
  MakePeople();
  Put("new.csv", "NAME,AGE,NOTES\nGus,1,memo one\nHal,old,memo two\nIda,3,\"memo\nthree\"\n");
  const std::vector<Bytes> before = PeopleFiles();
  const ToolResult bad = RunTool("import people.dbf new.csv --index byname.ndx --index byage.ntx");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("line 3, field AGE: the value is not a number"), std::string::npos)
      << bad.err;
  EXPECT_NE(bad.err.find("nothing was imported"), std::string::npos) << bad.err;
  EXPECT_EQ(PeopleFiles(), before);
  ExpectNoStaging();

  const ToolResult skipped =
      RunTool("import --skip-bad people.dbf new.csv --index byname.ndx --index byage.ntx");
  EXPECT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_EQ(skipped.out, "2 records imported, 1 line skipped\n");
  EXPECT_NE(skipped.err.find("line 3, field AGE"), std::string::npos) << skipped.err;
  EXPECT_EQ(Done("dump people.dbf --memo --fields NAME,NOTES --index byname.ndx"),
            "NAME,NOTES\r\nAnn,\"first\nsecond\"\r\n\"Cy, \"\"the\"\" third\",kept\r\nEve,\r\n"
            "Gus,memo one\r\nIda,\"memo\nthree\"\r\n");
  ExpectIndexesSound();
  ExpectNoStaging();
}

// Lines that are no rows, names the table lacks and input that cannot be read at all are named
// with the input's name; nothing is imported.
TEST_F(VxdbfKeepingTest, InputThatIsNoTableOfRecordsIsRefused) {
  MakePeople();
  const std::vector<Bytes> before = PeopleFiles();
  const struct {
    const char* input;
    const char* file;
    const char* message;
  } kCases[] = {
      {"NAME,AGE\nJo,1,2\n", "a.csv", "a.csv: line 2: 3 values, the header names 2"},
      {"NAME,SHOE\nJo,1\n", "b.csv", "names the field SHOE, which the table does not have"},
      {"NAME\n\"Jo\n", "c.csv", "line 2: a quoted value is never closed"},
      {"NAME,NAME\nJo,Jo\n", "d.csv", "the name NAME is given twice"},
      {"{\"NAME\":\"Jo\"}\n[1]\n", "e.ndjson", "line 2: no JSON object"},
      {"{\"NAME\":{\"a\":1}}\n", "f.ndjson", "the value of NAME is no text"},
      {"NAME\nJosephine Bloggs the younger one\n", "g.csv", "field NAME: the value is too long"},
      {"", "h.csv", "no header row"},
  };
  for (const auto& [input, file, message] : kCases) {
    Put(file, input);
    const ToolResult result = RunTool(std::string("import people.dbf ") + file);
    EXPECT_EQ(result.status, 1) << file;
    EXPECT_NE(result.err.find(message), std::string::npos) << file << ": " << result.err;
  }
  EXPECT_EQ(PeopleFiles(), before);
  ExpectNoStaging();
}

// --create makes a table whose fields fit the values; codes with leading zeros stay text.
TEST_F(VxdbfKeepingTest, CreateFitsTheFieldsToTheValues) {
  Put("in.csv",
      "id,price,day,paid,zip,first name,story\n"
      "1,12.5,2024-02-29,T,02134,Ann,short\n"
      "-20,3,2024-03-01,n,10001,Bartholomew,\"two\nlines\"\n");
  EXPECT_EQ(Done("import new.dbf in.csv --create"), "2 records imported\n");
  const std::string info = Done("info new.dbf");
  for (const char* field : {"ID", "PRICE", "DAY", "PAID", "ZIP", "FIRST_NAME", "STORY"})
    EXPECT_NE(info.find(field), std::string::npos) << field << "\n" << info;
  EXPECT_EQ(Done("dump new.dbf --memo"),
            "ID,PRICE,DAY,PAID,ZIP,FIRST_NAME,STORY\r\n1,12.5,2024-02-29,T,02134,Ann,short\r\n"
            "-20,3.0,2024-03-01,F,10001,Bartholomew,\"two\nlines\"\r\n");
  const ToolResult again = RunTool("import new.dbf in.csv --create");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
  // A failed import takes the table it made with it.
  Put("word.csv", "text\n" + std::string(300, 'x') + "\n");
  const ToolResult failed = RunTool("import made.dbf word.csv --create");
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("a word longer than 254 characters"), std::string::npos) << failed.err;
  EXPECT_FALSE(fs::exists(Host("made.dbf")));
  EXPECT_FALSE(fs::exists(Host("made.dbt")));
}

// The table is held for the whole import: while another program has it open the import is
// refused, naming why, and changes nothing.
TEST_F(VxdbfKeepingTest, ImportAndPackWaitForNoOtherProgram) {
  MakePeople();
  Put("one.csv", "NAME\nJo\n");
  const std::vector<Bytes> before = PeopleFiles();
  std::unique_ptr<TestTable> peer = vx::Create<TestTable>(Dos("PEOPLE"));
  peer->Open();
  ASSERT_TRUE(peer->IsOpen());
  for (const char* command :
       {"import people.dbf one.csv", "pack people.dbf", "zap people.dbf --yes"}) {
    const ToolResult result = RunTool(command);
    EXPECT_EQ(result.status, 1) << command;
    EXPECT_NE(result.err.find("another program has the file open"), std::string::npos)
        << command << ": " << result.err;
  }
  peer->Close();
  EXPECT_EQ(PeopleFiles(), before);
  ExpectNoStaging();
}

// Pack keeps the live records with their memos, compacts the memo file and rebuilds both
// indexes; dBase's other readers see the result.
TEST_F(VxdbfKeepingTest, PackRemovesTheDeletedRecordsAndTheirMemos) {
  MakePeople();
  const std::string live = Done("dump people.dbf --memo");
  const auto memoSize = fs::file_size(Host("people.dbt"));
  fs::permissions(Host("people.dbf"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Done("pack people.dbf --index byname.ndx --index byage.ntx"),
            "3 records kept, 2 removed\n");
  EXPECT_EQ(Done("dump people.dbf --memo --deleted"),
            "deleted," + live.substr(0, live.find("\r\n")) +
                "\r\n,Ann,41,1234.50,1983-04-05,T,"
                "\"first\nsecond\"\r\n,\"Cy, \"\"the\"\" third\",19,,,F,kept\r\n,Eve,30,,,,\r\n");
  EXPECT_LT(fs::file_size(Host("people.dbt")), memoSize);
  EXPECT_EQ(fs::status(Host("people.dbf")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
      << "the new table keeps the old one's mode";
  ExpectIndexesSound();
  EXPECT_EQ(Done("seek people.dbf --index byage.ntx ' 30' --fields NAME"), "NAME\r\nEve\r\n");
  ExpectNoStaging();
  if (Shell(SystemPython() + " -c 'import dbfread' 2>/dev/null") == 0) {
    std::string peer;
    ASSERT_EQ(Shell(SystemPython() +
                        " -c 'import dbfread; [print(r[\"NAME\"], repr(r[\"NOTES\"])) for r in "
                        "dbfread.DBF(\"people.dbf\")]'",
                    &peer),
              0);
    // The memos' bytes as they were written, line ends included.
    EXPECT_EQ(peer, "Ann 'first\\r\\nsecond\\r\\n'\nCy, \"the\" third 'kept\\r\\n'\nEve None\n");
  }
  EXPECT_EQ(Done("zap people.dbf --index byname.ndx --yes --index byage.ntx"),
            "0 records kept, 3 removed\n");
  EXPECT_EQ(Done("dump people.dbf"), "NAME,AGE,PAY,BORN,OK,NOTES\r\n");
  EXPECT_EQ(fs::file_size(Host("people.dbt")), 512u);
  ExpectIndexesSound();
  const ToolResult unconfirmed = RunTool("zap people.dbf");
  EXPECT_EQ(unconfirmed.status, 2);
  EXPECT_NE(unconfirmed.err.find("give --yes"), std::string::npos) << unconfirmed.err;
}

// A process stopped at each moment of an import or a pack (as a kill stops it) leaves the old
// set of files or the new one: the next command finishes or undoes the change, and everything
// reads as one whole table with sound indexes.
TEST_F(VxdbfKeepingTest, AKillAtAnyMomentLeavesTheOldSetOrTheNew) {
  MakePeople();
  Put("more.csv", "NAME,AGE,NOTES\nGus,1,memo one\nIda,3,\"memo\nthree\"\n");
  const std::string base = folder_.string() + "/";
  const struct {
    std::vector<std::string> args;
  } kCommands[] = {
      {{"import", base + "people.dbf", base + "more.csv", "--index", base + "byname.ndx", "--index",
        base + "byage.ntx"}},
      {{"pack", base + "people.dbf", "--index", base + "byname.ndx", "--index",
        base + "byage.ntx"}},
  };
  const struct {
    vxdbf::KeepingPoint point;
    int occurrence;
    bool changed;  // the change is made once the command that follows has looked
  } kMoments[] = {
      {vxdbf::KeepingPoint::kRecordsWritten, 1, false},
      {vxdbf::KeepingPoint::kStaged, 1, false},
      {vxdbf::KeepingPoint::kMarked, 1, true},
      {vxdbf::KeepingPoint::kFileSwitched, 1, true},
      {vxdbf::KeepingPoint::kFileSwitched, 3, true},
  };
  fs::copy(folder_, folder_.parent_path() / (folder_.filename().string() + "-before"));
  const fs::path before = folder_.parent_path() / (folder_.filename().string() + "-before");
  for (const auto& [args] : kCommands) {
    // The dump of the table after the command ran whole.
    ASSERT_EQ(std::system(("cp -a '" + before.string() + "/.' '" + base + "'").c_str()), 0);
    std::string whole = "vxdbf";
    for (const std::string& arg : args) whole += " '" + arg + "'";
    ASSERT_EQ(Shell(VXDBF_PATH + whole.substr(5) + " >/dev/null"), 0);
    const std::string after = Done("dump people.dbf --memo --deleted");
    for (const auto& [point, occurrence, changed] : kMoments) {
      SCOPED_TRACE(args[0] + " stopped at moment " + std::to_string(static_cast<int>(point)) + "/" +
                   std::to_string(occurrence));
      for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
        fs::remove_all(entry.path());
      ASSERT_EQ(std::system(("cp -a '" + before.string() + "/.' '" + base + "'").c_str()), 0);
      const std::string old = Done("dump people.dbf --memo --deleted");
      const pid_t child = fork();
      if (child == 0) {
        int seen = 0;
        vxdbf::SetKeepingHook([&, point = point, occurrence = occurrence](vxdbf::KeepingPoint at) {
          if (at == point && ++seen == occurrence) _exit(99);
        });
        std::vector<std::string> argv = {"vxdbf"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& a : argv) pointers.push_back(a.data());
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        _exit(vxdbf::RunVxdbf(static_cast<int>(pointers.size()), pointers.data()) == 0 ? 0 : 1);
      }
      ASSERT_EQ(WaitForChild(child), 99) << "the command never reached the moment";
      EXPECT_EQ(Done("dump people.dbf --memo --deleted"), changed ? after : old);
      ExpectIndexesSound();
      ExpectNoStaging();
    }
  }
  fs::remove_all(before);
}

// A full disk in the middle of an import leaves every file as it was.
TEST_F(VxdbfKeepingTest, AFullDiskImportsNothing) {
  if (geteuid() != 0 || Shell("unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "a small file system needs root and unshare";
  std::string rows = "NAME,NOTES\n";
  for (int i = 0; i < 3000; ++i) rows += "N" + std::to_string(i) + ",a memo of some length\n";
  Put("many.csv", rows);
  std::string out;
  const int status = Shell(
      "unshare -m sh -c 'mkdir -p small && mount -t tmpfs -o size=160k tmpfs small && "
      "cd small && " VXDBF_PATH " create t.dbf NAME:C:10 NOTES:M >/dev/null && " VXDBF_PATH
      " append t.dbf NAME=one NOTES=kept >/dev/null && cp t.dbf t.dbt .. && " VXDBF_PATH
      " import t.dbf ../many.csv; echo status $?; cmp t.dbf ../t.dbf && cmp t.dbt ../t.dbt && "
      "echo same; ls -a'",
      &out);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("status 1"), std::string::npos) << out;
  EXPECT_NE(out.find("same"), std::string::npos) << out;
  EXPECT_EQ(out.find(".vxdbf-"), std::string::npos) << out;
}

TEST_F(VxdbfKeepingTest, UpdateChangesThePickedRecordsAndTheirKeys) {
  MakePeople();
  EXPECT_EQ(
      Done("update people.dbf 1 AGE=50 'NOTES=new text' --index byage.ntx --index byname.ndx"),
      "1 record updated\n");
  EXPECT_EQ(Done("update people.dbf --where AGE=30 NAME=Abe --index byname.ndx --index byage.ntx"),
            "1 record updated\n");
  EXPECT_EQ(Done("update people.dbf --where NAME=Nobody AGE=1"), "0 records updated\n");
  EXPECT_EQ(
      Done("dump people.dbf --memo --index byname.ndx --fields NAME,AGE,NOTES"),
      "NAME,AGE,NOTES\r\nAbe,30,\r\nAnn,50,new text\r\n\"Cy, \"\"the\"\" third\",19,kept\r\n");
  ExpectIndexesSound();
  const struct {
    const char* args;
    int status;
    const char* message;
  } kRefused[] = {
      {"update people.dbf 9 AGE=1", 1, "has no record 9"},
      {"update people.dbf 1 AGE=old", 1, "the value of AGE is not a number"},
      {"update people.dbf 1 SHOE=1", 1, "the table has no field SHOE"},
      {"update people.dbf one AGE=1", 2, "'one' is no record number"},
      {"update people.dbf 1", 2, "update needs NAME=VALUE"},
      {"update people.dbf 1 --where AGE=30 AGE=1", 2, "RECNO or --where NAME=VALUE, not both"},
  };
  const Bytes table = Read("people.dbf");
  for (const auto& [args, status, message] : kRefused) {
    const ToolResult result = RunTool(args);
    EXPECT_EQ(result.status, status) << args;
    EXPECT_NE(result.err.find(message), std::string::npos) << args << ": " << result.err;
  }
  EXPECT_EQ(Read("people.dbf"), table);
  // An index found damaged is named before anything is written.
  Bytes index = Read("byname.ndx");
  ASSERT_GT(index.size(), 530u);
  std::fill(index.begin() + 512, index.begin() + 530, 0xFF);
  Write("byname.ndx", index);
  const ToolResult damaged = RunTool("update people.dbf 1 NAME=Bea --index byname.ndx");
  EXPECT_EQ(damaged.status, 1);
  EXPECT_NE(damaged.err.find("nothing changed (rebuild it with"), std::string::npos) << damaged.err;
  EXPECT_EQ(Read("people.dbf"), table);
  EXPECT_EQ(Read("byname.ndx"), index);
}

// The SQLite database export writes reads back with SQLite's own program: typed columns, NULL
// where a field holds no value, the live records only, an index for each index file.
TEST_F(VxdbfKeepingTest, ExportIsReadBackBySqlite) {
  if (Shell("command -v sqlite3 >/dev/null") != 0) GTEST_SKIP() << "no sqlite3 program";
  MakePeople();
  EXPECT_EQ(Done("export people.dbf out.sqlite --index byname.ndx --index byage.ntx"), "");
  std::string out;
  ASSERT_EQ(Shell("sqlite3 out.sqlite \"select name, typeof(age), age, typeof(pay), pay, "
                  "typeof(born), born, typeof(ok), ok, typeof(notes), notes from people\"",
                  &out),
            0);
  EXPECT_EQ(out,
            "Ann|integer|41|real|1234.5|text|1983-04-05|integer|1|text|first\nsecond\n"
            "Cy, \"the\" third|integer|19|null||null||integer|0|text|kept\n"
            "Eve|integer|30|null||null||null||null|\n");
  ASSERT_EQ(Shell("sqlite3 out.sqlite .schema", &out), 0);
  EXPECT_NE(out.find("\"people\" (\"name\" VARCHAR(20), \"age\" INTEGER, \"pay\" "
                     "NUMERIC(9,2), \"born\" DATE, \"ok\" BOOLEAN, \"notes\" TEXT)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("CREATE INDEX \"people_byage\" ON \"people\" (\"age\")"), std::string::npos)
      << out;
  // A second table goes into the same database; the same one again is refused, and the
  // database stays as it was.
  Done("create other.dbf CODE:C:3");
  Done("export other.dbf out.sqlite");
  const Bytes database = Read("out.sqlite");
  const ToolResult again = RunTool("export people.dbf out.sqlite");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
  EXPECT_EQ(Read("out.sqlite"), database);
  const ToolResult own = RunTool("export people.dbf people.dbt");
  EXPECT_EQ(own.status, 1);
  EXPECT_NE(own.err.find("is a file of the table"), std::string::npos) << own.err;
  // Rows go in batches: two whole ones and a part come out in their order.
  std::string rows = "N\n";
  for (int i = 1; i <= 130; ++i) rows += std::to_string(i) + "\n";
  Put("many.csv", rows);
  Done("import many.dbf many.csv --create");
  Done("export many.dbf out.sqlite");
  ASSERT_EQ(Shell("sqlite3 out.sqlite 'select count(*), sum(n), min(rowid = n) from many'", &out),
            0);
  EXPECT_EQ(out, "130|8515|1\n");
  // The SQLite script of dump makes the same table.
  ASSERT_EQ(Shell(VXDBF_PATH " dump people.dbf --format sql --dialect sqlite | sqlite3 s.sqlite"),
            0);
  ASSERT_EQ(Shell("sqlite3 s.sqlite 'select count(*), sum(age), count(born) from people'", &out),
            0);
  EXPECT_EQ(out, "3|90|1\n");
}

// FoxPro's fields go into SQLite by their values: a picture as a blob, memo text with LF line
// ends, Visual FoxPro's integers, currency and varbinary typed, and NULL for no value.
TEST_F(VxdbfKeepingTest, ExportTypesFoxProFields) {
  if (Shell("command -v sqlite3 >/dev/null") != 0) GTEST_SKIP() << "no sqlite3 program";
  std::vector<uint32_t> blocks;
  Write("FOX.FPT", BuildFoxMemoFile(64, {{1, "first\r\nsecond"}, {0, "\x01\x02pic"}}, &blocks));
  const auto number = [](uint32_t block) {
    const std::string digits = std::to_string(block);
    return std::string(10 - digits.size(), ' ') + digits;
  };
  Write("FOX.DBF", DbfBuilder(0xF5, {{"TITLE", 'C', 5}, {"TEXT", 'M', 10}, {"PIC", 'G', 10}})
                       .Record("One  " + number(blocks[0]) + number(blocks[1]))
                       .Record("Two  " + std::string(20, ' '))
                       .Build());
  const auto le = [](uint64_t value, int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i) text += static_cast<char>(value >> (8 * i) & 0xFF);
    return text;
  };
  Write("VFP.DBF", DbfBuilder(0x30, {{"QTY", 'I', 4}, {"PRICE", 'Y', 8, 4}, {"RAW", 'Q', 3}})
                       .Record(le(static_cast<uint32_t>(-42), 4) + le(123456, 8) + "\x01\x02\x03")
                       .Build());
  Done("export fox.dbf out.sqlite");
  Done("export vfp.dbf out.sqlite");
  std::string out;
  ASSERT_EQ(Shell("sqlite3 out.sqlite \"select title, replace(text, char(10), '|'), typeof(pic), "
                  "hex(pic) from fox; select qty, price, typeof(raw), hex(raw) from vfp\"",
                  &out),
            0);
  EXPECT_EQ(out, "One|first|second|blob|0102706963\nTwo||null|\n-42|12.3456|blob|010203\n");
  ASSERT_EQ(Shell("sqlite3 out.sqlite .schema", &out), 0);
  EXPECT_NE(out.find("\"pic\" BLOB"), std::string::npos) << out;
  EXPECT_NE(out.find("\"price\" NUMERIC(19,4)"), std::string::npos) << out;
}

// Each cell of the SQL dump in both dialects: plain ones copied from the record, and text with
// bytes to escape or convert, a signed integer, stored values that are no values of their column
// (named on standard error, written as NULL), blanks as NULL.
TEST_F(VxdbfKeepingTest, SqlDumpWritesEachKindOfCell) {
  Done("create t.dbf NAME:C:16 AGE:N:3 PAY:N:7:2 BORN:D OK:L");
  Done("append t.dbf NAME=Ann AGE=41 PAY=12.5 BORN=1983-04-05 OK=T");
  Done("append t.dbf 'NAME=a\\b\tc'\"'\"'d\"\xC3\xA9' OK=F");
  Done("append t.dbf NAME=");
  Bytes bytes = Read("t.dbf");
  constexpr std::size_t kFirstRecord = 32 + 5 * 32 + 1, kRecordLength = 36;
  const auto put = [&](int recNo, std::size_t at, std::string_view text) {
    std::copy(text.begin(), text.end(),
              bytes.begin() + kFirstRecord + (recNo - 1) * kRecordLength + at);
  };
  put(2, 17, " +5");       // AGE: an integer with its sign
  put(3, 17, "1.5");       // AGE: a number, but no integer
  put(3, 27, "20231399");  // BORN: no day of the calendar
  Write("t.dbf", bytes);

  const ToolResult copy = RunTool("dump t.dbf --format sql --encoding 437");
  EXPECT_EQ(copy.status, 0) << copy.err;
  EXPECT_NE(copy.out.find("FROM STDIN;\n"
                          "Ann\t41\t12.50\t1983-04-05\tt\n"
                          "a\\\\b\\tc'd\"\xC3\xA9\t5\t\\N\t\\N\tf\n"
                          "\t\\N\t\\N\t\\N\t\\N\n"
                          "\\.\nCOMMIT;\n"),
            std::string::npos)
      << copy.out;
  EXPECT_NE(copy.err.find("field AGE: 1 value is no number"), std::string::npos) << copy.err;
  EXPECT_NE(copy.err.find("field BORN: 1 value is no date"), std::string::npos) << copy.err;

  const ToolResult inserts = RunTool("dump t.dbf --format sql --dialect sqlite --encoding 437");
  EXPECT_EQ(inserts.status, 0) << inserts.err;
  EXPECT_NE(inserts.out.find("INSERT INTO \"t\" VALUES ('Ann',41,12.50,'1983-04-05',1);\n"
                             "INSERT INTO \"t\" VALUES ('a\\b\tc''d\"\xC3\xA9',5,NULL,NULL,0);\n"
                             "INSERT INTO \"t\" VALUES ('',NULL,NULL,NULL,NULL);\n"
                             "COMMIT;\n"),
            std::string::npos)
      << inserts.out;
}

// The PostgreSQL script of dump, loaded by psql into a server the test starts as an unprivileged
// user (the tests run as root in CI, which PostgreSQL refuses).
TEST_F(VxdbfKeepingTest, PostgresqlLoadsTheSqlDump) {
  std::string bin;
  if (Shell("ls -d /usr/lib/postgresql/*/bin 2>/dev/null | tail -1", &bin) != 0 || bin.empty())
    GTEST_SKIP() << "PostgreSQL is not installed";
  bin.pop_back();
  MakePeople();
  Put("weird.csv", "NAME,NOTES\n\"tab\there\",\"back\\slash\nline\"\n");
  Done("import people.dbf weird.csv");
  Put("people.sql", Done("dump people.dbf --format sql --memo"));
  const std::string user = geteuid() == 0 ? "runuser -u nobody -- " : "";
  const std::string data = folder_.string() + "/pg";
  fs::create_directory(data);
  if (geteuid() == 0) Shell("chown nobody '" + data + "' && chmod o+rx '" + folder_.string() + "'");
  const std::string port = std::to_string(20000 + getpid() % 20000);
  const std::string start = user + bin + "/initdb -D " + data +
                            "/db -A trust -U vx >/dev/null 2>&1 && " + user + bin + "/pg_ctl -D " +
                            data + "/db -o '-k " + data + " -p " + port +
                            " -c listen_addresses=' -w -l " + data + "/log start >/dev/null 2>&1";
  if (Shell(start) != 0) GTEST_SKIP() << "a PostgreSQL server could not be started here";
  const std::string psql =
      bin + "/psql -X -q -v ON_ERROR_STOP=1 -h " + data + " -p " + port + " -U vx -d postgres ";
  std::string out;
  const int loaded = Shell(psql + "-f people.sql 2>&1", &out);
  std::string rows;
  Shell(psql +
            "-At -c \"select name, age, pay, born, ok, replace(notes, E'\\n', '|') from people "
            "order by name\" 2>&1",
        &rows);
  Shell(user + bin + "/pg_ctl -D " + data + "/db -m immediate stop >/dev/null 2>&1");
  ASSERT_EQ(loaded, 0) << out;
  EXPECT_EQ(rows,
            "Ann|41|1234.50|1983-04-05|t|first|second\n"
            "Cy, \"the\" third|19|||f|kept\n"
            "Eve|30||||\n"
            "tab\there|||||back\\slash|line\n");
}

}  // namespace
}  // namespace vx::test
