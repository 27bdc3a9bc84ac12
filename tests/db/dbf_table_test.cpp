/*
 * Runs table objects through opening, moving, field access, appending, locking and closing, and
 * checks both what the object reports and which bytes reach the file. A builder makes the file
 * image, OpenTable turns it into a table, the calls under test run, and Read fetches the file for
 * comparison. Refusals show up as number pairs in the table's errors list, usually compared as a
 * whole, so an unexpected extra report fails a test too. Century, exclusive use and the Visual
 * FoxPro permission are set outside the single table, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include "db/day_number.h"
#include "db/field_conversions.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

// NAME C10, AMOUNT N6.2, BORN D8, MEMBER L1, NOTES M10
DbfBuilder PeopleTable() {
  // A record takes 1 deletion mark + 10 + 6 + 8 + 1 + 10 = 36 bytes and the header 32 + 5 * 32 + 1
  // = 193. Several tests below use 36 and these field positions as plain numbers, so a change of
  // layout must be carried into them.
  return DbfBuilder(0x03, {{"NAME", 'C', 10},
                           {"AMOUNT", 'N', 6, 2},
                           {"BORN", 'D', 8},
                           {"MEMBER", 'L', 1},
                           {"NOTES", 'M', 10}});
}

class DbfTableTest : public DbTest {
 protected:
  // Writes PEOPLE.DBF anew and opens it, so a second call in one test starts from a fresh file.
  // Record i differs from the others just in its name, "Person i", which is how the tests tell
  // which record was read.
  std::unique_ptr<TestTable> People(int records, bool endByte = true) {
    DbfBuilder builder = PeopleTable();
    for (int i = 1; i <= records; ++i) {
      // The pieces must fill their fields exactly, because the builder gets one unseparated text:
      // 10 for NAME, 6 for AMOUNT, 8 for BORN, 1 for MEMBER and 10 for NOTES, 35 in all. The
      // deletion mark is not part of it.
      builder.Record(PadRightBlank("Person " + std::to_string(i), 10) + " 12.50" + "19950131" +
                     "T" + "        17");
    }
    if (!endByte) builder.WithoutEndByte();
    return OpenTable("PEOPLE", builder.Build());
  }
};

TEST_F(DbfTableTest, ConstructionReadsHeaderAndFieldLayout) {
  auto table = People(3);
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->errors.empty());
  EXPECT_EQ(table->TableState(), tsOpen);
  EXPECT_EQ(table->Version(), 0x03);
  EXPECT_EQ(table->RecCount(), 3u);
  EXPECT_EQ(table->HeaderLength(), 32 * 5 + 33);
  EXPECT_EQ(table->RecordLength(), 36);
  EXPECT_EQ(table->FieldCount(), 5);
  // The NOTES field alone does not count as a memo under version 0x03; the version byte decides
  // here.
  EXPECT_FALSE(table->HasMemo());
  // Offsets count from the start of the record, where byte 0 is the deletion mark. NAME therefore
  // starts at 1, AMOUNT at 11 and BORN at 17.
  EXPECT_EQ(table->Field(1)->offset, 1);
  EXPECT_EQ(table->Field(3)->offset, 17);
  EXPECT_EQ(table->Field(5)->number, 5);
  // The record fills bytes 0 to 35, so index 36 is one past it: the buffer is a byte longer than
  // the record and already carries the end mark there.
  EXPECT_EQ(table->RecordBuffer()[36], 0x1A);
  EXPECT_EQ(table->FieldType(2), 'N');
  EXPECT_EQ(table->FieldLength(2), 6);
  EXPECT_EQ(table->FieldDecimals(2), 2);
  // Fields are numbered from 1 to FieldCount. Numbers on either side, 0 and 6 here, give zero or
  // an empty name and no error.
  EXPECT_EQ(table->FieldType(6), 0);
  EXPECT_EQ(table->FieldLength(0), 0);
  EXPECT_EQ(table->FieldName(6), "");
}

TEST_F(DbfTableTest, MissingAndRejectedFilesGiveUnusableTables) {
  // Construction yields an object even when there is no file; the failure is found in errors and
  // in the state, not in a null pointer.
  auto missing = Create<TestTable>(Dos("NOSUCH"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->errors, (ErrorList{{2, 1204}}));
  EXPECT_EQ(missing->TableState(), tsUnusable);
  EXPECT_EQ(missing->FieldCount(), 0);

  Bytes bytes = PeopleTable().Build();
  bytes[0] = 0x30;
  auto rejected = OpenTable("VERSION", bytes);
  ASSERT_TRUE(rejected);
  EXPECT_EQ(rejected->errors, (ErrorList{{1001, 1204}}));
  // The version stays 0 although the file's first byte is 0x30: nothing from a refused header is
  // taken over.
  EXPECT_EQ(rejected->Version(), 0);
  EXPECT_EQ(rejected->TableState(), tsUnusable);
  // Nothing an unusable table is asked to do touches a file or a buffer.
  rejected->Open();
  rejected->Go(goTop);
  rejected->BlankRecord();
  rejected->Append();
  rejected->PutTextN(1, "x");
  EXPECT_EQ(rejected->GetTextN(1), "");
  EXPECT_TRUE(rejected->Eof() && rejected->Bof());
  EXPECT_EQ(Read("VERSION.DBF"), bytes);
}

TEST_F(DbfTableTest, AcceptedVersionsAndMemoFlag) {
  // The three versions that report a memo have the bit 0x80 set and 0x03 has not. The field list
  // is the same in all four files, so the difference can come from the version byte alone.
  for (uint8_t version : {0x03, 0x83, 0x8B, 0xF5}) {
    Bytes bytes = PeopleTable().Build();
    bytes[0] = version;
    auto table = OpenTable("V", bytes);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->errors.empty()) << int(version);
    EXPECT_EQ(table->HasMemo(), version != 0x03) << int(version);
  }
}

// Visual FoxPro tables open only when the program asks, and then every write is refused.
TEST_F(DbfTableTest, VisualFoxProTablesAreReadOnlyAndOnlyOnRequest) {
  DbfBuilder builder(0x30, {{"NAME", 'C', 4, 0, 0x02},
                            {"QTY", 'I', 4},
                            {"NOTE", 'M', 4},
                            {"_NullFlags", '0', 1, 0, 0x05}});
  // The length 13 must be given because the text contains zero bytes, at the first of which a
  // plain C string would end. It splits into "Anna", the four bytes of QTY with the low byte 0x2A
  // first (42), four zero bytes for NOTE and one for _NullFlags.
  const Bytes bytes = builder.Record(std::string("Anna\x2A\0\0\0\0\0\0\0\0", 13)).Build();
  DbfTable::SetReadsVisualFoxPro(true);
  auto table = OpenTable("VFP", bytes);
  // The permission is switched off again as soon as the table exists. The table already made must
  // keep working without it, while the second OpenTable at the end of the test must be refused.
  DbfTable::SetReadsVisualFoxPro(false);
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->errors.empty());
  // Visual FoxPro reserves 263 bytes after the descriptors' end mark, so records start at 32 + 128
  // + 1 + 263 = 424 instead of 161.
  EXPECT_EQ(table->HeaderLength(), 32 + 4 * 32 + 1 + 263);
  EXPECT_TRUE(table->HasMemo()) << "by its memo field; the header flag is often left unset";
  ASSERT_EQ(table->FieldCount(), 4);
  EXPECT_EQ(table->Field(1)->flags, 0x02);
  EXPECT_EQ(table->Field(4)->offset, 13);
  table->Open();
  table->Go(1);
  EXPECT_EQ(table->GetTextN(1), "Anna");
  table->PutTextN(1, "Bert");
  table->Post();
  table->Append();
  table->MarkDeleted();
  table->Commit();
  table->Close();
  // Six calls follow the read, from PutTextN to Close, but just three errors are expected: Post,
  // Append and MarkDeleted are each refused, while Commit and Close have nothing to write and stay
  // silent.
  EXPECT_EQ(table->errors, (ErrorList{{erBadVersion, elReadOnlyVersion},
                                      {erBadVersion, elReadOnlyVersion},
                                      {erBadVersion, elReadOnlyVersion}}));
  EXPECT_EQ(Read("VFP.DBF"), bytes);

  auto refused = OpenTable("VFP", bytes);
  EXPECT_EQ(refused->errors, (ErrorList{{erBadVersion, elTableOpen}}));
}

TEST_F(DbfTableTest, EmptyTableSetsEofAndBofForEveryMove) {
  auto table = People(0);
  // Even 0, which is reported as an error on a table with records, passes silently here: the check
  // for an empty table comes before the check of the number.
  for (int64_t n : {-1, -2, -3, -4, 1, 0}) {
    table->Go(n);
    EXPECT_TRUE(table->Eof()) << n;
    EXPECT_TRUE(table->Bof()) << n;
  }
  EXPECT_TRUE(table->errors.empty());
}

TEST_F(DbfTableTest, MovingReadsRecordsAndStopsAtBothEnds) {
  auto table = People(3);
  table->Go(goTop);
  EXPECT_EQ(table->RecNo(), 1u);
  EXPECT_EQ(table->GetText("NAME"), "Person 1");
  table->Go(goPrevious);
  EXPECT_TRUE(table->Bof());
  EXPECT_EQ(table->RecNo(), 1u);
  table->Go(goBottom);
  EXPECT_EQ(table->RecNo(), 3u);
  table->Go(goNext);
  EXPECT_TRUE(table->Eof());
  EXPECT_FALSE(table->Bof());
  // Running off the end sets Eof but leaves record 3 current and its data in the buffer; there is
  // no blank record behind the last one.
  EXPECT_EQ(table->RecNo(), 3u);
  EXPECT_EQ(table->GetText("NAME"), "Person 3");
  // Since the position stayed at 3, going back leads to record 2 and does not show record 3 a
  // second time.
  table->Go(goPrevious);
  EXPECT_EQ(table->RecNo(), 2u);
  table->Go(4);
  EXPECT_TRUE(table->Eof());
  // A number beyond the end likewise sets Eof and leaves the position where it was.
  EXPECT_EQ(table->RecNo(), 2u);
}

TEST_F(DbfTableTest, GoPreviousWithoutCurrentRecordSetsBof) {
  auto table = People(2);
  table->Go(goPrevious);
  EXPECT_TRUE(table->Bof());
  // Record number 0 means that no record has been read yet.
  EXPECT_EQ(table->RecNo(), 0u);
}

TEST_F(DbfTableTest, RecordNumbersBelowOneAreReported) {
  auto table = People(2);
  table->Go(2);
  table->Go(0);
  table->Go(-5);
  // Each bad number is reported once, and the current record stays at 2.
  EXPECT_EQ(table->errors, (ErrorList{{1002, 1207}, {1002, 1207}}));
  EXPECT_EQ(table->RecNo(), 2u);
}

TEST_F(DbfTableTest, GoBeyondKnownCountFindsRecordsAnotherProgramAppended) {
  // Without the end byte, the bytes appended to the file start right behind record 2, where record
  // 3 is looked for. An end byte would push them one position further.
  auto table = People(2, /*endByte=*/false);
  EXPECT_EQ(table->RecCount(), 2u);
  std::string record = " Person 3    12.5019950131T        17";
  AppendToHostFile(Host("PEOPLE.DBF"), Bytes(record.begin(), record.end()));
  table->Go(3);
  EXPECT_FALSE(table->Eof());
  EXPECT_EQ(table->RecNo(), 3u);
  // The known count grows with the successful move, from 2 to 3.
  EXPECT_EQ(table->RecCount(), 3u);
  EXPECT_EQ(table->GetText("NAME"), "Person 3");
}

