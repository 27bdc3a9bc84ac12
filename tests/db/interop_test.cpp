// Files the engine writes, read by programs nobody here wrote (Debian's python3-dbfread and
// shapelib's dbfdump), and files those programs' siblings write (python3-dbf, shapelib's
// dbfcreate/dbfadd), read by the engine.
#include <gtest/gtest.h>

#include "db/day_number.h"
#include "db/field_conversions.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

// Only the exit status of the probe counts; its output is thrown away.
bool Installed(const std::string& probe) { return RunCommand(probe + " >/dev/null 2>&1") == 0; }

class InteropTest : public DbTest {
 protected:
  // The script runs inside the test folder, so it can name tables without a path. Error output is
  // joined to the normal output, so a Python traceback shows in the failure message.
  std::string Python(const std::string& script) {
    WriteHostFile(Host("script.py"), Bytes(script.begin(), script.end()));
    std::string output;
    const int status = RunCommand(
        "cd '" + folder_.string() + "' && " + SystemPython() + " script.py 2>&1", &output);
    EXPECT_EQ(status, 0) << output;
    return output;
  }

  std::string Shell(const std::string& command) {
    std::string output;
    const int status = RunCommand("cd '" + folder_.string() + "' && " + command + " 2>&1", &output);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return output;
  }

  // An empty memo file of either layout, as a new one would be.
  static Bytes EmptyMemoFile() {
    Bytes block(512, 0);
    // Block 0 is the header, so 1 is the first block free for a memo.
    dbf::Put32(block.data(), 1);
    // The block length at offset 20 is what the second layout reads.
    dbf::Put16(block.data() + 20, 512);
    return block;
  }

  // Writes three people through the engine: record 2 is deleted, record 3's memo is rewritten
  // longer (in place or elsewhere, depending on the layout).
  void WritePeople(uint8_t version) {
    // The file starts with a header and no records, so each record that the other programs read
    // was appended by the engine.
    Write("PEOPLE.DBF", DbfBuilder(version, {{"NAME", 'C', 12},
                                             {"AMOUNT", 'N', 8, 2},
                                             {"BORN", 'D', 8},
                                             {"OK", 'L', 1},
                                             {"NOTES", 'M', 10}})
                            .WithoutEndByte()
                            .Build());
    Write("PEOPLE.DBT", EmptyMemoFile());
    auto table = Create<TestTable>(Dos("PEOPLE"));
    // Table and memo are opened separately here, so the code below has to carry the block numbers
    // between them through the NOTES field.
    auto memo = Create<TestMemo>(Dos("PEOPLE"), version);
    table->Open();
    memo->Open();
    // Text is in code page 437, where \x81 is ü. The values cover rounding (1234.567 in a field
    // with two decimals), a leap day, a missing date (0) and a memo without lines.
    struct Person {
      const char* name;
      long double amount;
      DayNumber born;
      bool ok;
      std::vector<std::string> notes;
    } people[] = {
        {"M\x81ller",
         12.5L,
         DateToDay(1, 31, 1995),
         true,
         {"First line", "Zweite Zeile: \x84\x94\x81\xE1"}},
        {"Gone", -3, DateToDay(2, 29, 2000), false, {}},
        {"Chen", 1234.567L, 0, true, {"short"}},
    };
    for (const Person& p : people) {
      table->BlankRecord();
      table->PutText("NAME", p.name);
      table->PutNumber("AMOUNT", p.amount);
      // A birth date of 0 means none: the field stays as BlankRecord left it, and dbfread shows it
      // as None.
      if (p.born > 0) table->PutDate("BORN", p.born);
      table->PutLogical("OK", p.ok);
      // The one memo object serves all three people, so the lines of the one before must go first.
      memo->ClearLines();
      for (const std::string& line : p.notes) memo->PutLine(-1, line);
      // WriteMemo is given 0, as there is no earlier memo to replace. The block it returns goes
      // into the record before the record is appended.
      table->PutText("NOTES", std::to_string(memo->WriteMemo(0)));
      table->Append();
    }
    table->Go(2);
    table->MarkDeleted();
    table->Go(3);
    memo->ClearLines();
    // Four lines of 200 characters with their line ends make 808 bytes, more than one block of
    // 512, while the old text "short" fitted in one.
    for (int i = 0; i < 4; ++i) memo->PutLine(-1, std::string(200, static_cast<char>('a' + i)));
    int64_t block = 0;
    // The raw field is padded with blanks on the left, which must go before it can be read as a
    // number.
    ASSERT_TRUE(TextToWhole(TrimLeft(table->GetRaw("NOTES")), block));
    // The memo may move when it grows, so the returned block is stored again and the record
    // posted; otherwise the field could still point at the old text.
    table->PutText("NOTES", std::to_string(memo->WriteMemo(static_cast<uint32_t>(block))));
    table->Post();
    EXPECT_TRUE(table->errors.empty());
    EXPECT_TRUE(memo->errors.empty());
  }
};

