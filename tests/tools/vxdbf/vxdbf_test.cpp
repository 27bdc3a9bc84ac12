// The vxdbf command, run as a user runs it: host paths, CSV out, values in, and a clear message
// with a non-zero status for everything it cannot do.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "platform/rt/program_end.h"
#include "tests/db/support/db_test_support.h"
#include "tools/vxdbf/output_file.h"
#include "tools/vxdbf/tool_error.h"
#include "veltix/version.h"

#ifndef VXDBF_PATH
// Starts the built vxdbf program in a scratch folder and checks its exit status, its output and
// the bytes it leaves on disk. The fixtures lay down small tables and memo files byte by byte; a
// test then runs one or more command lines and compares what comes back with literal expectations.
// Many tests walk a table of cases in order, so a file written for one case is still there for the
// next unless it is rebuilt. Statuses follow one scheme: 0 for success, 1 for a failure in the
// data or files, 2 for a command line that is itself wrong. A few tests fork instead and call the
// tool's own functions in the child, to observe signals and run-time errors.
#define VXDBF_PATH VX_BINARY_DIR "/tools/vxdbf/vxdbf"
#endif

namespace vx::test {
namespace {

// Fixture for the tests that need a folder of tables. The runners differ in how they treat the two
// output streams: Vxdbf and Out merge them, so an unexpected warning breaks an exact comparison,
// while VxdbfApart, ExpectRun and ExpectRuns keep them apart so that a warning or message can be
// checked on its own.
class VxdbfTest : public DbTest {
 protected:
  // A skip raised here keeps the test body from running, so a build without the tool reports
  // skipped tests instead of a failure in each one. The base set-up comes first because TearDown
  // still runs after a skip.
  void SetUp() override {
    DbTest::SetUp();
    if (!std::filesystem::exists(VXDBF_PATH)) GTEST_SKIP() << "build the vxdbf target first";
  }

  // Runs vxdbf in the scratch folder; output holds standard output and error together.
  int Vxdbf(const std::string& arguments, std::string* output = nullptr) {
    return RunIn(folder_, VXDBF_PATH, arguments, output);
  }

  // Runs vxdbf with standard output and standard error kept apart.
  int VxdbfApart(const std::string& arguments, std::string& out, std::string& err) {
    return RunInApart(folder_, VXDBF_PATH, arguments, out, err);
  }

  // Runs vxdbf and checks its status and whole standard output, and that standard error holds
  // errHolds - or is empty when errHolds is.
  void ExpectRun(const std::string& arguments, int status, const std::string& out,
                 const std::string& errHolds) {
    std::string gotOut, gotErr;
    // The captured error text is part of the failure message, since a wrong status is seldom
    // explained by the number alone.
    EXPECT_EQ(VxdbfApart(arguments, gotOut, gotErr), status) << arguments << "\n" << gotErr;
    EXPECT_EQ(gotOut, out) << arguments;
    // An empty errHolds is a demand for silence, not a missing check: a stray warning fails the
    // run. A non-empty one is searched for as a substring, so the text around it may change
    // freely.
    if (errHolds.empty()) {
      EXPECT_EQ(gotErr, "") << arguments;
    } else {
      EXPECT_NE(gotErr.find(errHolds), std::string::npos) << arguments << "\n" << gotErr;
    }
  }

  // A command line and what it gives: the status, the whole standard output, and what standard
  // error holds (nothing when err is empty).
  struct Run {
    // Appended to the prefix that ExpectRuns is given, with nothing put between the two; a prefix
    // such as "dump people " therefore has to end in its own space.
    std::string arguments;
    int status;
    std::string out;
    std::string err;
  };
  void ExpectRuns(const std::vector<Run>& runs, const std::string& prefix = "") {
    for (const Run& run : runs) ExpectRun(prefix + run.arguments, run.status, run.out, run.err);
  }

  // For runs that must succeed: a status other than 0 is recorded as a failure, yet the text is
  // still returned and the test goes on. The text includes standard error, so comparing it whole
  // also proves that no warning was printed.
  std::string Out(const std::string& arguments) {
    std::string text;
    EXPECT_EQ(Vxdbf(arguments, &text), 0) << arguments << "\n" << text;
    return text;
  }

  // Writes three records of 29 bytes: a deletion flag plus fields of 12, 7, 8 and 1. The header
  // takes 32 + 4 * 32 + 1 = 161 bytes, and with the end mark the file is 161 + 3 * 29 + 1 = 249
  // bytes long, sizes that later tests rely on. The values are picked for trouble: a non-ASCII
  // letter, a comma and quotes in the first name, a line break in the last, a deleted record in
  // the middle, and a blank date beside an unknown logical value.
  void WritePeople(uint8_t version = 0x03) {
    Bytes table =
        DbfBuilder(version,
                   {{"NAME", 'C', 12}, {"AMOUNT", 'N', 7, 2}, {"BORN", 'D', 8}, {"OK", 'L', 1}})
            .Record("M\x81ller, \"A\"   12.5019950131T")
            .DeletedRecord("Gone           1.00        F")
            .Record("Line\nbreak     0.00        ?")
            .Build();
    table[29] =
        0x01;  // code page 437, said by its language driver byte (unmarked, ü draws a warning)
    // The name is stored in capitals while most command lines say people or people.dbf, so nearly
    // every test using this table also exercises the lookup that ignores case and supplies the
    // extension.
    Write("PEOPLE.DBF", table);
  }