// The table's end is always counted from the file as it is: at opening, on every move from an
// empty count, and before a write decides that a record beyond the known count is new.
TEST_F(DbfTableTest, CountsComeFromTheFileAsItIsNow) {
  // One whole record as it lies in the file, 36 bytes with the leading blank as its deletion mark.
  // It is appended twice, so the file must stay free of an end byte.
  const std::string record = " Person 1   12.5019950131T        17";
  const Bytes bytes(record.begin(), record.end());
  const DbfBuilder shape = PeopleTable();
  Write("PEOPLE.DBF", PeopleTable().WithoutEndByte().Build());
  auto reader = Create<TestTable>(Dos("PEOPLE"));
  reader->Open();  // empty when opened
  auto writer = Create<TestTable>(Dos("PEOPLE"));
  AppendToHostFile(Host("PEOPLE.DBF"), bytes);  // after construction, before opening
  writer->Open();
  EXPECT_EQ(writer->RecCount(), 1u);
  // The reader still knows a count of 0 here; without a new count from the file it would report
  // Eof.
  reader->Go(goTop);
  ASSERT_FALSE(reader->Eof());
  EXPECT_EQ(reader->GetText("NAME"), "Person 1");

  AppendToHostFile(Host("PEOPLE.DBF"), bytes);  // record 2, beyond the count either knows
  writer->PutText("NAME", "Second");
  writer->WriteRecord(2);  // written in place, not appended as a third record
  writer->Close();
  // The size, 193 + 2 * 36 = 265, tells the two outcomes apart: an append would have added a third
  // record and an end byte, while a write in place adds neither.
  EXPECT_EQ(Read("PEOPLE.DBF").size(), shape.HeaderLength() + 2u * shape.RecordLength());
  reader->Go(goBottom);
  EXPECT_EQ(reader->RecNo(), 2u);
  EXPECT_EQ(reader->GetText("NAME"), "Second");
  EXPECT_TRUE(writer->errors.empty());
  EXPECT_TRUE(reader->errors.empty());
}