class DbfreadReadsEngineFiles : public InteropTest,
                                public ::testing::WithParamInterface<uint8_t> {};

// The parameter is the version byte, which selects the memo layout for both the table and the memo
// file.
TEST_P(DbfreadReadsEngineFiles, RecordsDeletionsAndMemos) {
  if (!Installed(SystemPython() + " -c 'import dbfread'"))
    GTEST_SKIP() << "python3-dbfread is not installed";
  WritePeople(GetParam());
  const std::string output = Python(R"(
import dbfread
t = dbfread.DBF('PEOPLE.DBF', encoding='cp437', char_decode_errors='strict')
print(len(t), t.header.numrecords)
# dbfread takes a second-layout memo's stored length for the text alone, so it shows the 8 zero
# bytes behind the text as well (olemb/dbfread#74); they are not part of the memo.
def notes(r):
    return r['NOTES'].rstrip('\0') if r['NOTES'] is not None else None
for r in t:
    print(repr(r['NAME']), repr(r['AMOUNT']), r['BORN'], r['OK'], repr(notes(r)))
for r in t.deleted:
    print('deleted', repr(r['NAME']), repr(notes(r)))
)");
  std::string longNotes;
  // The script prints with repr, so a line end appears as the four characters \r\n and not as
  // control characters.
  for (char c : {'a', 'b', 'c', 'd'}) longNotes += std::string(200, c) + "\\r\\n";
  // The first line shows 2 records that are not deleted out of 3 in the header. The amount
  // 1234.567 comes back as 1234.57, and the last memo line has a line end like the others.
  EXPECT_EQ(output,
            "2 3\n"
            "'Müller' 12.5 1995-01-31 True 'First line\\r\\nZweite Zeile: äöüß\\r\\n'\n"
            "'Chen' 1234.57 None True '" +
                longNotes +
                "'\n"
                "deleted 'Gone' None\n");
}

INSTANTIATE_TEST_SUITE_P(BothMemoLayouts, DbfreadReadsEngineFiles, ::testing::Values(0x83, 0x8B),
                         [](const ::testing::TestParamInfo<uint8_t>& param) {
                           // The names take the place of plain index numbers in the test names.
                           return param.param == 0x83 ? std::string("First")
                                                      : std::string("Second");
                         });

TEST_F(InteropTest, DbfdumpReadsRecordsTheEngineAppended) {
  if (!Installed("command -v dbfdump")) GTEST_SKIP() << "shapelib's dbfdump is not installed";
  WritePeople(0x83);
  // dbfdump counts records from 0, so the engine's record 2, the deleted one, is Record: 1. It
  // passes text through as stored, hence the byte \x81 instead of ü.
  const std::string output = Shell("dbfdump -m PEOPLE.DBF");
  // dbfdump shows character and numeric fields only; memo fields as their block numbers.
  for (const char* expected : {"Record: 0\nNAME: M\x81ller      \nAMOUNT:    12.50\n",
                               "Record: 1\nNAME: Gone        \nAMOUNT:    -3.00\n", "(DELETED)",
                               "Record: 2\nNAME: Chen        \nAMOUNT:  1234.57\n"}) {
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
  }
}