  // Writes a table with a memo field and no records, for version 0x83 or 0x8B. The memo file is
  // its 512-byte header block alone, whose first number, the next free block, is 1: the first memo
  // appended goes directly behind the header.
  void WriteMemoTable(uint8_t version) {
    Write("NOTES.DBF", DbfBuilder(version, {{"TITLE", 'C', 8}, {"TEXT", 'M', 10}}).Build());
    Bytes header(512, 0);
    dbf::Put32(header.data(), 1);
    Write("NOTES.DBT", header);
  }
};

// The sizes follow from the layout of WritePeople: 161 is the fixed part, four descriptors and the
// terminator, and 29 is the flag plus 28 bytes of fields. The count of 3 includes the deleted
// record, which is reported on its own line as well.
TEST_F(VxdbfTest, InfoDescribesHeaderAndFields) {
  WritePeople();
  const std::string text = Out("info people.dbf");
  EXPECT_NE(text.find("version      0x03 (no memo file)"), std::string::npos) << text;
  EXPECT_NE(text.find("records      3\ndeleted      1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("header       161 bytes"), std::string::npos) << text;
  EXPECT_NE(text.find("record       29 bytes"), std::string::npos) << text;
  EXPECT_NE(text.find("last update  1995-01-31"), std::string::npos) << text;
  EXPECT_NE(text.find("  2    AMOUNT      N         7        2"), std::string::npos) << text;
}

// A real JSON parser reads the output, so a misplaced comma or a bad escape fails here even if the
// text looks right. The printed line also fixes the value types: version is the number 3, not the
// text 0x03, and code_page is the number 437 that the driver byte 0x01 stands for.
TEST_F(VxdbfTest, InfoAsJsonReadsInPython) {
  WritePeople();
  std::string output;
  ASSERT_EQ(Vxdbf("info people --json > info.json", &output), 0) << output;
  ASSERT_EQ(RunCommand("cd '" + folder_.string() + "' && " + SystemPython() +
                           " -c \"import json; i = json.load(open('info.json')); "
                           "print(i['records'], i['deleted'], "
                           "i['version'], i['code_page'], i['last_update'], [(f['name'], "
                           "f['type'], f['length'], "
                           "f['decimals']) for f in i['fields']])\" 2>&1",
                       &output),
            0)
      << output;
  // Fields without decimals still carry an explicit 0, so a reader of the JSON can take the member
  // for granted.
  EXPECT_EQ(
      output,
      "3 1 3 437 1995-01-31 [('NAME', 'C', 12, 0), ('AMOUNT', 'N', 7, 2), ('BORN', 'D', 8, 0), "
      "('OK', 'L', 1, 0)]\n");
}

TEST_F(VxdbfTest, DumpWritesCsvInUtf8) {
  WritePeople();
  // Values are trimmed and quoted only where CSV needs it: the name with a comma and quotes has
  // its quotes doubled, and the one with a line break keeps the bare line feed inside quotes while
  // rows end in CR LF. The deleted record is left out, and both the blank date and the logical
  // value ? become empty cells.
  EXPECT_EQ(Out("dump PEOPLE"),
            "NAME,AMOUNT,BORN,OK\r\n"
            "\"Müller, \"\"A\"\"\",12.50,1995-01-31,T\r\n"
            "\"Line\nbreak\",0.00,,\r\n");
  // With --deleted a leading column holds * for deleted records and nothing for the others.
  // --century without a date format leaves the ISO form for month/day/year with four digits.
  EXPECT_EQ(Out("dump people.dbf --deleted --century"),
            "deleted,NAME,AMOUNT,BORN,OK\r\n"
            ",\"Müller, \"\"A\"\"\",12.50,01/31/1995,T\r\n"
            "*,Gone,1.00,,F\r\n"
            ",\"Line\nbreak\",0.00,,\r\n");
  // --raw keeps the stored width: the name comes with its one padding space, the amount with two
  // leading spaces, the date as eight digits and the unknown logical value as ?. Text is still
  // converted to UTF-8.
  EXPECT_EQ(Out("dump ./people --raw"),
            "NAME,AMOUNT,BORN,OK\r\n"
            "\"Müller, \"\"A\"\" \",  12.50,19950131,T\r\n"
            "\"Line\nbreak  \",   0.00,        ,?\r\n");
}

// Dates in every format the engine knows, and the values a field cannot hold as empty cells.
TEST_F(VxdbfTest, DumpWritesDatesAsAskedAndMissingValuesAsEmptyCells) {
  // The two real dates lie exactly a century apart, so a format that shows two-digit years gives
  // the same text for both and one with --century must tell them apart. The third date, all zeros,
  // stands for a missing value.
  Write("DATES.DBF", DbfBuilder(0x03, {{"D", 'D', 8}})
                         .Record("19000101")
                         .Record("20000101")
                         .Record("00000000")
                         .Build());
  struct Case {
    std::string options;
    std::string dates;  // the rows after the header, each ended by |
  } cases[] = {
      {"", "1900-01-01|2000-01-01|\"\"|"},
      {"--date-format iso --century", "1900-01-01|2000-01-01|\"\"|"},
      {"--century", "01/01/1900|01/01/2000|\"\"|"},
      {"--date-format german", "01.01.00|01.01.00|\"\"|"},
      {"--date-format=german --century", "01.01.1900|01.01.2000|\"\"|"},
      {"--date-format ansi --century", "1900.01.01|2000.01.01|\"\"|"},
      {"--date-format british", "01/01/00|01/01/00|\"\"|"},
      {"--date-format usa", "01-01-00|01-01-00|\"\"|"},
  };
  for (const Case& c : cases) {
    std::string out, err;
    EXPECT_EQ(VxdbfApart("dump dates " + c.options, out, err), 0) << c.options << "\n" << err;
    std::string expected = "D|" + c.dates;
    // Turns the compact row marks into CR LF, for example D|1900-01-01| into two ended lines. The
    // loop ends because the replacement contains no bar.
    for (std::size_t bar; (bar = expected.find('|')) != std::string::npos;)
      expected.replace(bar, 1, "\r\n");
    EXPECT_EQ(out, expected) << c.options;
  }
  // Each record is 5 + 8 + 1 + 10 characters. Between them they hold a number field full of
  // asterisks, an all-zero and a blank date, the logical values F, T, ? and y, and a memo field
  // that is a block number, blank, or 0.
  Write("VALUES.DBF",
        DbfBuilder(0x03, {{"N", 'N', 5, 1}, {"D", 'D', 8}, {"L", 'L', 1}, {"M", 'M', 10}})
            .Record("  1.519000101F         7")
            .Record("*****        T          ")
            .Record("     00000000?         0")
            .Record("  -.2        y          ")
            .Build());
  // Asterisks, the mark of a number too wide for its field, give an empty cell, as do the zero
  // date and the ?. The y is shown as T, and -.2 keeps its form without a leading zero. Block 7
  // shows as the memo marker although no memo file exists, since its text was not asked for; block
  // 0 counts as no memo.
  EXPECT_EQ(Out("dump values"),
            "N,D,L,M\r\n1.5,1900-01-01,F,---MEMO---\r\n,,T,\r\n,,,\r\n-.2,,T,\r\n");
  std::string output;
  // An unknown format name is an error in the command line, hence status 2, not the 1 given for
  // trouble with a table.
  EXPECT_EQ(Vxdbf("dump values --date-format klingon", &output), 2);
  EXPECT_NE(output.find("unknown date format: klingon"), std::string::npos) << output;
}

TEST_F(VxdbfTest, DumpShowsTheFieldsAskedFor) {
  WritePeople();
  // Columns come in the order asked for, not in that of the table, and names match in any case. A
  // row made of one empty value is written as a pair of quotes, but with the deletion column in
  // front the comma alone already makes it a row. A missing field gives status 1 because the table
  // has to be read to know it; an option without its value gives 2.
  ExpectRuns(
      {
          {"--fields OK,NAME", 0, "OK,NAME\r\nT,\"Müller, \"\"A\"\"\"\r\n,\"Line\nbreak\"\r\n", ""},
          {"--fields=amount --no-header", 0, "12.50\r\n0.00\r\n", ""},
          {"--no-header --deleted --fields BORN", 0, ",1995-01-31\r\n*,\r\n,\r\n", ""},
          {"--no-header --fields BORN", 0, "1995-01-31\r\n\"\"\r\n", ""},
          {"--fields NAME,NOSUCH", 1, "", "the table has no field NOSUCH (--fields)"},
          {"--fields", 2, "", "--fields needs field names"},
      },
      "dump people ");
}

TEST_F(VxdbfTest, DumpWritesTsvAndJson) {
  WritePeople();
  // TSV uses no quotes: the comma and the quotation marks stand as they are, the line feed inside
  // the name is written as a backslash and an n so that a record stays on one line, and rows end
  // in a line feed alone.
  ExpectRun("dump people --format tsv --fields NAME,BORN", 0,
            "NAME\tBORN\nMüller, \"A\"\t1995-01-31\nLine\\nbreak\t\n", "");
  // --strings turns each value into text, so an unknown logical value becomes an empty string,
  // indistinguishable from a blank one. --no-header is accepted and changes nothing here, as each
  // line carries its field names.
  ExpectRun("dump people --format ndjson --strings --fields NAME,OK --no-header", 0,
            "{\"NAME\": \"Müller, \\\"A\\\"\", \"OK\": \"T\"}\n{\"NAME\": \"Line\\nbreak\", "
            "\"OK\": \"\"}\n",
            "");
  ExpectRun("dump people --format json --strings --fields OK", 0,
            "[\n{\"OK\": \"T\"},\n{\"OK\": \"\"}\n]\n", "");
  // Without --strings a logical value keeps its JSON type, and the unknown one is null instead of
  // an empty string.
  ExpectRun("dump people --format json --fields OK", 0, "[\n{\"OK\": true},\n{\"OK\": null}\n]\n",
            "");
  ExpectRun("dump people --format xml", 2, "", "unknown output format: xml");
  std::string output;
  ASSERT_EQ(Vxdbf("dump people --deleted --format json > all.json", &output), 0) << output;
  // Parsing the whole array checks the separators between records and the escapes inside them at
  // once. AMOUNT has to arrive as a number: Python prints 12.5 for the stored 12.50, where a
  // string would have kept both decimals.
  ASSERT_EQ(
      RunCommand("cd '" + folder_.string() + "' && " + SystemPython() +
                     " -c \"import json; print([(r['deleted'], r['NAME'], r['AMOUNT']) for r in "
                     "json.load(open('all.json'))])\" 2>&1",
                 &output),
      0)
      << output;
  EXPECT_EQ(output,
            "[('', 'Müller, \"A\"', 12.5), ('*', 'Gone', 1.0), ('', 'Line\\nbreak', 0.0)]\n");
}

TEST_F(VxdbfTest, AppendStoresValuesAndPrintsTheRecordNumber) {
  WritePeople();
  // The printed number is the position of the new record, 4 after the three existing ones; the
  // deleted record 2 is not reused.
  EXPECT_EQ(Out("append people NAME='Zoë Ærå' AMOUNT=-7.5 BORN=2024-02-29 OK=y"), "4\n");
  // An append without any values is allowed and makes a record of blanks.
  EXPECT_EQ(Out("append people.dbf"), "5\n");
  const std::string dump = Out("dump people --raw");
  // The raw dump shows how values are normalised when stored: -7.5 becomes -7.50 right-aligned in
  // 7 places, and the ISO date becomes eight digits. The name is padded to 12 characters as
  // counted in the code page, where each accented letter takes one byte. The lower-case y is kept
  // as given.
  EXPECT_NE(dump.find("Zoë Ærå     ,  -7.50,20240229,y\r\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("            ,       ,        , \r\n"), std::string::npos) << dump;
  const Bytes file = Read("PEOPLE.DBF");
  // The four bytes at offset 4 are the record count in the header. Together with the end mark 0x1A
  // as the last byte this shows that both appends updated the header and moved the mark behind the
  // new record.
  EXPECT_EQ(dbf::Get32(&file[4]), 5u);
  EXPECT_EQ(file.back(), 0x1A);
}

TEST_F(VxdbfTest, MemoValuesBecomeMemosInBothLayouts) {
  for (uint8_t version : {0x83, 0x8B}) {
    WriteMemoTable(version);
    std::string paragraph;
    // Ten words of 6 characters and seventy of 7, spaces included, make 550 characters, more than
    // one 512-byte block, so the memo has to continue into a second block.
    for (int i = 0; i < 80; ++i) paragraph += "word" + std::to_string(i) + " ";
    // The shell's printf makes the line feed and the two UTF-8 bytes of ä, which keeps both out of
    // the C++ source and its own escapes. The double quotes around the substitution keep the
    // result one argument despite its spaces.
    EXPECT_EQ(
        Out("append notes TITLE=First TEXT=\"$(printf 'Zeile eins\\nZeile zwei mit \\303\\244')\""),
        "1\n");
    EXPECT_EQ(Out("append notes TITLE=Long TEXT='" + paragraph + "'"), "2\n");
    EXPECT_EQ(Out("append notes TITLE=None"), "3\n");
    // Without --memo a record that has a memo shows a fixed marker, and one without shows an empty
    // cell.
    EXPECT_EQ(Out("dump notes"), "TITLE,TEXT\r\nFirst,---MEMO---\r\nLong,---MEMO---\r\nNone,\r\n");
    // The first memo is quoted for its line break, while the long one comes back unwrapped on a
    // single line with its trailing space intact.
    EXPECT_EQ(Out("dump notes --memo"),
              "TITLE,TEXT\r\nFirst,\"Zeile eins\nZeile zwei mit ä\"\r\nLong," + paragraph +
                  "\r\nNone,\r\n")
        << int(version);
  }
}

// One memo on its own: its text in UTF-8 with a line feed after it, or its bytes exactly as stored.
TEST_F(VxdbfTest, MemoWritesOneMemoOfARecord) {
  for (uint8_t version : {0x83, 0x8B}) {
    SCOPED_TRACE(int(version));
    WriteMemoTable(version);
    Out("append notes TITLE=First TEXT=\"$(printf 'Zeile eins\\nZeile zwei mit \\303\\244')\"");
    Out("append notes TITLE=Gone TEXT=bye");
    Out("append notes TITLE=None");
    // Record 2 is only marked as deleted, so its memo has to stay readable, which the cases check
    // below.
    Out("delete notes 2");
    // The text form joins lines with line feeds, whereas --raw shows what was stored: CR LF line
    // ends, one after the last line too, and ä as the single byte 0x84. A record without a memo
    // gives no output at all, not an empty line. Record 4 is a well-formed number that the table
    // lacks, hence status 1, while x is no number and gives 2.
    ExpectRuns({
        {"memo notes 1 TEXT", 0, "Zeile eins\nZeile zwei mit ä\n", ""},
        {"memo notes 1 text --raw", 0, "Zeile eins\r\nZeile zwei mit \x84\r\n", ""},
        {"memo notes 2 TEXT", 0, "bye\n", ""},
        {"memo notes 3 TEXT", 0, "", ""},
        {"memo notes 3 TEXT --raw", 0, "", ""},
        {"memo notes 4 TEXT", 1, "", "there is no record 4 (the table has 3)"},
        {"memo notes x TEXT", 2, "", "'x' is no record number"},
        {"memo notes 1 TITLE", 1, "", "the field TITLE is of type C, not a memo field (M)"},
        {"memo notes 1 NOSUCH", 1, "", "the table has no field NOSUCH"},
        {"memo notes 1", 2, "", "too few arguments for memo"},
        {"memo notes 1 TEXT --memo", 2, "", "unknown option for memo: --memo"},
    });
  }
}

// A memo of any bytes, in the second layout: --raw gives them back untouched, end marks and all.
TEST_F(VxdbfTest, MemoRawKeepsBytesThatAreNoText) {
  // The length is given explicitly because the bytes include a zero, at which the plain
  // constructor would stop. Among the rest are 0x1A, CR LF and 0x8D, bytes that a reader treating
  // the memo as text would stop at or change.
  const std::string picture("\x89PNG\r\n\x1A\n\0\x8D\xFF", 11);
  // Builds a table with one record and a memo file of two 512-byte blocks. In this layout a memo
  // starts with a mark, the offset of its text and a length, 8 bytes in all, so the picture begins
  // at 512 + 8 = 520. Field, mark and length are parameters so that each case can spoil exactly
  // one of them.
  const auto write = [&](const std::string& field, uint16_t mark, uint32_t length) {
    Write("PICS.DBF", DbfBuilder(0x8B, {{"PIC", 'M', 10}}).Record(field).Build());
    Bytes memo(1024, 0);
    dbf::Put32(memo.data(), 3);
    dbf::Put16(&memo[512], mark);
    dbf::Put16(&memo[514], 8);
    dbf::Put32(&memo[516], length);
    std::copy(picture.begin(), picture.end(), memo.begin() + 520);
    Write("PICS.DBT", memo);
  };
  struct Case {
    const char* what;
    std::string field;
    uint16_t mark;
    // Counts the 8 bytes in front of the text as well, which makes 8 + 11 = 19 for the whole
    // picture. A length of 4000 would run past the end of the 1024-byte file.
    uint32_t length;
    std::string arguments;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"whole", "         1", 0xFFFF, 8 + 11, "memo pics 1 PIC --raw", 0, picture, ""},
      {"into a file", "         1", 0xFFFF, 8 + 11, "memo pics 1 PIC --raw -o pic.png", 0, "", ""},
      {"no mark", "         1", 0x0000, 8 + 11, "memo pics 1 PIC --raw", 1, "",
       "lacks its 0xFFFF mark"},
      {"longer than its file", "         1", 0xFFFF, 4000, "memo pics 1 PIC --raw", 1, "",
       "stored length or text offset is impossible"},
      {"block beyond the file", "         9", 0xFFFF, 8 + 11, "memo pics 1 PIC --raw", 1, "",
       "record 1, field PIC: the memo lies beyond"},
      {"as text, beyond the file", "         9", 0xFFFF, 8 + 11, "memo pics 1 PIC", 1, "",
       "record 1, field PIC"},
      {"no block number", "       abc", 0xFFFF, 8 + 11, "memo pics 1 PIC", 1, "",
       "holds 'abc', which is no memo block number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are written anew for each case, so no damage carries over. A block number of 9
    // points to offset 9 * 512 = 4608, far behind the end of the file.
    write(c.field, c.mark, c.length);
    ExpectRun(c.arguments, c.status, c.out, c.err);
  }
  // pic.png comes from the second case and is untouched by the later ones, which rewrite only the
  // table and its memo file. Comparing the bytes shows that -o alters nothing on the way either.
  const Bytes file = Read("pic.png");
  EXPECT_EQ(std::string(file.begin(), file.end()), picture);
  // Restores an intact pair after the last damaged case, so that the missing memo file is the only
  // thing wrong in the two runs below.
  write("         1", 0xFFFF, 8 + 11);
  std::filesystem::remove(Host("PICS.DBT"));
  ExpectRun("memo pics 1 PIC", 1, "", "does not exist");
  ExpectRun("memo pics 1 PIC --raw", 1, "", "does not exist");
  // A memo field in a table whose version byte announces no memo file.
  Write("PLAIN.DBF", DbfBuilder(0x03, {{"PIC", 'M', 10}}).Record("         1").Build());
  // The table's single record does name block 1, but the version byte decides whether a memo file
  // is looked for at all.
  ExpectRun("memo plain 1 PIC", 1, "", "announces no memo file");
  ExpectRun("memo plain 1 PIC --raw", 1, "",
            "--raw reads the memo files of versions 0x83 and 0x8B only");
}

// --output: the file is replaced whole when the command succeeds and left as it was otherwise; a
// file the command reads is never the output, and nothing is left behind.
TEST_F(VxdbfTest, OutputFileIsReplacedOnlyWhenTheCommandSucceeds) {
  WritePeople();
  // The link gives the table a second name, so that the check against overwriting an input has to
  // compare the files themselves and not the spelling of their paths.
  std::filesystem::create_symlink("PEOPLE.DBF", Host("link.dbf"));
  const std::string dump = "NAME\r\n\"Müller, \"\"A\"\"\"\r\n\"Line\nbreak\"\r\n";
  Write("CUT.DBF", [&] {
    Bytes table = Read("PEOPLE.DBF");
    // Takes off the end mark and the last record, 30 bytes, while the header goes on announcing
    // three. Two whole records remain; the second is deleted, so a lenient dump writes just the
    // first.
    table.resize(table.size() - 29 - 1);
    return table;
  }());
  std::filesystem::create_directory(Host("folder"));
  struct Case {
    std::string arguments;
    int status;
    std::string out;
    std::string err;
    std::string file;  // out.csv afterwards; it holds "old" before
  } cases[] = {
      {"dump people --fields NAME -o out.csv", 0, "", "", dump},
      {"dump --output=out.csv people --fields NAME", 0, "", "", dump},
      {"dump people --fields NAME -o -", 0, dump, "", "old"},
      {"info people --json -o out.csv", 0, "", "", "{\"table\": "},
      {"dump people --fields NOSUCH -o out.csv", 1, "", "the table has no field NOSUCH", "old"},
      {"dump cut --fields NAME -o out.csv", 1, "",
       "nothing was written to it, since the command did not succeed", "old"},
      {"dump cut --fields NAME -o out.csv --lenient", 0, "", "whole records of the 3 announced",
       "NAME\r\n\"Müller, \"\"A\"\"\"\r\n"},
      {"dump nosuch -o out.csv", 1, "", "the table file does not exist", "old"},
      {"dump people -o PEOPLE.DBF", 1, "", "PEOPLE.DBF: is a file the command reads", "old"},
      {"dump people -o ./link.dbf", 1, "", "link.dbf: is a file the command reads", "old"},
      {"dump people -o folder", 1, "", "folder: is a directory", "old"},
      {"dump people -o nosuch/out.csv", 1, "",
       "nosuch/out.csv: cannot be written: No such file or directory", "old"},
      {"dump people -o /dev/full", 1, "", "/dev/full", "old"},
      {"dump people -o /dev/null", 0, "", "", "old"},
      {"dump people -o", 2, "", "--output needs a file", "old"},
  };
  for (const Case& c : cases) {
    // Each case starts from the same small file with an unusual mode, which makes both an unwanted
    // write and a change of permissions visible.
    Write("out.csv", {'o', 'l', 'd'});
    chmod(Host("out.csv").c_str(), 0640);
    ExpectRun(c.arguments, c.status, c.out, c.err);
    const Bytes file = Read("out.csv");
    const std::string text(file.begin(), file.end());
    // Only the beginning is compared, because the JSON case gives just its first characters. An
    // untouched file therefore gets the exact comparison below as well, or old followed by further
    // text would pass.
    EXPECT_EQ(text.substr(0, c.file.size()), c.file) << c.arguments;
    if (c.file == "old") {
      EXPECT_EQ(text, "old") << c.arguments;
    }
    struct stat info {};
    ASSERT_EQ(stat(Host("out.csv").c_str(), &info), 0);
    // The mode has to survive a replacement too: a new file put in the old one's place would
    // otherwise come with default permissions instead of 0640.
    EXPECT_EQ(info.st_mode & 0777, 0640u) << c.arguments << ": the file keeps its mode";
  }
  // Two of the cases named the table itself as the output, directly and through the link; its full
  // length of 249 bytes shows that neither truncated it.
  EXPECT_EQ(Read("PEOPLE.DBF").size(), 161u + 3 * 29 + 1);
  // Temporary output files carry .vxdbf- in their names, so a search of the folder after both
  // successful and failed runs shows whether each one was renamed or removed.
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    EXPECT_EQ(entry.path().filename().string().find(".vxdbf-"), std::string::npos) << entry.path();
  }
  // Through a symbolic link the file it stands for is written, and the link stays.
  std::filesystem::create_symlink("out.csv", Host("link.csv"));
  ExpectRun("dump people --fields NAME -o link.csv", 0, "", "");
  EXPECT_TRUE(std::filesystem::is_symlink(Host("link.csv")));
  // Read by its real name, which proves that the dump went to the target of the link and not into
  // a file beside it.
  const Bytes linked = Read("out.csv");
  EXPECT_EQ(std::string(linked.begin(), linked.end()), dump);
}

TEST_F(VxdbfTest, FailuresAreNamedAndEndWithNonZeroStatus) {
  WritePeople();
  WriteMemoTable(0x83);
  Bytes wrongVersion = Read("PEOPLE.DBF");
  // Only the version byte differs from a good table, so the refusal must come from that byte and
  // not from other damage.
  wrongVersion[0] = 0x43;
  Write("SQL.DBF", wrongVersion);
  // Twelve bytes that end before the fixed part of a header is complete, although the header
  // length in them says 0x20, that is 32.
  Write("BROKEN.DBF", FromHex("03 5F 01 1F 00000000 2000 0600"));
  // The cases show where the line between the statuses runs: unknown commands or options and too
  // few or too many arguments give 2, while a field description or NAME=VALUE pair that cannot be
  // used gives 1. As for the numbers, 123456789 with two decimals is written as 123456789.00,
  // which is 12 characters for a field of 7, and N:5:4 would need 6 places for a digit, the point
  // and four decimals.
  struct Case {
    std::string arguments;
    int status;
    std::string message;
  } cases[] = {
      {"", 2, "vxdbf: no command given"},
      {"frobnicate people", 2, "unknown command: frobnicate"},
      {"dump people --fast", 2, "unknown option for dump: --fast"},
      {"info people extra", 2, "info takes only the table"},
      {"dump nosuch", 1,
       "nosuch.dbf: the table file does not exist (error 2 at 1204: opening the table)"},
      {"dump missing/people", 1, "does not exist"},
      {"info sql", 1,
       "not a table this engine reads (version byte not 0x03, 0x83, 0x8B, 0xF5, 0x30, 0x31 or "
       "0x32) (error 1001 at 1204"},
      {"dump broken", 1, "the table header is damaged"},
      {"dump people.txt", 1, "people.txt: the table file does not exist"},
      {"append people NOSUCH=1", 1, "the table has no field NOSUCH"},
      {"append people AMOUNT=12,5", 1, "the value of AMOUNT is not a number"},
      {"append people AMOUNT=123456789", 1,
       "the value of AMOUNT is too long: 12 characters as the field writes it (2 decimals), the "
       "field holds 7"},
      {"append people BORN=31.02.1995", 1, "the value of BORN is not a date"},
      {"append people OK=maybe", 1, "the value of OK is not a logical value"},
      {"append people NAME=abcdefghijklm", 1, "too long: 13 characters, the field holds 12"},
      {"append people NAME=\"$(printf '\\342\\202\\254')\"", 1,
       "the character U+20AC, which code page 437 does not have"},
      {"append people NAME=\"$(printf '\\377')\"", 1, "a byte sequence that is not UTF-8"},
      {"append people noequals", 1, "'noequals' is no NAME=VALUE pair"},
      {"create people CODE:C:5", 1, "PEOPLE.DBF: already exists; nothing was created"},
      {"create other", 2, "too few arguments for create"},
      {"create other CODE", 1, "'CODE' is no NAME:TYPE:LENGTH[:DECIMALS]"},
      {"create other CODE:X:4", 1, "'CODE:X:4' has the type X"},
      {"create other CODE:C", 1, "'CODE:C' needs a length"},
      {"create other CODE:C:255", 1, "has the length 255 (1 to 254)"},
      {"create other N:N:5:4", 1, "more decimals than its length leaves room for"},
      {"create other D:D:6", 1, "is of type D, whose length is 8"},
      {"create other 1ST:C:2", 1, "has no field name"},
      {"create other ELEVENCHARS:C:2", 1, "has no field name"},
      {"create other A:C:2 a:N:3", 1, "the field A is given twice"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(Vxdbf(c.arguments, &output), c.status) << c.arguments << "\n" << output;
    // Only part of the output is compared, so an added hint or usage line does not break the
    // cases.
    EXPECT_NE(output.find(c.message), std::string::npos) << c.arguments << "\n" << output;
  }
  // None of the refused appends wrote anything, and no refused create made or replaced a table.
  EXPECT_EQ(Read("PEOPLE.DBF").size(), 161u + 3 * 29 + 1);
  EXPECT_FALSE(std::filesystem::exists(Host("other.dbf")));
}

TEST_F(VxdbfTest, MissingMemoFileIsReportedButTheDumpGoesOn) {
  WriteMemoTable(0x83);
  EXPECT_EQ(Out("append notes TITLE=A TEXT=hello"), "1\n");
  // The record keeps its block number while the file that number refers to is gone.
  std::filesystem::remove(Host("NOTES.DBT"));
  std::string output;
  // Losing the memos does not stop the dump: the record is still written with the marker in place
  // of its text, and the status of 1 tells a script that something is missing.
  EXPECT_EQ(Vxdbf("dump notes --memo", &output), 1);
  EXPECT_NE(output.find("the memo file (.DBT) beside the table does not exist"), std::string::npos)
      << output;
  EXPECT_NE(output.find("A,---MEMO---"), std::string::npos) << output;
  // Reading can go on without the memo file but writing a memo cannot, so this append has to fail.
  EXPECT_NE(Vxdbf("append notes TEXT=x", &output), 0);
}

// A table in a given code page: the language driver byte, and a .cpg file when cpg is not empty.
void WriteCityTable(const std::filesystem::path& folder, uint8_t driver, const std::string& cpg,
                    const std::string& storedName) {
  // storedName is given in bytes of the table's code page and must be at most 12 long, since the
  // padding is computed as 12 minus its size in an unsigned type.
  Bytes table = DbfBuilder(0x03, {{"NAME", 'C', 12}})
                    .Record(storedName + std::string(12 - storedName.size(), ' '))
                    .Build();
  // Byte 29 of the header is the language driver byte, set after the build because the builder is
  // given only version and fields.
  table[29] = driver;
  WriteHostFile(folder / "CITIES.DBF", table);
  // A .cpg file from an earlier case would take precedence over the driver byte, so it is removed
  // even when this case writes none.
  std::filesystem::remove(folder / "CITIES.cpg");
  if (!cpg.empty()) WriteHostFile(folder / "CITIES.cpg", Bytes(cpg.begin(), cpg.end()));
}

// The code page comes from the .cpg file, else the language driver byte, else is 437; text is
// UTF-8 outside and the table's code page inside, both ways.
TEST_F(VxdbfTest, TextIsConvertedInTheTablesCodePage) {
  struct Case {
    const char* what;
    uint8_t driver;
    std::string cpg;
    std::string options;
    // Some of the literals are split in two because a hexadecimal escape takes every hex digit
    // that follows: the d after 0xF3, or the 5 after 0x80, would otherwise become part of the
    // escape.
    std::string stored;    // the record's name as stored
    std::string shown;     // as dumped
    std::string appended;  // a value appended and read back
    std::string appendedBytes;
  } cases[] = {
      {"no mark", 0x00, "", "", "M\x81ller", "Müller", "Ærå", "\x92r\x86"},
      {"437 by driver", 0x01, "", "", "M\x81ller", "Müller", "Ærå", "\x92r\x86"},
      {"1252 by driver 0x57", 0x57, "", "", "Na\xE7\xE3o", "Nação", "Zürich", "Z\xFCrich"},
      {"1252 by driver 0x03", 0x03, "", "", "Na\xE7\xE3o", "Nação", "€5",
       "\x80"
       "5"},
      {"1250 by driver 0xC8", 0xC8, "", "",
       "\xA3\xF3"
       "d\x9F",
       "Łódź", "Brno ř", "Brno \xF8"},
      {"850 by driver 0x02", 0x02, "", "", "M\x81ller", "Müller", "Ø", "\x9D"},
      {"UTF-8 by .cpg", 0x57, "UTF-8\r\n", "", "Zoë", "Zoë", "€ ok", "\xE2\x82\xAC ok"},
      {"1252 by .cpg", 0x00, "1252", "", "Na\xE7\xE3o", "Nação", "é", "\xE9"},
      {"--encoding over the driver", 0x57, "", "--encoding cp437", "M\x81ller", "Müller", "é",
       "\x82"},
      {"--encoding over the .cpg", 0x00, "UTF-8", "--encoding=windows-1250",
       "\xA3\xF3"
       "d\x9F",
       "Łódź", "ś", "\x9C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteCityTable(folder_, c.driver, c.cpg, c.stored);
    // Nothing names the code page of an unmarked table, whose text then draws a warning.
    const bool unmarked = c.driver == 0 && c.cpg.empty() && c.options.empty();
    // Runs a command that must succeed and checks the warning both ways: it has to appear for the
    // unmarked table and must not appear for the others. Returning standard output alone keeps the
    // warning out of the text comparisons.
    const auto out = [&](const std::string& arguments) {
      std::string text, err;
      EXPECT_EQ(VxdbfApart(arguments, text, err), 0) << arguments << "\n" << err;
      EXPECT_EQ(err.find("taken as code page 437 (give --encoding)") != std::string::npos, unmarked)
          << err;
      return text;
    };
    EXPECT_EQ(out("dump cities " + c.options), "NAME\r\n" + c.shown + "\r\n");
    EXPECT_EQ(out("append cities " + c.options + " NAME='" + c.appended + "'"), "2\n");
    const Bytes file = Read("CITIES.DBF");
    // The header is 32 + 32 + 1 = 65 bytes and a record 1 + 12 = 13, so the second record starts
    // at 78 and its name, behind the deletion flag, at 79. The 12 bytes from there are the
    // appended value as stored.
    const std::string second(file.begin() + 1 + 32 + 32 + 1 + 13,
                             file.begin() + 1 + 32 + 32 + 1 + 13 + 12);
    // Padding is counted in bytes, which matters for UTF-8: € ok is four characters but six bytes,
    // leaving six spaces.
    EXPECT_EQ(second, c.appendedBytes + std::string(12 - c.appendedBytes.size(), ' '));
    // Dumping again shows that the appended value makes the round trip and that the first record
    // was not disturbed.
    EXPECT_EQ(out("dump cities " + c.options), "NAME\r\n" + c.shown + "\r\n" + c.appended + "\r\n");
  }
  // Not each of these is refused. Status 0 with no message means that the combination works
  // silently, and the unknown driver byte 0xF0 draws a warning while the dump still succeeds. An
  // unknown name in a .cpg file or in --encoding, by contrast, ends the command with status 1.
  struct Refusal {
    uint8_t driver;
    std::string cpg;
    std::string arguments;
    int status;
    std::string message;
  } refusals[] = {
      {0x57, "", "append cities NAME=ő", 1,
       "the character U+0151, which code page 1252 does not have"},
      {0xC8, "", "append cities NAME=€€", 0, ""},
      {0x01, "", "append cities NAME=€", 1,
       "the character U+20AC, which code page 437 does not have"},
      {0x00, "KOI8-R", "dump cities", 0, ""},
      {0x00, "NO-SUCH-PAGE", "dump cities", 1,
       "the .cpg file beside it names NO-SUCH-PAGE, a code page vxdbf does not know"},
      {0x00, "", "dump cities --encoding ebcdic", 1,
       "--encoding ebcdic names no code page vxdbf knows"},
      {0x7A, "", "dump cities", 0, ""},
      {0xF0, "", "dump cities", 0,
       "its language driver byte 0xF0 names a code page vxdbf does not know"},
      {0xF0, "", "dump cities --encoding 1252", 0, ""},
  };
  for (const Refusal& r : refusals) {
    // The stored name is plain ASCII, so it reads the same in the code pages tried here and any
    // message comes from the marking or from the appended value.
    WriteCityTable(folder_, r.driver, r.cpg, "x");
    std::string out, err;
    EXPECT_EQ(VxdbfApart(r.arguments, out, err), r.status) << r.arguments << "\n" << err;
    // An empty message asks for an empty standard error; searching for an empty string would
    // succeed whatever was printed.
    if (r.message.empty()) {
      EXPECT_EQ(err, "") << r.arguments;
    } else {
      EXPECT_NE(err.find(r.message), std::string::npos) << r.arguments << "\n" << err;
    }
  }
}

// Appended text is stored so that other programs, told the same code page, read it back.
TEST_F(VxdbfTest, AppendedTextReadsBackInPeerReaders) {
  const bool haveDbfread = RunCommand(SystemPython() + " -c 'import dbfread' >/dev/null 2>&1") == 0;
  const bool haveDbfdump = RunCommand("command -v dbfdump >/dev/null 2>&1") == 0;
  // One of the two readers is enough for the test to be worth running; each is then used only if
  // it is present.
  if (!haveDbfread && !haveDbfdump)
    GTEST_SKIP() << "neither python3-dbfread nor shapelib's dbfdump is installed";
  struct Case {
    uint8_t driver;
    std::string cpg;
    // The encoding is handed to dbfread explicitly, so the check concerns the stored bytes and not
    // how that library reads the code page mark.
    const char* pythonEncoding;
    std::string value;  // UTF-8
    std::string stored;
  } cases[] = {
      {0x01, "", "cp437", "Müller", "M\x81ller"},
      {0x57, "", "cp1252", "Zürich", "Z\xFCrich"},
      {0xC8, "", "cp1250", "Łódź",
       "\xA3\xF3"
       "d\x9F"},
      {0x00, "UTF-8", "utf-8", "Zürich €", "Z\xC3\xBCrich \xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pythonEncoding);
    WriteCityTable(folder_, c.driver, c.cpg, "Basel");
    EXPECT_EQ(Out("append cities NAME='" + c.value + "'"), "2\n");
    if (haveDbfread) {
      std::string output;
      EXPECT_EQ(RunCommand("cd '" + folder_.string() + "' && " + SystemPython() +
                               " -c \"import dbfread; print('|'.join(r['NAME'] for r in "
                               "dbfread.DBF('CITIES.DBF', "
                               "encoding='" +
                               c.pythonEncoding + "')))\" 2>&1",
                           &output),
                0)
          << output;
      // The existing record comes first, which shows that the append left it readable to the other
      // program too.
      EXPECT_EQ(output, "Basel|" + c.value + "\n");
    }
    if (haveDbfdump) {
      std::string output;
      EXPECT_EQ(RunCommand("cd '" + folder_.string() + "' && dbfdump CITIES.DBF 2>&1", &output), 0)
          << output;
      // dbfdump is expected to pass the bytes on unconverted, so its output is searched for the
      // stored form and not for the UTF-8 value.
      EXPECT_NE(output.find(c.stored), std::string::npos) << output;
    }
  }
}

// Damage that cost records or memos is never a silent success: what could be read is written, the
// damage is named on standard error, and the status is 1 (0 with --lenient).
TEST_F(VxdbfTest, DamagedInputIsWrittenAsFarAsItGoesAndNamed) {
  // Each record is 5 bytes, the flag and four letters, and one end mark follows the third. The
  // cuts below are counted in these units.
  const auto people = [&] {
    DbfBuilder table(0x03, {{"NAME", 'C', 4}});
    for (const char* name : {"Anna", "Bert", "Cleo"}) table.Record(name);
    return table.Build();
  };
  // Writes a table with one record that points to the given block, and a memo file in which block
  // 1 alone holds a memo, the letter a ended by two 0x1A bytes. The block number must have one
  // digit: it fills the last place of the 10-character field behind fixed spaces.
  const auto notes = [&](uint32_t block) {
    DbfBuilder table(0x83, {{"TITLE", 'C', 4}, {"TEXT", 'M', 10}});
    table.Record("one          " + std::to_string(block));
    Write("NOTES.DBF", table.Build());
    Bytes memo(1024, 0);
    dbf::Put32(memo.data(), 2);
    memo[512] = 'a';
    memo[513] = memo[514] = 0x1A;
    Write("NOTES.DBT", memo);
  };
  struct Case {
    const char* what;
    // A function and not a finished file, so that the damage is made just before its own run and
    // does not affect the cases in front of it.
    std::function<void()> make;
    std::string arguments;
    std::string out;
    std::string err;  // held by standard error; empty: nothing there
    int status;
  } cases[] = {
      {"cut after its first record",
       [&] {
         Bytes table = people();
         // Drops the end mark and two whole records, so the file ends exactly on a record boundary
         // and only the count in the header gives the loss away.
         table.resize(table.size() - 2 * 5 - 1);
         Write("PEOPLE.DBF", table);
       },
       "dump people", "NAME\r\nAnna\r\n", "it holds 1 whole records of the 3 announced", 1},
      {"cut, leniently",
       [&] {
         Bytes table = people();
         // Drops the end mark, the last record and two bytes of the second. The torn record must
         // not be shown or counted, so the outcome is again one whole record of three.
         table.resize(table.size() - 5 - 1 - 2);
         Write("PEOPLE.DBF", table);
       },
       "dump people --lenient", "NAME\r\nAnna\r\n", "it holds 1 whole records of the 3 announced",
       0},
      {"whole", [&] { Write("PEOPLE.DBF", people()); }, "dump people",
       "NAME\r\nAnna\r\nBert\r\nCleo\r\n", "", 0},
      {"memo block beyond its file", [&] { notes(9); }, "dump notes --memo",
       "TITLE,TEXT\r\none,\r\n", "record 1, field TEXT", 1},
      {"memo block beyond its file, leniently", [&] { notes(9); }, "dump notes --memo --lenient",
       "TITLE,TEXT\r\none,\r\n", "record 1, field TEXT", 0},
      {"memo file missing",
       [&] {
         notes(1);
         std::filesystem::remove(Host("NOTES.DBT"));
       },
       "dump notes --memo", "TITLE,TEXT\r\none,---MEMO---\r\n", "does not exist", 1},
      {"memo file missing, leniently",
       [&] {
         notes(1);
         std::filesystem::remove(Host("NOTES.DBT"));
       },
       "dump --lenient notes --memo", "TITLE,TEXT\r\none,---MEMO---\r\n", "does not exist", 0},
      {"memo readable", [&] { notes(1); }, "dump notes --memo", "TITLE,TEXT\r\none,a\r\n", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two kinds of memo damage look different in the output: a memo file that is missing leaves
    // the marker in the cell, while a block beyond an existing file gives an empty cell and a
    // message with record and field. --lenient changes the status alone; output and message stay.
    c.make();
    ExpectRun(c.arguments, c.status, c.out, c.err);
  }
}

// The files each refused append met, small and built here; every refusal is a message on standard
// error, status 1, nothing on standard output, and both files exactly as they were.
TEST_F(VxdbfTest, RefusedAppendsLeaveTableAndMemoFileAsTheyWere) {
  const Bytes emptyMemoHeader = [] {
    Bytes header(512, 0);
    dbf::Put32(header.data(), 1);
    return header;
  }();
  // NOTES with record 1 whose memo is block 1, and its memo file.
  const auto notesWithOneMemo = [&] {
    // Title and block number fill 8 + 10 characters. The memo file has two blocks and gives 2 as
    // its next free one, so the pair is consistent and an append to it would find nothing to
    // object to.
    DbfBuilder notes(0x83, {{"TITLE", 'C', 8}, {"TEXT", 'M', 10}});
    notes.Record("first            1");
    Bytes memo = emptyMemoHeader;
    dbf::Put32(memo.data(), 2);
    memo.resize(1024, 0);
    memo[512] = 'a';
    memo[513] = memo[514] = 0x1A;
    return std::make_pair(notes.Build(), memo);
  };
  // One line more than the 16380 allowed. The shell builds the text, which keeps the command line
  // itself short; the substitution strips the final line feed, but the count of lines stays 16381.
  const std::string manyLines = "\"$(yes line | head -n 16381)\"";
  struct Case {
    const char* what;
    // Run after the good pair has been written, so it may read a file, change a few bytes and
    // write it back.
    std::function<void()> damage;  // changes NOTES.DBF / NOTES.DBT from the good pair
    std::string arguments;
    std::string message;
  } cases[] = {
      {"memo file missing", [&] { std::filesystem::remove(Host("NOTES.DBT")); }, "TEXT=hello",
       "the memo file (.DBT) beside the table does not exist"},
      {"memo file is a symbolic link",
       [&] {
         std::filesystem::rename(Host("NOTES.DBT"), Host("REAL.DBT"));
         std::filesystem::create_symlink("REAL.DBT", Host("NOTES.DBT"));
       },
       "TEXT=hello", "NOTES.DBT is a symbolic link, not a plain file; nothing was appended"},
      {"memo file emptied", [&] { Write("NOTES.DBT", {}); }, "TEXT=hello",
       "it lacks its header block"},
      {"next-free number beyond the file",
       [&] {
         Bytes memo = Read("NOTES.DBT");
         dbf::Put32(memo.data(), 7);
         Write("NOTES.DBT", memo);
       },
       "TEXT=hello", "points outside the file"},
      {"record length says 65535",
       [&] {
         Bytes table = Read("NOTES.DBF");
         dbf::Put16(&table[10], 0xFFFF);
         Write("NOTES.DBF", table);
       },
       "TITLE=x TEXT=hello", "its file size is not its header plus whole records"},
      {"header length 5 bytes past its descriptors",
       [&] {
         Bytes table = Read("NOTES.DBF");
         dbf::Put16(&table[8], static_cast<uint16_t>(dbf::Get16(&table[8]) + 5));
         Write("NOTES.DBF", table);
       },
       "TITLE=x TEXT=hello", "its file size is not its header plus whole records"},
      {"last record torn",
       [&] {
         Bytes table = Read("NOTES.DBF");
         table.resize(table.size() - 6);
         Write("NOTES.DBF", table);
       },
       "TEXT=hello", "its file size is not its header plus whole records"},
      {"a memo of 16381 lines", [] {}, "TEXT=" + manyLines, "more than 16380 lines long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [table, memo] = notesWithOneMemo();
    // The case with the symbolic link leaves NOTES.DBT as a link and its data in REAL.DBT. Both go
    // first, so that the new memo file is a plain file and not a write through the old link.
    for (const char* name : {"NOTES.DBT", "REAL.DBT"}) std::filesystem::remove(Host(name));
    Write("NOTES.DBF", table);
    Write("NOTES.DBT", memo);
    c.damage();
    // Both copies are taken after the damage, because a refused append has to keep the damaged
    // state byte for byte rather than repair it.
    const Bytes tableBefore = Read("NOTES.DBF");
    const Bytes memoBefore =
        std::filesystem::exists(Host("NOTES.DBT")) ? Read("NOTES.DBT") : Bytes{};
    std::string out, err;
    // Some of the cases also give a TITLE, and the table must stay unchanged there as well:
    // nothing may be written before the memo file and the table have both been found usable.
    EXPECT_EQ(VxdbfApart("append notes " + c.arguments, out, err), 1);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << "\n" << err;
    // The refusal has to be the tool's own message; an error that reached the run time would show
    // this wording instead.
    EXPECT_EQ(err.find("Runtime error"), std::string::npos) << err;
    EXPECT_EQ(Read("NOTES.DBF"), tableBefore);
    // A memo file that was missing or empty gives an empty copy, and reading it again is left out,
    // as the missing one cannot be read.
    if (!memoBefore.empty()) {
      EXPECT_EQ(Read("NOTES.DBT"), memoBefore);
    }
  }
}

TEST_F(VxdbfTest, SpecialFilesAreNamedForWhatTheyAre) {
  WritePeople();
  std::filesystem::create_directory(Host("FOLDER.DBF"));
  // Opening a FIFO for reading waits until someone opens it for writing. Nobody does here, so the
  // run ends only if the type is examined before the file is opened.
  ASSERT_EQ(mkfifo(Host("PIPE.DBF").c_str(), 0600), 0);
  std::filesystem::create_symlink("PEOPLE.DBF", Host("LINK.DBF"));
  // A link to a device is followed before it is judged, so the message speaks of a device and not
  // of a link.
  std::filesystem::create_symlink("/dev/null", Host("NULLDEV.DBF"));
  struct Case {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"dump folder.dbf", "folder.dbf: is a directory, not a table file"},
      {"info PIPE", "PIPE: is a FIFO, not a table file"},
      {"dump NULLDEV.DBF", "NULLDEV.DBF: is a device, not a table file"},
      {"dump /dev/null.dbf", "does not exist"},
  };
  for (const Case& c : cases) {
    std::string out, err;
    EXPECT_EQ(VxdbfApart(c.arguments, out, err), 1) << c.arguments;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.arguments << "\n" << err;
  }
}

// Every host name reaches its table and memo file, and a symbolic link the user names is followed.
TEST_F(VxdbfTest, AnyHostFileNameIsATable) {
  // One record with a memo is made first and then copied under the other names, so each copy can
  // be checked for having found its own memo file.
  WriteMemoTable(0x83);
  Out("append notes TITLE=Memo TEXT='a note'");
  std::filesystem::create_directory(Host("long folder name"));
  // The names are longer than eight characters, mix upper and lower case, or contain spaces and
  // inner dots; x.y.z shows that only the last extension may be exchanged when the memo file is
  // looked up.
  for (const char* name : {"boston_tracts", "NY8_utm18", "my table", "long folder name/x.y.z"}) {
    std::filesystem::copy_file(Host("NOTES.DBF"), Host(std::string(name) + ".dbf"));
    std::filesystem::copy_file(Host("NOTES.DBT"), Host(std::string(name) + ".dbt"));
  }
  // An extension other than .dbf is used as typed. No memo file is copied for it, and the case
  // does without --memo.
  std::filesystem::copy_file(Host("NOTES.DBF"), Host("table.dbase"));
  std::filesystem::create_symlink("boston_tracts.dbf", Host("link.dbf"));
  struct Case {
    std::string arguments;
    std::string out;
  } cases[] = {
      {"dump boston_tracts --memo", "TITLE,TEXT\r\nMemo,a note\r\n"},
      {"dump NY8_utm18.dbf --memo", "TITLE,TEXT\r\nMemo,a note\r\n"},
      {"dump 'my table.dbf' --memo", "TITLE,TEXT\r\nMemo,a note\r\n"},
      {"dump 'long folder name/x.y.z.dbf' --memo", "TITLE,TEXT\r\nMemo,a note\r\n"},
      {"dump table.dbase", "TITLE,TEXT\r\nMemo,---MEMO---\r\n"},
      {"append link TITLE=Two TEXT=second", "2\n"},
      {"dump boston_tracts.dbf --memo", "TITLE,TEXT\r\nMemo,a note\r\nTwo,second\r\n"},
  };
  // The order matters: the append goes through the link, and the dump after it reads the target by
  // its own name and finds the second record and its memo there.
  for (const Case& c : cases) ExpectRun(c.arguments, 0, c.out, "");
  // The link must survive the append, which it would not if the table were written as a new file
  // and renamed over the name given.
  EXPECT_TRUE(std::filesystem::is_symlink(Host("link.dbf")));
  // info shows the path of the table that is really read, so a user of a link can see which file
  // is meant.
  EXPECT_NE(Out("info link").find("table        " + Host("boston_tracts.dbf").string()),
            std::string::npos);
  // Nothing was made under the names the files were reached by.
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    EXPECT_EQ(entry.path().filename().string().find("VXDBF"), std::string::npos) << entry.path();
  }
}

// A folder may hold a name in two spellings: the table read and written is the one named.
TEST_F(VxdbfTest, TheSpellingNamedIsTheTableUsed) {
  for (const char* name : {"pair.dbf", "PAIR.DBF"}) {
    // Each table stores its own spelling as its one record, exactly eight characters, so a dump
    // tells which of the two was opened. Two such files can exist side by side only on a file
    // system that distinguishes case.
    Write(name, DbfBuilder(0x03, {{"NAME", 'C', 8}}).Record(name).Build());
  }
  ExpectRun("dump pair.dbf", 0, "NAME\r\npair.dbf\r\n", "");
  ExpectRun("dump PAIR.DBF", 0, "NAME\r\nPAIR.DBF\r\n", "");
  ExpectRun("append pair.dbf NAME=added", 0, "2\n", "");
  ExpectRun("dump pair.dbf", 0, "NAME\r\npair.dbf\r\nadded\r\n", "");
  // Dumping the other spelling after the append shows that the new record did not go to both
  // tables or to the wrong one.
  ExpectRun("dump PAIR.DBF", 0, "NAME\r\nPAIR.DBF\r\n", "");
}

// A made table takes records at once, and peer readers read it.
TEST_F(VxdbfTest, CreateMakesATableWithItsMemoFile) {
  // D, L and M are given without a length, since the type fixes it. The memo field is also what
  // makes the tool choose version 0x83 and create a memo file.
  EXPECT_EQ(Out("create 'new places' NAME:C:20 POP:N:9:1 FOUNDED:D OK:L NOTE:M"), "");
  EXPECT_TRUE(std::filesystem::exists(Host("new places.dbt")))
      << "the memo file's name follows the table's case";
  EXPECT_EQ(Out("append 'new places' NAME=Basel POP=177654.5 FOUNDED=1225-01-01 OK=T NOTE='on the "
                "Rhine'"),
            "1\n");
  EXPECT_EQ(Out("dump 'new places' --memo"),
            "NAME,POP,FOUNDED,OK,NOTE\r\nBasel,177654.5,1225-01-01,T,on the Rhine\r\n");
  const std::string info = Out("info 'new places'");
  EXPECT_NE(info.find("version      0x83"), std::string::npos) << info;
  EXPECT_NE(info.find("  2    POP         N         9        1"), std::string::npos) << info;
  // Without a memo field the version is 0x03 and no .dbt appears. The type letter is accepted in
  // lower case.
  EXPECT_EQ(Out("create plain.dbf CODE:c:4"), "");
  EXPECT_NE(Out("info plain").find("version      0x03"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Host("plain.dbt")));
  if (RunCommand(SystemPython() + " -c 'import dbfread' >/dev/null 2>&1") == 0) {
    std::string output;
    EXPECT_EQ(RunCommand("cd '" + folder_.string() + "' && " + SystemPython() +
                             " -c \"import dbfread; r = list(dbfread.DBF('new places.dbf'))[0]; "
                             "print(r['NAME'], r['POP'], "
                             "r['FOUNDED'], r['OK'], repr(r['NOTE']))\" 2>&1",
                         &output),
              0)
        << output;
    // Only the beginning is compared, up to the end of the memo's text without the closing quote,
    // because the other reader may show a line end that is stored after it.
    EXPECT_EQ(output.rfind("Basel 177654.5 1225-01-01 True 'on the Rhine", 0), 0u) << output;
  }
  if (RunCommand("command -v dbfdump >/dev/null 2>&1") == 0) {
    std::string output;
    EXPECT_EQ(RunCommand("cd '" + folder_.string() + "' && dbfdump 'new places.dbf' 2>&1", &output),
              0)
        << output;
    EXPECT_NE(output.find("Basel"), std::string::npos) << output;
  }
}

// create --encoding marks the code page where other programs look for it: the language driver
// byte, or a .cpg file for the pages no byte names; a peer that reads either finds the text.
TEST_F(VxdbfTest, CreateMarksTheCodePageAskedFor) {
  const bool haveDbfread = RunCommand(SystemPython() + " -c 'import dbfread' >/dev/null 2>&1") == 0;
  struct Case {
    std::string encoding;
    uint8_t driver;
    std::string cpg;  // empty: none is written
    std::string value;
    std::string stored;
  } cases[] = {
      {"1252", 0x03, "", "Zürich", "Z\xFCrich"},
      {"cp850", 0x02, "", "Müller", "M\x81ller"},
      {"windows-1250", 0xC8, "", "Łódź",
       "\xA3\xF3"
       "d\x9F"},
      {"utf-8", 0x00, "UTF-8\r\n", "€uro",
       "\xE2\x82\xAC"
       "uro"},
      {"latin1", 0x00, "ISO-8859-1\r\n", "Zoë", "Zo\xEB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    // create refuses to replace an existing table or .cpg file, so the results of the previous
    // case have to go first.
    std::filesystem::remove(Host("marked.dbf"));
    std::filesystem::remove(Host("marked.cpg"));
    ExpectRun("create marked NAME:C:12 --encoding " + c.encoding, 0, "", "");
    const Bytes table = Read("marked.dbf");
    // A page without a driver byte leaves the byte at 0 and is named in the .cpg file instead;
    // exactly one of the two marks is set in each case.
    EXPECT_EQ(table[29], c.driver);
    EXPECT_EQ(std::filesystem::exists(Host("marked.cpg")), !c.cpg.empty());
    if (!c.cpg.empty()) {
      EXPECT_EQ(Read("marked.cpg"), Bytes(c.cpg.begin(), c.cpg.end()));
    }
    // No --encoding is given to this append or to the dump below, so both have to find the code
    // page from the mark that create left.
    ExpectRun("append marked NAME=" + c.value, 0, "1\n", "");
    const Bytes stored = Read("marked.dbf");
    // The first record's text starts at 32 + 32 + 1 + 1 = 66, behind the header, one field
    // descriptor, the terminator and the deletion flag.
    EXPECT_EQ(std::string(stored.begin() + 32 + 32 + 1 + 1,
                          stored.begin() + 32 + 32 + 1 + 1 + c.stored.size()),
              c.stored);
    ExpectRun("dump marked", 0, "NAME\r\n" + c.value + "\r\n", "");
    if (haveDbfread && c.cpg.empty()) {  // dbfread knows the driver bytes, not .cpg files
      std::string output;
      EXPECT_EQ(
          RunCommand(
              "cd '" + folder_.string() + "' && " + SystemPython() +
                  " -c \"import dbfread; print(list(dbfread.DBF('marked.dbf'))[0]['NAME'])\" 2>&1",
              &output),
          0)
          << output;
      EXPECT_EQ(output, c.value + "\n");
    }
  }
  // A .cpg left beside the name would give the new table another table's code page.
  std::filesystem::remove(Host("marked.dbf"));
  // The .cpg file is the one that the last case in the list left behind, so that case has to stay
  // one which writes a .cpg. Its table was removed above, which leaves this file as the only
  // obstacle.
  ExpectRun("create marked NAME:C:12 --encoding 1252", 1, "",
            "marked.cpg: already exists; nothing was created");
  // The refusal has to come before the table is written, or a table without its mark would be left
  // over.
  EXPECT_FALSE(std::filesystem::exists(Host("marked.dbf")));
  ExpectRun("create other NAME:C:12 --encoding ebcdic", 1, "",
            "--encoding ebcdic names no code page vxdbf knows");
  EXPECT_FALSE(std::filesystem::exists(Host("other.dbf")));
}

// Other programs may store field names in lower or mixed case; each is found as typed, in any case.
TEST_F(VxdbfTest, FieldNamesStoredInAnyCaseAreFound) {
  Write(
      "MIXED.DBF",
      DbfBuilder(0x83, {{"name", 'C', 6}, {"Notes", 'M', 10}}).Record("Anna            ").Build());
  Bytes memo(512, 0);
  dbf::Put32(memo.data(), 1);
  Write("MIXED.DBT", memo);
  // The heading shows a name as the table stores it, not as it was typed: asking for NAME gives
  // name. An error, on the other hand, repeats what the user typed.
  ExpectRuns({
      {"dump mixed --fields name", 0, "name\r\nAnna\r\n", ""},
      {"dump mixed --fields NAME,notes --memo", 0, "name,Notes\r\nAnna,\r\n", ""},
      {"append mixed Name=Bert NOTES=two", 0, "2\n", ""},
      {"memo mixed 2 notes", 0, "two\n", ""},
      {"dump mixed --fields nam", 1, "", "the table has no field nam (--fields)"},
  });
}

TEST_F(VxdbfTest, DeleteAndRecallChangeOnlyTheMark) {
  WritePeople();
  // Taken before any change. Each mark is later set back, so the finished file can be compared
  // with this copy.
  const Bytes before = Read("PEOPLE.DBF");
  // Record 1 starts out live and record 2 deleted, so both commands make a real change here and
  // again when they are undone below.
  ExpectRun("delete people 1", 0, "", "");
  ExpectRun("recall people 2", 0, "", "");
  ExpectRun("dump people --deleted --fields NAME", 0,
            "deleted,NAME\r\n*,\"Müller, \"\"A\"\"\"\r\n,Gone\r\n,\"Line\nbreak\"\r\n", "");
  ExpectRun("recall people 1", 0, "", "");
  ExpectRun("delete people 2", 0, "", "");
  Bytes after = Read("PEOPLE.DBF");
  // Bytes 1 to 3 of the header hold the date, which a write may set to the current day. Copying
  // the old ones back allows the rest of the file to be compared exactly.
  std::copy(before.begin() + 1, before.begin() + 4,
            after.begin() + 1);  // the date of the last update
  EXPECT_EQ(after, before);
  ExpectRun("delete people 4", 1, "", "there is no record 4 (the table has 3)");
  // Record numbers start at 1. Zero is a readable number that no record has, hence status 1,
  // whereas x1 fails as an argument with status 2.
  ExpectRun("delete people 0", 1, "", "there is no record 0");
  ExpectRun("recall people x1", 2, "", "'x1' is no record number");
  ExpectRun("delete people", 2, "", "too few arguments for delete");
}

// Other programs end memo lines with a line feed alone; the dump keeps them in both layouts.
TEST_F(VxdbfTest, PlainLineFeedsInMemosAreKept) {
  // Mixes bare line feeds, one CR LF and an empty line, so a reader that knows only one kind of
  // line end, or drops empty lines, gives itself away.
  const std::string text = "one\ntwo\r\nthree\n\nfour";
  for (uint8_t version : {0x83, 0x8B}) {
    SCOPED_TRACE(int(version));
    Write("NOTES.DBF", DbfBuilder(version, {{"TEXT", 'M', 10}}).Record("         1").Build());
    Bytes memo(512, 0);
    dbf::Put32(memo.data(), 3);
    if (version == 0x83) {
      memo.insert(memo.end(), text.begin(), text.end());
      // In this layout the end of a memo is marked by two 0x1A bytes and no length is stored.
      memo.insert(memo.end(), {0x1A, 0x1A});
    } else {
      // Here the memo starts with its mark and the text offset 8, followed by a length. The four
      // bytes added next make room for that length, which is the 20 bytes of text plus 8, so 28.
      memo.insert(memo.end(), {0xFF, 0xFF, 0x08, 0x00});
      memo.resize(memo.size() + 4);
      dbf::Put32(&memo[516], static_cast<uint32_t>(text.size() + 8));
      memo.insert(memo.end(), text.begin(), text.end());
    }
    // Fills the memo's block with zeros, so that the file is two whole blocks of 512 bytes in
    // either layout.
    memo.resize(1024, 0);
    Write("NOTES.DBT", memo);
    // Each line end comes out as a single line feed, the CR LF included, and the empty line is
    // kept.
    ExpectRun("dump notes --memo", 0, "TEXT\r\n\"one\ntwo\nthree\n\nfour\"\r\n", "");
    ExpectRun("dump notes --memo --format ndjson", 0,
              "{\"TEXT\": \"one\\ntwo\\nthree\\n\\nfour\"}\n", "");
  }
}

namespace {

// Gives the number as a string of four bytes, low byte first, so that binary fields can be joined
// with text into one record.
std::string Le32(uint32_t v) {
  std::string bytes(4, '\0');
  dbf::Put32(reinterpret_cast<uint8_t*>(bytes.data()), v);
  return bytes;
}

std::string Le64(uint64_t v) {
  // The low half comes first, which continues the byte order of Le32 over all eight bytes. A
  // negative number has to be cast to unsigned by the caller.
  return Le32(static_cast<uint32_t>(v)) + Le32(static_cast<uint32_t>(v >> 32));
}

std::string DoubleBytes(double v) {
  uint64_t bits = 0;
  // Copies the bit pattern unchanged; a cast would convert the value, and reading it through a
  // pointer of another type is undefined.
  std::memcpy(&bits, &v, sizeof bits);
  return Le64(bits);
}

}  // namespace

// Adds FoxPro 2 and Visual FoxPro tables to the fixture. Their memos live in .FPT files, whose
// builder reports the block where it put each memo; the records must take their numbers from
// there, since these depend on the block size and on the memos in front.
class FoxTablesTest : public VxdbfTest {
 protected:
  // A FoxPro 2 table with two memos in its .FPT (64-byte blocks) and a record without one.
  void WriteFoxPro() {
    std::vector<uint32_t> blocks;
    // The first memo is of kind 1, text, with both sorts of line end; the second is of kind 0,
    // which the tool treats as a picture or object and does not show as text.
    Write("FOX.FPT",
          BuildFoxMemoFile(64, {{1, "first\r\nsecond\nthird"}, {0, "\x01\x02picture"}}, &blocks));
    // Block numbers in this version are decimal text right-aligned in 10 places. Visual FoxPro
    // stores them as four binary bytes instead, which is why the other table uses Le32.
    const auto number = [](uint32_t block) {
      const std::string digits = std::to_string(block);
      return std::string(10 - digits.size(), ' ') + digits;
    };
    Write("FOX.DBF", DbfBuilder(0xF5, {{"TITLE", 'C', 5}, {"TEXT", 'M', 10}, {"PIC", 'G', 10}})
                         .Record("One  " + number(blocks[0]) + number(blocks[1]))
                         .Record("Two  " + std::string(20, ' '))
                         .Build());
  }

  // A Visual FoxPro table of each field type the tool reads; nulls in record 2.
  void WriteVisualFoxPro() {
    std::vector<uint32_t> blocks;
    Write("VFP.FPT", BuildFoxMemoFile(64, {{1, "memo\r\ntext"}}, &blocks));
    // The fifth value of a field is its flags: 0x02 lets it be null, and 0x05 marks the hidden
    // column holding the bits. Nullable fields and those of type V and Q take these bits in field
    // order. A V or Q field whose bit is set is shorter than its width and keeps its length in its
    // last byte: ab, three zeros and 2 mean ab. Record 2 has 0x17, bits 0, 1, 2 and 4, so CODE is
    // full there and RAW is short.
    DbfBuilder table(0x30, {{"NAME", 'C', 6, 0, 0x02},
                            {"QTY", 'I', 4},
                            {"PRICE", 'Y', 8, 4},
                            {"WHEN", 'T', 8, 0, 0x02},
                            {"RATIO", 'B', 8},
                            {"NOTE", 'M', 4, 0, 0x02},
                            {"CODE", 'V', 6},
                            {"RAW", 'Q', 4},
                            {"_NullFlags", '0', 1, 0, 0x05}});
    // Bits: NAME null 0, WHEN null 1, NOTE null 2, CODE short 3, RAW short 4.
    table.Record("Zo\x89   " + Le32(42) + Le64(123456) + Le32(2460669) + Le32(49507000) +
                 DoubleBytes(0.1) + Le32(blocks[0]) + std::string("ab\0\0\0\x02", 6) +
                 "\x01\x02\x03\x04" + "\x08");
    // Null wins over what the field holds.
    table.Record("hidden" + Le32(static_cast<uint32_t>(-7)) + Le64(static_cast<uint64_t>(-5000)) +
                 Le32(2460669) + Le32(0) + DoubleBytes(1e300) + Le32(blocks[0]) + "abcdef" +
                 std::string("\xAB\0\0\x01", 4) + "\x17");
    // Holds the lowest values of the integer and currency fields. The date and time is filled with
    // spaces, and 0x18 marks CODE and RAW as short with a last byte of 0, so both are empty
    // without being null.
    table.DeletedRecord("Gone  " + Le32(0x80000000u) + Le64(0x8000000000000000ull) +
                        std::string(8, ' ') + DoubleBytes(-2.5) + Le32(0) + std::string(6, '\0') +
                        std::string(4, '\0') + "\x18");
    Bytes file = table.Build();
    file[29] = 0x01;  // code page 437 (unmarked, ë in it draws a warning)
    Write("VFP.DBF", file);
  }
};

TEST_F(FoxTablesTest, FoxProTablesAreDumpedWithTheirMemos) {
  WriteFoxPro();
  WriteVisualFoxPro();
  // Currency is a whole number of ten-thousandths, so 123456 is 12.3456 and -5000 is -0.5000. A
  // date and time is a day number and milliseconds since midnight: 49507000 ms are 49507 seconds,
  // or 13:45:07. In JSON a null is null, but with --strings it becomes an empty string. The hidden
  // flags column appears in no dump, and the G field shows its marker even with --memo.
  struct Case {
    std::string arguments;
    std::string out;
  } cases[] = {
      {"dump fox --memo", "TITLE,TEXT,PIC\r\nOne,\"first\nsecond\nthird\",---MEMO---\r\nTwo,,\r\n"},
      {"dump fox", "TITLE,TEXT,PIC\r\nOne,---MEMO---,---MEMO---\r\nTwo,,\r\n"},
      {"dump vfp --memo",
       "NAME,QTY,PRICE,WHEN,RATIO,NOTE,CODE,RAW\r\n"
       "Zoë,42,12.3456,2024-12-24T13:45:07,0.1,\"memo\ntext\",ab,01020304\r\n"
       ",-7,-0.5000,,1e+300,,abcdef,AB\r\n"},
      {"dump vfp --deleted --fields QTY,PRICE,WHEN,RATIO,CODE,RAW",
       "deleted,QTY,PRICE,WHEN,RATIO,CODE,RAW\r\n"
       ",42,12.3456,2024-12-24T13:45:07,0.1,ab,01020304\r\n"
       ",-7,-0.5000,,1e+300,abcdef,AB\r\n"
       "*,-2147483648,-922337203685477.5808,,-2.5,,\r\n"},
      {"dump vfp --fields NAME,NOTE --format ndjson --strings",
       "{\"NAME\": \"Zoë\", \"NOTE\": \"---MEMO---\"}\n{\"NAME\": \"\", \"NOTE\": \"\"}\n"},
      {"dump vfp --fields NAME,NOTE --format ndjson",
       "{\"NAME\": \"Zoë\", \"NOTE\": \"---MEMO---\"}\n{\"NAME\": null, \"NOTE\": null}\n"},
      {"dump vfp --fields QTY,PRICE,WHEN,RATIO --format ndjson",
       "{\"QTY\": 42, \"PRICE\": 12.3456, \"WHEN\": \"2024-12-24T13:45:07\", \"RATIO\": 0.1}\n"
       "{\"QTY\": -7, \"PRICE\": -0.5000, \"WHEN\": null, \"RATIO\": 1e+300}\n"},
      {"dump vfp --fields WHEN --date-format german --century --no-header",
       "24.12.2024 13:45:07\r\n\"\"\r\n"},
  };
  for (const Case& c : cases) ExpectRun(c.arguments, 0, c.out, "");
  const std::string info = Out("info vfp");
  // The hidden column is left out of the dumps but listed here, so that the field lengths shown
  // add up to the record length.
  for (const char* line : {"version      0x30 (Visual FoxPro; read only)\n",
                           "  1    NAME        C         6        0  character, may be null\n",
                           "  3    PRICE       Y         8        4  currency\n",
                           "  4    WHEN        T         8        0  date and time, may be null\n",
                           "  9    _NullFlags  0         1        0  null flags, hidden\n"}) {
    EXPECT_NE(info.find(line), std::string::npos) << line << info;
  }
  EXPECT_NE(Out("info fox").find("version      0xF5 (FoxPro, memo file .FPT; read only)"),
            std::string::npos);
}

// vxdbf memo gives a FoxPro memo's text with LF line ends, or with --raw its bytes as stored.
TEST_F(FoxTablesTest, MemoCommandReadsFoxProMemos) {
  WriteFoxPro();
  WriteVisualFoxPro();
  std::vector<uint32_t> blocks;
  // A table of its own is needed because the type of PIC in FOX.DBF is G, which the memo command
  // turns down before it looks at the contents. Here an M field points to a memo of kind 0.
  Write("PICS.FPT", BuildFoxMemoFile(64, {{0, "\x89PNG"}}, &blocks));
  Write("PICS.DBF", DbfBuilder(0x30, {{"PIC", 'M', 4}}).Record(Le32(blocks[0])).Build());
  // The text form adds a line feed after the last line, which --raw does not. A null memo gives
  // nothing, although record 2 of the Visual FoxPro table still holds a valid block number.
  ExpectRuns({
      {"memo fox 1 TEXT", 0, "first\nsecond\nthird\n", ""},
      {"memo fox 1 TEXT --raw", 0, "first\r\nsecond\nthird", ""},
      {"memo fox 2 TEXT", 0, "", ""},
      {"memo vfp 1 NOTE", 0, "memo\ntext\n", ""},
      {"memo vfp 2 NOTE", 0, "", ""},
      {"memo pics 1 PIC --raw", 0, "\x89PNG", ""},
      {"memo pics 1 PIC", 1, "",
       "the memo is no text (a picture or an object); --raw writes its bytes"},
      {"memo fox 1 PIC", 1, "", "not a memo field (M)"},
  });
  std::filesystem::remove(Host("FOX.FPT"));
  ExpectRun("memo fox 1 TEXT", 1, "", "the memo file (.FPT) beside the table does not exist");
}

// A missing .fpt or a memo beyond it costs the memos only: the records are written, the damage
// named, and the status is 1 (0 with --lenient).
TEST_F(FoxTablesTest, DamagedMemoFilesAreNamed) {
  struct Case {
    const char* what;
    // Cuts are counted from the layout of an .FPT file: 512 bytes of header, then for each memo 8
    // bytes of kind and length before its text. Keeping 512 + 8 + 4 bytes leaves the first four
    // letters of the memo, and 100 bytes end inside the header.
    std::function<void()> damage;
    std::string arguments;
    std::string out;
    std::string err;
    int status;
  } cases[] = {
      {"missing", [&] { std::filesystem::remove(Host("FOX.FPT")); },
       "dump fox --memo --fields TEXT", "TEXT\r\n---MEMO---\r\n\"\"\r\n",
       "the memo file (.FPT) beside the table does not exist", 1},
      {"missing, leniently", [&] { std::filesystem::remove(Host("VFP.FPT")); },
       "dump vfp --memo --lenient --fields NOTE", "NOTE\r\n---MEMO---\r\n\"\"\r\n",
       "the memo file (.FPT) beside the table does not exist", 0},
      {"cut before its memos", [&] { std::filesystem::resize_file(Host("FOX.FPT"), 512); },
       "dump fox --memo --fields TEXT", "TEXT\r\n\"\"\r\n\"\"\r\n",
       "FOX.FPT: record 1, field TEXT: a memo lies", 1},
      {"cut inside a memo", [&] { std::filesystem::resize_file(Host("VFP.FPT"), 512 + 8 + 4); },
       "dump vfp --memo --fields NOTE", "NOTE\r\nmemo\r\n\"\"\r\n",
       "VFP.FPT: record 1, field NOTE: a memo lies", 1},
      {"header gone", [&] { std::filesystem::resize_file(Host("FOX.FPT"), 100); },
       "dump fox --memo --fields TEXT", "TEXT\r\n---MEMO---\r\n\"\"\r\n",
       "lacks its header or gives no block size", 1},
      {"not asked for", [&] { std::filesystem::remove(Host("FOX.FPT")); }, "dump fox --fields TEXT",
       "TEXT\r\n---MEMO---\r\n\"\"\r\n", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both tables are rebuilt for each case, since the damage before it may have removed or
    // shortened either memo file.
    WriteFoxPro();
    WriteVisualFoxPro();
    c.damage();
    // What can still be read decides the cell: memo for the text that was cut short, an empty cell
    // for a memo lying wholly beyond the file, and the marker when the memo file cannot be used at
    // all. Without --memo a missing file goes unmentioned and the status is 0.
    ExpectRun(c.arguments, c.status, c.out, c.err);
  }
}

// vxdbf writes only the dBase versions; every write to another table is refused before it
// touches the table or its memo file.
TEST_F(FoxTablesTest, WritesAreRefusedAndLeaveTheFilesAsTheyWere) {
  WriteFoxPro();
  WriteVisualFoxPro();
  // The full contents of all four files are kept, so even a changed date in a header would be
  // noticed after the refused commands.
  const std::map<std::string, Bytes> before = {{"FOX.DBF", Read("FOX.DBF")},
                                               {"FOX.FPT", Read("FOX.FPT")},
                                               {"VFP.DBF", Read("VFP.DBF")},
                                               {"VFP.FPT", Read("VFP.FPT")}};
  struct Case {
    std::string arguments;
    std::string err;
  } cases[] = {
      {"append fox TITLE=New",
       "this is a FoxPro table (version 0xF5), which it only reads; nothing was changed"},
      {"append vfp NAME=New",
       "this is a Visual FoxPro table (version 0x30), which it only reads; nothing was changed"},
      {"append vfp", "vxdbf writes only dBase tables (versions 0x03, 0x83, 0x8B)"},
      {"delete fox 1", "this is a FoxPro table (version 0xF5)"},
      {"delete vfp 1", "this is a Visual FoxPro table (version 0x30)"},
      {"recall vfp 3", "this is a Visual FoxPro table (version 0x30)"},
      {"index vfp NAMES.NDX NAME", "the index commands work on dBase and FoxPro 2 tables"},
  };
  // The append without values is among the cases, so the refusal must depend on the table's
  // version and not on the fields that would be written.
  for (const Case& c : cases) ExpectRun(c.arguments, 1, "", c.err);
  for (const auto& [name, bytes] : before) EXPECT_EQ(Read(name), bytes) << name;
  EXPECT_FALSE(std::filesystem::exists(Host("NAMES.NDX")));
}

// A run ended by a signal (Ctrl-C, kill) takes its temporary output file with it and leaves the
// file it would have replaced as it was; an ignored signal stays ignored.
TEST_F(VxdbfTest, OutputEndedBySignalLeavesNothingBehind) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    Write("out.csv", {'o', 'l', 'd'});
    const pid_t pid = fork();
    // The child uses the output class directly, since a signal has to arrive at a known moment:
    // after the file has been opened and partly written, before it is closed.
    if (pid == 0) {
      vxdbf::OutputFile output;
      std::string problem;
      // The child leaves through _exit with a number of its own for each wrong path, 3 when
      // opening failed and 4 when the signal did not end it. _exit also keeps it from running the
      // test program's own exit handlers.
      if (!output.Open(Host("out.csv").string(), problem)) _exit(3);
      // Open has turned standard output towards the temporary file. The flush puts data into that
      // file, so that there is something to clean up.
      std::fputs("half a dump", stdout);
      std::fflush(stdout);
      raise(signal);
      _exit(4);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The process must be seen to die from the signal itself and not to exit with a number, which
    // is what a calling shell relies on to stop a script after Ctrl-C.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(Read("out.csv"), Bytes({'o', 'l', 'd'}));
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      EXPECT_EQ(entry.path().filename().string().find(".vxdbf-"), std::string::npos)
          << entry.path();
    }
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // Set before Open, because the disposition found there must be respected: if a handler were
    // installed over it, the SIGHUP raised below would end the run.
    std::signal(SIGHUP, SIG_IGN);  // as nohup leaves it
    vxdbf::OutputFile output;
    std::string problem;
    if (!output.Open(Host("out.csv").string(), problem)) _exit(3);
    std::fputs("whole", stdout);
    raise(SIGHUP);
    // Close is given the status so far, puts the finished file in place and returns the status to
    // exit with. The text was not flushed before, and _exit does not do so, so its arrival in
    // out.csv is the work of Close.
    _exit(output.Close(0));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Read("out.csv"), Bytes({'w', 'h', 'o', 'l', 'e'}));
}

// A run-time error of the engine or its run time (a full line list, the heap) would end the tool
// with the run time's line on standard output; the tool makes it a message on standard error.
TEST(VxdbfRunErrors, EndTheToolWithAMessageOnStandardErrorAndStatus1) {
  for (int code : {213, 203}) {
    // Separate pipes stand in for the two streams, since the point of the test is on which of them
    // the message appears.
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      dup2(err[1], 2);
      // Has to be called before the error occurs, as it changes where the report goes. RunError
      // must then end the process: no _exit follows it, and a child that returned would run on
      // into the parent's code.
      vxdbf::ReportRunErrorsOnStandardError();
      rt::RunError(code);
    }
    // The parent gives up its copies of the write ends; with one still open here, reading to the
    // end of the pipe would never finish.
    close(out[1]);
    close(err[1]);
    const std::string output = ReadAllFrom(out[0]), errors = ReadAllFrom(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // The status is 1 for each code, while the code itself appears in the message alone.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << code;
    EXPECT_EQ(output, "") << code;
    EXPECT_NE(errors.find("vxdbf: the engine stopped with run-time error " + std::to_string(code)),
              std::string::npos)
        << errors;
  }
}

// Help and version need no table and open none, wherever --help stands among the options.
TEST_F(VxdbfTest, HelpAndVersionNeedNoTable) {
  struct Case {
    std::string arguments;
    std::string outBegins;  // standard output starts with this
    std::string outHolds;   // and holds this
  } cases[] = {
      {"--help", "usage: vxdbf info TABLE [--json] [-o FILE]\n", "--memo"},
      {"--version", "vxdbf ", "\n"},
      {"dump --help", "usage: vxdbf dump TABLE", "--deleted"},
      {"dump nosuch --help", "usage: vxdbf dump TABLE", "--memo"},
      {"append -h", "usage: vxdbf append TABLE NAME=VALUE", "record number"},
      {"help seek", "usage: vxdbf seek TABLE", "status 1 when no record"},
      {"memo notes 1 TEXT --help", "usage: vxdbf memo TABLE RECNO FIELD", "--raw"},
      {"check --help", "usage: vxdbf check TABLE", "Exit status"},
  };
  // One case names a table that does not exist and another a memo table that was never made; both
  // succeed, so help is recognised before any file is looked for.
  for (const Case& c : cases) {
    std::string out, err;
    EXPECT_EQ(VxdbfApart(c.arguments, out, err), 0) << c.arguments;
    // A search backwards from position 0 can match only at the very start, so this is a test of
    // how the text begins.
    EXPECT_EQ(out.rfind(c.outBegins, 0), 0u) << c.arguments << "\n" << out;
    EXPECT_NE(out.find(c.outHolds), std::string::npos) << c.arguments << "\n" << out;
    EXPECT_EQ(err, "") << c.arguments;
  }
  std::string out, err;
  VxdbfApart("dump --help", out, err);
  EXPECT_EQ(out.find("usage: vxdbf info"), std::string::npos) << "only the command's own help\n"
                                                              << out;
  // The option must not have been taken for the name of a table to create or open.
  EXPECT_FALSE(std::filesystem::exists(Host("--HELP.DBF")));
}

// The manual page keeps up with the tool: every command and option the help lists has its place
// there, the version is the tool's, and groff formats it without a warning.
TEST_F(VxdbfTest, ManPageCoversEveryCommandAndOption) {
  const Bytes page = ReadHostFile(VXDBF_MAN_PAGE);
  const std::string man(page.begin(), page.end());
  ASSERT_FALSE(man.empty()) << VXDBF_MAN_PAGE;
  // Writes an option the way the page does, with a backslash before each hyphen, so that --memo
  // becomes two escaped hyphens and memo. The step of 2 passes the inserted backslash and the
  // hyphen itself; a smaller one would find the same hyphen again without end.
  const auto roff = [](std::string text) {
    for (std::size_t at = 0; (at = text.find('-', at)) != std::string::npos; at += 2)
      text.insert(at, "\\");
    return text;
  };
  const std::string help = Out("--help");
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first, second, command;
    // Takes three words because the first line of the usage has one more than the others: it reads
    // usage: vxdbf info, while a further line starts with vxdbf and has the command second.
    // Extraction from a shorter line leaves the missing words empty.
    words >> first >> second >> command;
    if (first == "usage:" && second == "vxdbf") {
      EXPECT_NE(man.find("\n.SS " + command + "\n"), std::string::npos)
          << "no section for " << command;
    } else if (first == "vxdbf" && !second.empty()) {
      EXPECT_NE(man.find("\n.SS " + second + "\n"), std::string::npos)
          << "no section for " << second;
    }
    // Looks for options anywhere in the line, brackets and running text included. From a hyphen it
    // takes the letters, digits and hyphens that follow, so [--json] gives --json.
    for (std::size_t at = 0; (at = line.find("-", at)) != std::string::npos;) {
      std::size_t end = at;
      while (end < line.size() &&
             (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '-'))
        ++end;
      const std::string option = line.substr(at, end - at);
      // Hyphens in ordinary words are found too, UTF-8 for instance giving -8. Accepting only two
      // hyphens with a letter behind them, or one of the two known short options, keeps such
      // pieces out.
      const bool named = option.size() >= 3 && option.starts_with("--") &&
                         std::isalpha(static_cast<unsigned char>(option[2]));
      if (named || option == "-o" || option == "-h") {
        EXPECT_NE(man.find(roff(option)), std::string::npos) << "the page lacks " << option;
      }
      // Continues behind the whole option, so --date-format is looked up once and not again from
      // each hyphen inside it.
      at = std::max(end, at + 1);
    }
  }
  EXPECT_NE(man.find("\"Veltix " VELTIX_VERSION "\""), std::string::npos);
  if (RunCommand("command -v groff >/dev/null 2>&1") == 0) {
    std::string output;
    // -z suppresses the formatted page and -ww turns on the warnings, so whatever is printed is a
    // complaint, and the output has to be empty.
    EXPECT_EQ(RunCommand("groff -man -Tutf8 -ww -z '" VXDBF_MAN_PAGE "' 2>&1", &output), 0)
        << output;
    EXPECT_EQ(output, "");
  }
}

// An empty line is no row to a CSV reader; a row of one empty value must still be a row.
TEST_F(VxdbfTest, OneColumnOfEmptyValuesKeepsItsRows) {
  Write("CODES.DBF",
        DbfBuilder(0x03, {{"CODE", 'C', 3}}).Record("   ").Record("ab ").Record("   ").Build());
  // The first and the last record are blank, so both a row between others and the one that ends
  // the file have to keep their quotes.
  EXPECT_EQ(Out("dump codes"), "CODE\r\n\"\"\r\nab\r\n\"\"\r\n");
}

TEST_F(VxdbfTest, VersionIsThePackageVersion) {
  // The comparison covers both streams in full, so the version line must stand alone.
  EXPECT_EQ(Out("--version"), "vxdbf " VELTIX_VERSION "\n");
}

}  // namespace
}  // namespace vx::test