TEST_F(DbfTableTest, DeletionMarkIsReadAndWritten) {
  Bytes bytes = PeopleTable().Record("A").DeletedRecord("B").Build();
  auto table = OpenTable("DEL", bytes);
  table->Go(2);
  EXPECT_TRUE(table->Deleted());
  // Neither Recall nor MarkDeleted is followed by Post; the change of the mark has to reach the
  // file without it.
  table->Recall();
  table->Go(1);
  EXPECT_FALSE(table->Deleted());
  table->MarkDeleted();
  table->Close();
  const Bytes after = Read("DEL.DBF");
  const std::size_t h = PeopleTable().HeaderLength();
  // The mark is a record's first byte, so record 1 has it at the header's length and record 2 has
  // it 36 bytes later.
  EXPECT_EQ(after[h], '*');
  EXPECT_EQ(after[h + 36], ' ');
}

// Appending writes the record over a trailing end byte, or at the very end when there is none,
// and always ends the file with one.
TEST_F(DbfTableTest, AppendWritesRecordAndEndByte) {
  for (bool endByte : {true, false}) {
    auto table = People(1, endByte);
    const Bytes before = Read("PEOPLE.DBF");
    table->BlankRecord();
    table->PutText("NAME", "New");
    table->Append();
    EXPECT_EQ(table->RecNo(), 2u);
    EXPECT_EQ(table->TableState(), tsOpen);
    EXPECT_TRUE(table->errors.empty());
    const Bytes after = Read("PEOPLE.DBF");
    // Both rounds give 229, which is 193 + 36: from 230 bytes less the end byte, or from 229 as
    // they are. The new file is then 229 + 36 + 1 = 266 bytes long.
    const std::size_t recordStart = before.size() - (endByte ? 1 : 0);
    ASSERT_EQ(after.size(), recordStart + 36 + 1) << endByte;
    EXPECT_EQ(std::string(after.begin() + recordStart, after.begin() + recordStart + 4), " New");
    EXPECT_EQ(after.back(), 0x1A);
    // The comparison starts at byte 8 because the date in bytes 1 to 3 and the count in bytes 4 to
    // 7 are meant to change. Everything from there to the new record must be untouched.
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + 8, after.begin() + recordStart),
              std::vector<uint8_t>(before.begin() + 8, before.begin() + recordStart));
  }
}