TEST_F(InteropTest, EngineReadsTablesAndMemosOfPythonDbf) {
  if (!Installed(SystemPython() + " -c 'import dbf'"))
    GTEST_SKIP() << "python3-dbf is not installed";
  Python(R"(
import dbf, datetime
t = dbf.Table('made.dbf', 'NAME C(10); AMOUNT N(8,2); BORN D; OK L; NOTES M',
              dbf_type='db3', codepage='cp437')
t.open(dbf.READ_WRITE)
t.append(('Zoë', 12.5, datetime.date(1995, 1, 31), True, 'line one\r\nline two'))
t.append(('Bob', -3, None, False, ''))
t.append(('Long', 0, datetime.date(2024, 12, 24), None, 'word ' * 300))
with t[1] as r:
    dbf.delete(r)
t.close()
)");
  // The script wrote made.dbf in small letters, and the engine has to find it under the DOS name
  // MADE.
  auto table = Create<TestTable>(Dos("MADE"));
  ASSERT_TRUE(table);
  table->Open();
  ASSERT_TRUE(table->errors.empty());
  // 0x83 is the version with a memo of the first layout, and it goes on to the memo object below.
  EXPECT_EQ(table->Version(), 0x83);
  EXPECT_EQ(table->RecCount(), 3u);
  auto memo = Create<TestMemo>(Dos("MADE"), table->Version());
  memo->Open();
  table->Go(1);
  // The engine hands back the stored byte: ë is \x89 in code page 437.
  EXPECT_EQ(table->GetText("NAME"), "Zo\x89");
  EXPECT_EQ(table->GetNumber("AMOUNT"), 12.5L);
  // Dates are day numbers: 2449749 is the Julian day of 31 January 1995.
  EXPECT_EQ(table->GetDate("BORN"), 2449749);
  EXPECT_TRUE(table->GetLogical("OK"));
  int64_t block = 0;
  ASSERT_TRUE(TextToWhole(TrimLeft(table->GetRaw("NOTES")), block));
  memo->ReadMemo(static_cast<uint32_t>(block));
  // The CR LF separates two lines, and the text has none at its end, so no empty third line may
  // appear.
  ASSERT_EQ(memo->LineCount(), 2);
  EXPECT_EQ(memo->GetLine(0), "line one");
  EXPECT_EQ(memo->GetLine(1), "line two");
  table->Go(2);
  EXPECT_TRUE(table->Deleted());
  EXPECT_EQ(table->GetNumber("AMOUNT"), -3);
  // A blank date reads as 0, not as an error.
  EXPECT_EQ(table->GetDate("BORN"), 0);
  // python3-dbf gives even an empty memo a block of its own.
  EXPECT_EQ(table->GetText("NOTES"), "---MEMO---");
  // GetText gives a fixed text for a memo field, so the block number has to come from the raw
  // bytes.
  ASSERT_TRUE(TextToWhole(TrimLeft(table->GetRaw("NOTES")), block));
  memo->ReadMemo(static_cast<uint32_t>(block));
  EXPECT_EQ(memo->LineCount(), 0);
  table->Go(3);
  ASSERT_TRUE(TextToWhole(TrimLeft(table->GetRaw("NOTES")), block));
  memo->ReadMemo(static_cast<uint32_t>(block));
  std::string joined, words;
  // The memo is one run of 1500 characters without a line end. However the engine divides it into
  // lines, joining them with nothing between must give back each character, blanks included.
  for (int i = 0; i < memo->LineCount(); ++i) joined += memo->GetLine(i);
  for (int i = 0; i < 300; ++i) words += "word ";
  EXPECT_EQ(joined, words);
  // 1500 bytes do not fit into two blocks of 512, so the text was read across block borders.
  EXPECT_GT(memo->BlockCount(), 2u);
  EXPECT_TRUE(memo->errors.empty());
  EXPECT_TRUE(table->errors.empty());
}

