// What vxdbf makes of the words typed: a table under whatever name it has, a mistake of the
// command line told in one line, an index given the same way to every command, files named as
// the user has them, and numbers stored the way dBase writes them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "db/index_formats.h"
#include "db/ndx_index.h"
#include "db/tree_index.h"
#include "tests/tools/vxdbf/vxdbf_tool_test.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/index_table.h"
#include "tools/vxdbf/table_location.h"
#include "tools/vxdbf/tool_error.h"

namespace vx::test {
namespace {

using Result = ToolResult;

class VxdbfCliTest : public VxdbfToolTest {
 protected:
  Result Vxdbf(const std::string& arguments) { return RunTool(arguments); }

  // Runs what must succeed; its standard output.
  std::string Out(const std::string& arguments) {
    const Result result = Vxdbf(arguments);
    EXPECT_EQ(result.status, 0) << arguments << "\n" << result.err;
    return result.out;
  }

  // A table of one name field and one number field, each record's name given.
  Bytes Names(const std::vector<std::string>& names) {
    DbfBuilder table(0x03, {{"NAME", 'C', 8}, {"AMOUNT", 'N', 7, 2}});
    for (std::string name : names) {
      name.resize(8, ' ');
      table.Record(name + "   1.00");
    }
    return table.Build();
  }