TEST_F(DbfTableTest, AppendUpdatesHeaderDateAndCountOnly) {
  Bytes bytes = PeopleTable().Record("A").Build();
  // Values from 0xAC to 0xBF stand in bytes that a header built from scratch would leave at zero,
  // so a rewrite that does not preserve them is noticed.
  for (int i = 12; i < 32; ++i) bytes[i] = static_cast<uint8_t>(0xA0 + i);  // reserved bytes
  auto table = OpenTable("HDR", bytes);
  table->BlankRecord();
  table->Append();
  // The buffer is still filled after the first Append, so a second one adds the same record again:
  // 1 + 2 = 3 in the header.
  table->Append();
  const Bytes after = Read("HDR.DBF");
  const dos::Date today = dos::GetDate();
  // The header holds the year in one byte as years since 1900, so 2024 would be 124.
  EXPECT_EQ(after[1], today.year - 1900);
  EXPECT_EQ(after[2], today.month);
  EXPECT_EQ(after[3], today.day);
  EXPECT_EQ(dbf::Get32(&after[4]), 3u);
  EXPECT_EQ(Bytes(after.begin() + 8, after.begin() + 32),
            Bytes(bytes.begin() + 8, bytes.begin() + 32));
  EXPECT_EQ(after[0], 0x03);
}