// FoxPro 2 and Visual FoxPro tables as python3-dbf writes them, read by vxdbf with their memos.
TEST_F(InteropTest, VxdbfReadsFoxProTablesOfPythonDbf) {
  if (!Installed(SystemPython() + " -c 'import dbf'"))
    GTEST_SKIP() << "python3-dbf is not installed";
  if (!std::filesystem::exists(VXDBF_PATH)) GTEST_SKIP() << "build the vxdbf target first";
  Python(R"(
import dbf, datetime
from decimal import Decimal
t = dbf.Table('fox.dbf', 'NAME C(10); AMOUNT N(8,2); NOTES M', dbf_type='fp', codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append(('Zoë', 12.5, 'line one\r\nline two\nthree'))
t.append(('Bob', -3, ''))
t.append(('Long', 0, 'word ' * 300))
t.close()
t = dbf.Table('visual.dbf',
              'NAME C(10) NULL; QTY I; PRICE Y; WHEN T NULL; RATIO B; NOTES M NULL; BORN D',
              dbf_type='vfp', codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append(('Zoë', 42, Decimal('12.3456'), datetime.datetime(2024, 12, 24, 13, 45, 7), 0.1,
          'memo\ntext', datetime.date(1995, 1, 31)))
t.append((None, -7, Decimal('-0.5'), None, 1e300, None, None))
t.append(('Gone', 1, Decimal('1'), None, 2.5, 'gone too', None))
with t[2] as r:
    dbf.delete(r)
t.close()
)");
  // Runs vxdbf in the test folder and hands back what it printed; a status other than 0 fails the
  // test and shows the output.
  const auto dump = [&](const std::string& arguments) {
    std::string output;
    EXPECT_EQ(RunIn(folder_, VXDBF_PATH, arguments, &output), 0) << arguments << "\n" << output;
    return output;
  };
  std::string words;
  for (int i = 0; i < 300; ++i) words += "word ";
  // Each row ends in CR LF, while line breaks inside a memo come out as a single LF and put the
  // value in quotes. The empty memo leaves its column empty.
  EXPECT_EQ(
      dump("dump fox.dbf --memo"),
      "NAME,AMOUNT,NOTES\r\nZoë,12.50,\"line one\nline two\nthree\"\r\nBob,-3.00,\r\nLong,0.00," +
          words + "\r\n");
  // With --deleted a first column appears, which holds * for a deleted record. Null values come
  // out as empty columns, PRICE always has four decimals, and the table is found without its
  // extension.
  EXPECT_EQ(dump("dump visual --memo --deleted"),
            "deleted,NAME,QTY,PRICE,WHEN,RATIO,NOTES,BORN\r\n"
            ",Zoë,42,12.3456,2024-12-24T13:45:07,0.1,\"memo\ntext\",1995-01-31\r\n"
            ",,-7,-0.5000,,1e+300,,\r\n"
            "*,Gone,1,1.0000,,2.5,gone too,\r\n");
  const std::string info = dump("info visual");
  // The table has fields that may be null, so a hidden field with the null flags is expected
  // beside the named ones.
  EXPECT_NE(info.find("0x30 (Visual FoxPro; read only)"), std::string::npos) << info;
  EXPECT_NE(info.find("null flags, hidden"), std::string::npos) << info;
}

// Tables python3-dbf writes in the double-byte Asian code pages (it marks each with its language
// driver byte): vxdbf reads them, and what it appends python3-dbf reads back, a value that fills
// the field's bytes exactly among them.
TEST_F(InteropTest, DoubleByteTablesOfPythonDbfBothWays) {
  if (!Installed(SystemPython() + " -c 'import dbf'"))
    GTEST_SKIP() << "python3-dbf is not installed";
  if (!std::filesystem::exists(VXDBF_PATH)) GTEST_SKIP() << "build the vxdbf target first";
  // The first values take 4 bytes and leave two blanks of padding; the appended ones are three
  // characters of 2 bytes and leave none.
  struct Case {
    const char* codec;
    const char* written;   // by python3-dbf
    const char* appended;  // by vxdbf: 6 bytes, the field's length
  } cases[] = {
      {"cp932", "日本", "東京都"},
      {"cp936", "北京", "中文字"},
      {"cp949", "서울", "한국어"},
      {"cp950", "臺北", "中文字"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codec);
    const std::string name = std::string("t") + c.codec;
    // The script is put together here because the table name and the code page change with each
    // case. The field is 6 bytes long, not 6 characters.
    Python("import dbf\nt = dbf.Table('" + name + ".dbf', 'NAME C(6)', dbf_type='db3', codepage='" +
           c.codec + "')\nt.open(dbf.READ_WRITE)\nt.append(('" + c.written + "',))\nt.close()\n");
    std::string output;
    EXPECT_EQ(RunIn(folder_, VXDBF_PATH, "dump " + name, &output), 0) << output;
    EXPECT_EQ(output, std::string("NAME\r\n") + c.written + "\r\n");
    EXPECT_EQ(RunIn(folder_, VXDBF_PATH, "append " + name + " NAME=" + c.appended, &output), 0)
        << output;
    // The table is opened without naming a code page, so the right text comes back only if the
    // file still says which one it uses. The strip removes the padding of the shorter value.
    EXPECT_EQ(Python("import dbf\nt = dbf.Table('" + name +
                     ".dbf')\nt.open()\nprint('|'.join(r[0].strip() for r in t))\n"),
              std::string(c.written) + "|" + c.appended + "\n");
  }
}

TEST_F(InteropTest, ShapelibAndEngineAppendToTheSameTable) {
  if (!Installed("command -v dbfcreate")) GTEST_SKIP() << "shapelib's dbfcreate is not installed";
  // dbfcreate lays out the fields and dbfadd fills two records, so the engine begins with a file
  // it had no part in.
  Shell(
      "dbfcreate shared -s NAME 12 -n COUNT 6 0 -n PRICE 10 3 && dbfadd shared Alpha 7 1.5 && "
      "dbfadd shared Beta -2 0.125");
  auto table = Create<TestTable>(Dos("SHARED"));
  ASSERT_TRUE(table);
  table->Open();
  ASSERT_TRUE(table->errors.empty());
  EXPECT_EQ(table->RecCount(), 2u);
  table->Go(2);
  EXPECT_EQ(table->GetText("NAME"), "Beta");
  EXPECT_EQ(table->GetNumber("COUNT"), -2);
  EXPECT_EQ(table->GetNumber("PRICE"), 0.125L);
  table->BlankRecord();
  table->PutText("NAME", "Gamma");
  table->PutNumber("COUNT", 42);
  table->PutNumber("PRICE", 9.75L);
  table->Append();
  // The table is closed before the other program opens the file to append to it.
  table->Close();
  EXPECT_TRUE(table->errors.empty());
  // Delta is added behind the engine's record. If the engine left a wrong record count, this step
  // could overwrite Gamma or miss the end.
  Shell("dbfadd shared Delta 1 2");
  const std::string output = Shell("dbfdump shared.dbf");
  EXPECT_NE(output.find("Gamma"), std::string::npos) << output;
  EXPECT_NE(output.find("42"), std::string::npos) << output;
  // 9.75 is stored with the three decimals the field was created with.
  EXPECT_NE(output.find("9.750"), std::string::npos) << output;
  EXPECT_NE(output.find("Delta"), std::string::npos) << output;
}

}  // namespace
}  // namespace vx::test