  // A table with a memo field whose memo file is missing, as a dump of its memos then finds it.
  void WriteMemoTableWithoutMemo(const std::string& name) {
    Write(name, DbfBuilder(0x83, {{"TITLE", 'C', 8}, {"TEXT", 'M', 10}})
                    .Record("one              1")
                    .Build());
  }
};

// The name as typed first, whatever its extension or none; .dbf and .DBF are only tried after.
TEST_F(VxdbfCliTest, TableIsFoundUnderTheNameTyped) {
  Write("booksfile", Names({"plain"}));
  Write("data.v2", Names({"dotted"}));
  Write("people", Names({"bare"}));
  Write("people.dbf", Names({"dbf"}));
  Write("ONLY.DBF", Names({"upper"}));
  struct Case {
    std::string typed;
    std::string name;
  } cases[] = {
      {"booksfile", "plain"}, {"data.v2", "dotted"}, {"people", "bare"},
      {"people.dbf", "dbf"},  {"ONLY", "upper"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Out("dump " + c.typed + " --fields NAME --no-header"), c.name + "\r\n") << c.typed;
  }
  EXPECT_EQ(Out("append booksfile NAME=more"), "2\n");
  EXPECT_EQ(Out("dump booksfile --fields NAME --no-header"), "plain\r\nmore\r\n");
  EXPECT_FALSE(std::filesystem::exists(Host("booksfile.dbf")));
}

// Every mistake of the command line is one line naming it and where the help is, status 2, and
// nothing is opened or made.
TEST_F(VxdbfCliTest, CommandLineMistakeIsOneLine) {
  Write("PEOPLE.DBF", Names({"Adams"}));
  const Bytes before = Read("PEOPLE.DBF");
  struct Case {
    std::string arguments;
    std::string line;
  } cases[] = {
      {"", "vxdbf: no command given; try 'vxdbf --help'"},
      {"frobnicate PEOPLE", "vxdbf: unknown command: frobnicate; try 'vxdbf --help'"},
      {"dump PEOPLE --fast", "vxdbf: unknown option for dump: --fast; try 'vxdbf dump --help'"},
      {"dump PEOPLE --format",
       "vxdbf: --format needs csv, tsv, json or ndjson; try 'vxdbf dump --help'"},
      {"dump", "vxdbf: no table given; try 'vxdbf dump --help'"},
      {"memo PEOPLE x NAME", "vxdbf: 'x' is no record number; try 'vxdbf memo --help'"},
      {"delete PEOPLE -1", "vxdbf: '-1' is no record number; try 'vxdbf delete --help'"},
      {"recall PEOPLE 12345678901",
       "vxdbf: '12345678901' is no record number; try 'vxdbf recall --help'"},
      {"dump -",
       "vxdbf: a table is read from a file, not from standard input (-); name its file; try 'vxdbf "
       "dump "
       "--help'"},
      {"append - NAME=x",
       "vxdbf: a table is read from a file, not from standard input (-); name its file; try "
       "'vxdbf append --help'"},
      {"index PEOPLE a.ndx NAME --index b.ndx",
       "vxdbf: index takes one index file: a.ndx and --index b.ndx were given; try 'vxdbf index "
       "--help'"},
      {"reindex PEOPLE", "vxdbf: too few arguments for reindex; try 'vxdbf reindex --help'"},
      {"check PEOPLE", "vxdbf: check needs --index FILE; try 'vxdbf check --help'"},
  };
  for (const Case& c : cases) {
    const Result result = Vxdbf(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_EQ(result.err, c.line + "\n") << c.arguments;
    EXPECT_EQ(result.out, "") << c.arguments;
  }
  EXPECT_EQ(Read("PEOPLE.DBF"), before);
  EXPECT_FALSE(std::filesystem::exists(Host("a.ndx")));
  EXPECT_FALSE(std::filesystem::exists(Host("b.ndx")));
}

// index and reindex take the index file as their second argument or as --index FILE, as check,
// seek and dump do; both forms write the same file.
TEST_F(VxdbfCliTest, IndexFileGivenEitherWay) {
  Write("PEOPLE.DBF", Names({"Koch", "Adams", "Meyer"}));
  Out("index PEOPLE positional.ndx NAME");
  Out("index PEOPLE NAME --index option.ndx");
  EXPECT_EQ(Read("positional.ndx"), Read("option.ndx"));
  Out("reindex --index option.ndx PEOPLE");
  Out("reindex PEOPLE positional.ndx");
  EXPECT_EQ(Read("positional.ndx"), Read("option.ndx"));
  EXPECT_EQ(Out("check PEOPLE --index option.ndx"),
            "option.ndx: sound: 3 entries for 3 records on NAME\n");
  EXPECT_EQ(Out("dump PEOPLE --index=option.ndx --fields NAME --no-header"),
            "Adams\r\nKoch\r\nMeyer\r\n");
}

// The help names the index formats from their table: a format a program registers is named too.
TEST_F(VxdbfCliTest, HelpNamesTheRegisteredIndexFormats) {
  const std::string helpFile = Host("help.txt").string();
  const pid_t child = fork();
  if (child == 0) {
    RegisterIndexFormat({".NDZ", "Zeta", &MakeIndexOf<NdxIndex>, 24, 488, 23, true});
    std::string program = "vxdbf", about = "--help", command = "index";
    freopen(helpFile.c_str(), "w", stdout);
    char* aboutArgs[] = {program.data(), about.data()};
    char* indexArgs[] = {program.data(), command.data(), about.data()};
    const bool helped = vxdbf::RunVxdbf(2, aboutArgs) == 0 && vxdbf::RunVxdbf(3, indexArgs) == 0;
    std::fflush(stdout);
    _exit(helped ? 0 : 1);
  }
  ASSERT_EQ(WaitForChild(child), 0);
  const Bytes bytes = Read("help.txt");
  const std::string help(bytes.begin(), bytes.end());
  EXPECT_NE(help.find("index files (.NDX of dBase, .NTX of Clipper, .NDZ of Zeta);"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("writes the index FILE (.NDX, .NTX or .NDZ, by its extension;"),
            std::string::npos)
      << help;
  EXPECT_EQ(help.find('{'), std::string::npos) << help;
}

// The memo file is named as it lies beside the table, not by the DOS name it is reached through
// (VXDBF~1.DBT for a long name, A.DBT for a lower-case short one).
TEST_F(VxdbfCliTest, MessagesNameTheUsersFiles) {
  for (const std::string table : {"Long_Table_Name.dbf", "a.dbf"}) {
    WriteMemoTableWithoutMemo(table);
    const std::string memo = std::filesystem::path(table).replace_extension(".dbt").string();
    for (const std::string& command : {"dump " + table + " --memo", "memo " + table + " 1 TEXT"}) {
      const Result result = Vxdbf(command);
      EXPECT_EQ(result.status, 1) << command;  // the memos asked for could not be shown
      EXPECT_NE(result.err.find((folder_ / memo).string() +
                                ": the memo file (.DBT) beside the table does not exist"),
                std::string::npos)
          << command << "\n"
          << result.err;
      EXPECT_EQ(result.err.find("~"), std::string::npos) << command << "\n" << result.err;
      EXPECT_EQ(result.err.find(".DBT:"), std::string::npos) << command << "\n" << result.err;
    }
  }
}

// Every DOS name vxdbf gives a file turns back into the host file in a message, also inside the
// engine's text and also for a file that does not exist yet (the memo of a table without one,
// the file an index is built in).
TEST_F(VxdbfCliTest, AliasesTurnBackIntoHostNames) {
  Write("Long_Table_Name.dbf", Names({}));
  Write("a.dbf", Names({}));
  Write("by_name.ndx", {});
  for (const std::string table : {"Long_Table_Name", "a"}) {
    vxdbf::TableLocation location;
    std::string problem;
    ASSERT_TRUE(vxdbf::LocateTable((folder_ / table).string(), location, problem)) << problem;
    EXPECT_EQ(vxdbf::HostName(location.dosName + ".DBF"), (folder_ / (table + ".dbf")).string());
    EXPECT_EQ(vxdbf::HostName(location.dosName + ".DBT"), (folder_ / (table + ".dbt")).string());
    EXPECT_EQ(vxdbf::HostName(location.dosName + ".FPT"), (folder_ / (table + ".fpt")).string());
  }
  vxdbf::IndexLocation index;
  std::string problem;
  ASSERT_TRUE(vxdbf::LocateIndex((folder_ / "by_name.ndx").string(), index, problem)) << problem;
  const std::string build = TreeIndex::BuildFileName(index.dosName);
  EXPECT_EQ(vxdbf::InWords(index.dosName + ": the new index in " + build + " is not whole"),
            (folder_ / "by_name.ndx").string() + ": the new index in " +
                (folder_ / "by_name.$dx").string() + " is not whole");
}

// Numbers are stored right-aligned with exactly the field's decimals; a text that is no decimal
// number, or that the field cannot hold once written so, is refused naming the field.
TEST_F(VxdbfCliTest, NumbersAreStoredAsDbaseWritesThem) {
  Write("NUMBERS.DBF",
        DbfBuilder(0x03, {{"N", 'N', 7, 2}, {"W", 'N', 5, 0}, {"F", 'F', 8, 1}}).Build());
  struct Stored {
    std::string field, typed, bytes;
  } stored[] = {
      {"N", "15", "  15.00"},    {"N", "-1.5", "  -1.50"},    {"N", "0", "   0.00"},
      {"N", "-0.00", "   0.00"}, {"N", ".5", "   0.50"},      {"N", "+5", "   5.00"},
      {"N", "007.1", "   7.10"}, {"N", "1234.56", "1234.56"}, {"N", " 3 ", "   3.00"},
      {"W", "42", "   42"},      {"W", "-9999", "-9999"},     {"F", "-1.5", "    -1.5"},
      {"F", "12", "    12.0"},
  };
  for (const Stored& s : stored) {
    EXPECT_NE(Out("append NUMBERS " + s.field + "='" + s.typed + "'"), "") << s.typed;
    const Bytes file = Read("NUMBERS.DBF");
    const std::size_t offset = (s.field == "N" ? 0 : s.field == "W" ? 7 : 12);
    const uint32_t count = dbf::Get32(&file[4]);
    const std::size_t at = dbf::Get16(&file[8]) + (count - 1) * dbf::Get16(&file[10]) + 1 + offset;
    EXPECT_EQ(std::string(file.begin() + at, file.begin() + at + s.bytes.size()), s.bytes)
        << s.typed;
  }
  const Bytes before = Read("NUMBERS.DBF");
  struct Refused {
    std::string value, message;
  } refused[] = {
      {"N=1e3", "the value of N is not a number"},
      {"F=1e3", "the value of F is not a number"},
      {"N=abc", "the value of N is not a number"},
      {"N=1.2.3", "the value of N is not a number"},
      {"N=15.", "the value of N is not a number"},
      {"N=-", "the value of N is not a number"},
      {"N=1.234", "the value of N is written with 3 decimals; the field has 2"},
      {"N=12345.6",
       "the value of N is too long: 8 characters as the field writes it (2 decimals), the field "
       "holds 7"},
      {"W=123456", "the value of W is too long: 6 characters"},
  };
  for (const Refused& r : refused) {
    const Result result = Vxdbf("append NUMBERS " + r.value);
    EXPECT_EQ(result.status, 1) << r.value;
    EXPECT_NE(result.err.find(r.message), std::string::npos) << r.value << "\n" << result.err;
  }
  EXPECT_EQ(Read("NUMBERS.DBF"), before);
}

}  // namespace
}  // namespace vx::test