TEST_F(DbfTableTest, WriteRecordInPlaceAndBeyondTheCountAppends) {
  auto table = People(2);
  table->Go(1);
  table->PutText("NAME", "Changed");
  table->Post();
  EXPECT_EQ(table->TableState(), tsModified);
  // The buffer still holds record 1 with its new name. Writing it as record 3 of a table with two
  // records appends a copy and makes it current, which is why both 1 and 3 read "Changed" after
  // reopening.
  table->WriteRecord(3);
  EXPECT_EQ(table->RecNo(), 3u);
  EXPECT_EQ(table->RecCount(), 3u);
  table->Close();
  EXPECT_EQ(table->TableState(), tsClosed);
  table->Open();
  table->Go(1);
  EXPECT_EQ(table->GetText("NAME"), "Changed");
  table->Go(3);
  EXPECT_EQ(table->GetText("NAME"), "Changed");
  table->Go(2);
  EXPECT_EQ(table->GetText("NAME"), "Person 2");
}

TEST_F(DbfTableTest, CloseRewritesHeaderAfterRecordWrites) {
  auto table = People(1);
  Bytes bytes = Read("PEOPLE.DBF");
  // The date is wiped in the file behind the open table's back. A month is never 0, so finding
  // today's month afterwards proves that Close wrote the header, even though Post stored an
  // unchanged record.
  bytes[1] = bytes[2] = bytes[3] = 0;
  Write("PEOPLE.DBF", bytes);
  table->Go(1);
  table->Post();
  table->Close();
  EXPECT_EQ(Read("PEOPLE.DBF")[2], dos::GetDate().month);
}

TEST_F(DbfTableTest, ElevenCharacterNamesAreFoundButShownWithTen) {
  // The first name fills all 11 bytes of the descriptor's name, leaving no room for a closing
  // zero. The record splits into "123", "ab", "4" and "5".
  Bytes bytes =
      DbfBuilder(0x03, {{"ABCDEFGHIJK", 'C', 3}, {"abc", 'C', 2}, {"X", 'C', 1}, {"X", 'C', 1}})
          .Record("123ab45")
          .Build();
  auto table = OpenTable("NAMES", bytes);
  table->Go(1);
  EXPECT_EQ(table->FieldName(1), "ABCDEFGHIJ");
  ASSERT_NE(table->FieldByName("abcdefghijk  "), nullptr);
  EXPECT_EQ(table->FieldByName("abcdefghijk")->number, 1);
  EXPECT_EQ(table->GetRaw("ABCDEFGHIJK"), "123");
  // Names are upper-cased on the asking side only; the first of two equal names wins.
  EXPECT_EQ(table->FieldByName("abc"), nullptr);
  // A name that is not found clears LastField; it does not keep the field of the previous lookup.
  EXPECT_EQ(table->LastField(), nullptr);
  EXPECT_EQ(table->FieldByName("x")->number, 3);
  EXPECT_EQ(table->GetRaw("X"), "4");
  EXPECT_EQ(table->GetRaw("NOPE"), "");
  EXPECT_TRUE(table->errors.empty());
}

TEST_F(DbfTableTest, PutRawAndPutNumberPadAndCut) {
  // The table has no records: the Put and Get calls work on the record buffer alone and need no
  // current record.
  auto table = OpenTable("PAD", DbfBuilder(0x03, {{"C", 'C', 5},
                                                  {"N", 'N', 5},
                                                  {"D", 'D', 8},
                                                  {"L", 'L', 1},
                                                  {"AMT", 'N', 6, 2},
                                                  {"M", 'M', 4}})
                                    .Build());
  struct Case {
    const char* field;
    const char* text;
    const char* stored;
  } cases[] = {
      {"C", "abc", "abc  "},    {"C", "abcdefg", "abcde"}, {"N", "abc", "  abc"},
      {"N", "123456", "23456"}, {"D", "1995", "1995    "}, {"L", "TT", "T"},
      {"M", "17", "  17"},      {"N", "", "     "},
  };
  for (const Case& c : cases) {
    table->PutRaw(c.field, c.text);
    EXPECT_EQ(table->GetRaw(c.field), c.stored) << c.field << " <- " << c.text;
  }
  table->PutNumber("AMT", 12.5L);
  EXPECT_EQ(table->GetRaw("AMT"), " 12.50");
  table->PutNumber("AMT", 12345.67L);
  // With two decimals the text is "12345.67", 8 characters for a field of 6. The last 6 are stored
  // and no error is reported, so a caller must check the range itself.
  EXPECT_EQ(table->GetRaw("AMT"), "345.67");
  table->PutNumberN(2, -3);
  EXPECT_EQ(table->GetRawN(2), "   -3");
  EXPECT_NEAR(static_cast<double>(table->GetNumber("N")), -3.0, 1e-12);
  table->PutRaw("NOPE", "x");
  // The table has six fields, so 7 is out of range; like the unknown name before it, it is ignored
  // without an error.
  table->PutRawN(7, "x");
  EXPECT_TRUE(table->errors.empty());
}

TEST_F(DbfTableTest, DisplayTextOfEveryType) {
  struct Case {
    char type;
    uint8_t length;
    const char* raw;
    const char* shown;
    bool century = false;
  } cases[] = {
      {'C', 6, "ab    ", "ab"},
      {'C', 6, "  ab  ", "  ab"},
      {'N', 6, "  12.5", "12.5"},
      {'F', 6, " -1e3 ", "-1e3"},
      {'D', 8, "19950131", "01/31/95"},
      {'D', 8, "19950131", "01/31/1995", true},
      {'D', 8, "        ", "00/00/00"},
      {'D', 8, "        ", "00/00/0000", true},
      {'D', 8, "19950231", "00/00/00"},
      {'L', 1, "y", "T"},
      {'L', 1, "?", "F"},
      {'L', 1, " ", "F"},
      {'M', 10, "        17", "---MEMO---"},
      {'M', 10, "          ", "---memo---"},
      {'M', 10, "         0", "---memo---"},
      {'X', 3, "a b", "a b"},
  };
  for (const Case& c : cases) {
    auto table =
        OpenTable("SHOW", DbfBuilder(0x03, {{"F", c.type, c.length}}).Record(c.raw).Build());
    // The century setting is read when the text is made, so it can be set after the table is open.
    SetCenturyOn(c.century);
    table->Go(1);
    EXPECT_EQ(table->GetText("F"), c.shown) << c.type << " '" << c.raw << "'";
    EXPECT_EQ(table->GetTextN(1), c.shown);
    table.reset();
    ResetDateSettingsForTests();
  }
}

TEST_F(DbfTableTest, TypedAccessorsConvertAndCheckTypes) {
  auto table = People(1);
  table->Go(1);
  // Dates are Julian day numbers; 2449749 is 31 January 1995.
  EXPECT_EQ(table->GetDate("BORN"), 2449749);
  EXPECT_TRUE(table->GetLogical("MEMBER"));
  EXPECT_EQ(table->GetNumber("AMOUNT"), 12.5L);
  EXPECT_TRUE(table->errors.empty());

  table->PutDate("BORN", 0);
  // An empty date has two stored forms: PutDate with 0 writes zeros, while PutText with an empty
  // text writes blanks.
  EXPECT_EQ(table->GetRaw("BORN"), "00000000");
  EXPECT_EQ(table->GetDate("BORN"), 0);
  table->PutText("BORN", "");
  EXPECT_EQ(table->GetRaw("BORN"), "        ");
  SetDateFormat(dfGerman);
  table->PutText("BORN", "31.01.1995");
  // Text is read in the date format in force, but the field keeps year, month and day in that
  // order whatever the format.
  EXPECT_EQ(table->GetRaw("BORN"), "19950131");
  table->PutLogical("MEMBER", false);
  EXPECT_EQ(table->GetRaw("MEMBER"), "F");
  table->PutText("AMOUNT", "7");
  // PutText stores the digits as given, set to the right; unlike PutNumber it adds no decimals.
  EXPECT_EQ(table->GetRaw("AMOUNT"), "     7");

  // By name the type is checked (the field is still used); by number it is not.
  table->PutDate("NAME", 2449749);
  EXPECT_EQ(table->GetRaw("NAME"), "19950131  ");
  EXPECT_EQ(table->GetNumber("NOSUCH"), 0);
  EXPECT_FALSE(table->GetLogicalN(1));
  EXPECT_EQ(table->GetDateN(3), 2449749);
  EXPECT_EQ(table->GetDateN(9), 0);
  EXPECT_EQ(table->errors, (ErrorList{{1004, 1299}, {1003, 1299}}));
  // GetDateN(3) was the last access to an existing field. The out-of-range number 9 after it
  // leaves LastField alone, whereas an unknown name clears it.
  EXPECT_EQ(table->LastField(), table->Field(3));
}

TEST_F(DbfTableTest, ReadAheadGivesTheSameRecordsAndSeesOwnWrites) {
  auto table = People(40);
  table->SetReadAhead(true);
  int seen = 0;
  for (table->Go(goTop); !table->Eof(); table->Go(goNext)) {
    ++seen;
    ASSERT_EQ(table->GetText("NAME"), "Person " + std::to_string(seen));
  }
  EXPECT_EQ(seen, 40);
  table->Go(7);
  table->PutText("NAME", "Seven");
  table->Post();
  // Moving to 8 and back makes record 7 be fetched again. Read-ahead data kept from before the
  // Post would still say "Person 7".
  table->Go(8);
  table->Go(7);
  EXPECT_EQ(table->GetText("NAME"), "Seven");
  table->BlankRecord();
  table->Append();
  table->Go(41);
  EXPECT_FALSE(table->Eof());
  EXPECT_EQ(table->GetText("NAME"), "");
}

TEST_F(DbfTableTest, TableLockCoversRecordsAndNests) {
  auto table = People(2);
  auto other = Create<TestTable>(Dos("PEOPLE"));
  other->Open();
  ASSERT_TRUE(table->LockTable());
  EXPECT_TRUE(table->TableLocked());
  table->Go(1);
  EXPECT_TRUE(table->LockRecord());  // inside the table lock: no new lock
  // The record lock only raises the count of the table lock. It therefore takes two UnlockRecord
  // calls to free the table, and the first must leave it locked.
  EXPECT_EQ(table->LockCount(), 2);
  other->Go(2);
  EXPECT_FALSE(other->LockRecord());
  EXPECT_FALSE(other->LockAppend());
  table->UnlockRecord();
  EXPECT_TRUE(table->TableLocked());
  table->UnlockRecord();
  EXPECT_FALSE(table->TableLocked());
  EXPECT_FALSE(table->Locked());
  EXPECT_TRUE(other->LockRecord());
  other->UnlockRecord();
}

TEST_F(DbfTableTest, RecordLockedByAnotherHandleCannotBeWritten) {
  auto table = People(2);
  auto other = Create<TestTable>(Dos("PEOPLE"));
  other->Open();
  // Few retries and no waiting keep the refused lock below from holding up the test.
  DbfTable::SetRetryLimit(2);
  dos::SetSharingRetry(1, 0);
  table->Go(1);
  ASSERT_TRUE(table->LockRecord());
  other->Go(1);
  other->PutText("NAME", "Other");
  other->Post();
  EXPECT_EQ(other->errors, (ErrorList{{5, 1202}}));
  EXPECT_EQ(other->RecNo(), 1u);
  // Another record and the append region stay free.
  other->Go(2);
  other->Post();
  EXPECT_EQ(other->errors.size(), 1u);
  table->UnlockRecord();
  // Moving to record 2 replaced the buffer, so record 1 has to be read and changed again before it
  // can be written.
  other->Go(1);
  other->PutText("NAME", "Other");
  other->Post();
  EXPECT_EQ(other->errors.size(), 1u);
  table->Go(1);
  EXPECT_EQ(table->GetText("NAME"), "Other");
}

TEST_F(DbfTableTest, ExclusiveUseTakesNoLocks) {
  SetExclusive(true);
  auto table = People(1);
  EXPECT_FALSE(table->Shared());
  EXPECT_EQ(table->OpenMode(), 0x02);
  table->Go(1);
  // The call succeeds without taking a lock, so callers can lock the same way in both modes; the
  // count stays 0 and no unlock is needed.
  EXPECT_TRUE(table->LockRecord());
  EXPECT_FALSE(table->Locked());
  EXPECT_EQ(table->LockCount(), 0);
  table->Append();
  EXPECT_TRUE(table->errors.empty());
  SetExclusive(false);
}

TEST_F(DbfTableTest, CommitWritesHeaderWithoutChangingLockMode) {
  auto table = People(1);
  table->SetLockMode(lmCommitWrites);
  table->Go(1);
  table->Post();
  table->Commit();
  // The Post left the table modified; Commit brings it back to open without a Close.
  EXPECT_EQ(table->TableState(), tsOpen);
  EXPECT_EQ(table->LockMode(), lmCommitWrites);
  EXPECT_TRUE(table->errors.empty());
}

}  // namespace
}  // namespace vx::test
