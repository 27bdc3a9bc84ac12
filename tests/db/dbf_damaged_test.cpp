// Damaged and hostile table files: the broken bytes are written out here, so each case shows
// exactly what the engine meets. Every one must be refused through Error, never read or write
// outside a buffer, and leave a table that does nothing harmful when it is used anyway.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

// A valid table: one field NAME C5, one record "Anna ", and the end byte.
constexpr const char* kHeader =
    "03 5F 01 1F 01000000 4100 0600 0000000000000000000000000000000000000000";
constexpr const char* kNameField =
    "4E414D45 00000000000000 43 00000000 05 00 0000000000000000000000000000";
constexpr const char* kRecord = "20 416E6E6120";

struct DamagedCase {
  const char* what;
  std::string hex;
  ErrorList errors;
};

class DbfDamagedTest : public DbTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DbfDamagedTest, IsRefusedAndStaysHarmless) {
  const DamagedCase& c = GetParam();
  const Bytes bytes = FromHex(c.hex);
  auto table = OpenTable("BROKEN", bytes);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->errors, c.errors);
  EXPECT_EQ(table->TableState(), tsUnusable);
  EXPECT_EQ(table->FieldCount(), 0);
  table->Go(goTop);
  table->Go(1);
  table->BlankRecord();
  table->PutTextN(1, "x");
  table->Append();
  table->Post();
  table->WriteHeader();
  EXPECT_EQ(table->GetTextN(1), "");
  EXPECT_EQ(table->errors, c.errors);
  table.reset();
  EXPECT_EQ(Read("BROKEN.DBF"), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Dbf, DbfDamagedTest,
    ::testing::Values(
        DamagedCase{"EmptyFile", "", {{1009, 1204}}},
        DamagedCase{"TruncatedHeader", "03 5F 01 1F 01000000 4100", {{1009, 1204}}},
        DamagedCase{"HeaderLengthBelow33",
                    "03 5F 01 1F 00000000 2000 0600 0000000000000000000000000000000000000000 0D",
                    {{1009, 1204}}},
        DamagedCase{"HeaderLengthZero",
                    "03 5F 01 1F 00000000 0000 0000 0000000000000000000000000000000000000000",
                    {{1009, 1204}}},
        DamagedCase{
            "RecordLengthZero",
            std::string("03 5F 01 1F 01000000 4100 0000 0000000000000000000000000000000000000000") +
                kNameField + "0D" + kRecord + "1A",
            {{1009, 1204}}},
        DamagedCase{
            "RecordShorterThanItsFields",
            std::string("03 5F 01 1F 01000000 4100 0400 0000000000000000000000000000000000000000") +
                kNameField + "0D" + kRecord + "1A",
            {{1009, 1203}}},
        DamagedCase{
            "FieldLengthsOverflowTheRecord",
            std::string("03 5F 01 1F 00000000 6100 0001 0000000000000000000000000000000000000000") +
                "41000000000000000000004300000000FF000000000000000000000000000000" +
                "42000000000000000000004300000000FF000000000000000000000000000000" + "0D",
            {{1009, 1203}}},
        // A record at the header's word would lie over the descriptors: writing it would rename a
        // field.
        DamagedCase{
            "HeaderLengthEndsBeforeTheDescriptors",
            std::string("03 5F 01 1F 01000000 2100 0600 0000000000000000000000000000000000000000") +
                kNameField + "0D" + kRecord + "1A",
            {{1009, 1210}}},
        DamagedCase{
            "HeaderLengthCutsADescriptor",
            std::string("03 5F 01 1F 01000000 3500 0600 0000000000000000000000000000000000000000") +
                kNameField + "0D" + kRecord + "1A",
            {{1009, 1210}}},
        DamagedCase{
            "DescriptorsWithoutTheirEndMark",
            std::string("03 5F 01 1F 01000000 4100 0600 0000000000000000000000000000000000000000") +
                kNameField + "20" + kRecord + "1A",
            {{1009, 1210}}},
        DamagedCase{
            "DescriptorsPastTheEndOfTheFile",
            std::string("03 5F 01 1F 00000000 C100 0600 0000000000000000000000000000000000000000") +
                kNameField,
            {{1009, 1204}}},
        DamagedCase{
            "HugeHeaderLength",
            std::string("03 5F 01 1F 00000000 FFFF 0600 0000000000000000000000000000000000000000") +
                kNameField + "0D",
            {{1009, 1204}}},
        DamagedCase{"UnknownVersion",
                    std::string("04") + (kHeader + 2) + kNameField + "0D" + kRecord,
                    {{1001, 1204}}}),
    [](const ::testing::TestParamInfo<DamagedCase>& param) {
      return std::string(param.param.what);
    });

// A reader that goes on with a damaged table: it has the fields inside both header and record, it
// reads the records where the header puts them, and every write is refused with the file as it was.
class ReadingDamaged : public TestTable {
 public:
  using TestTable::TestTable;

 protected:
  bool ReadsDamagedTables() const override { return true; }
};

class DbfOddFileTest : public DbTest {};

TEST_F(DbfOddFileTest, DamagedLayoutReadOnRequestGivesWhatLiesInsideAndWritesNothing) {
  struct Case {
    const char* what;
    std::string hex;
    uint16_t where;
    int fields;
  } cases[] = {
      {"header length ends before the descriptors",
       std::string("03 5F 01 1F 01000000 2100 0600 0000000000000000000000000000000000000000") +
           kNameField + "0D" + kRecord + "1A",
       1210, 0},
      {"second field past the record",
       std::string("03 5F 01 1F 01000000 6100 0600 0000000000000000000000000000000000000000") +
           kNameField + "43495459 00000000000000 43 00000000 04 00 0000000000000000000000000000" +
           "0D" + kRecord + "1A",
       1203, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes = FromHex(c.hex);
    Write("BROKEN.DBF", bytes);
    auto table = Create<ReadingDamaged>(Dos("BROKEN"));
    ASSERT_TRUE(table);
    table->Open();
    EXPECT_EQ(table->errors, (ErrorList{{1009, c.where}}));
    EXPECT_EQ(table->LayoutFault(), c.where);
    EXPECT_EQ(table->FieldCount(), c.fields);
    table->Go(goTop);
    EXPECT_FALSE(table->Eof());
    if (c.fields > 0) {
      EXPECT_EQ(table->GetText("NAME"), "Anna");
    }
    table->errors.clear();
    table->PutTextN(1, "Zoe");
    table->Post();
    table->MarkDeleted();
    table->Recall();
    table->Append();
    table->Commit();
    EXPECT_EQ(table->errors, ErrorList(4, {1009, c.where}));
    table.reset();
    EXPECT_EQ(Read("BROKEN.DBF"), bytes);
  }
}

// Headers padded beyond their descriptors (the 0x0D mark comes early) keep only the real fields.
TEST_F(DbfOddFileTest, EndMarkInsideDescriptorAreaEndsTheFields) {
  const std::string padding(64, '0');
  auto table = OpenTable(
      "PADDED",
      FromHex(
          std::string("03 5F 01 1F 01000000 6100 0600 0000000000000000000000000000000000000000") +
          kNameField + "0D" + padding.substr(2) + "00" + kRecord + "1A"));
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->errors.empty());
  EXPECT_EQ(table->FieldCount(), 1);
  table->Go(1);
  EXPECT_EQ(table->GetText("NAME"), "Anna");
}

TEST_F(DbfOddFileTest, PartialTrailingRecordIsNoRecord) {
  auto table =
      OpenTable("TAIL", FromHex(std::string(kHeader) + kNameField + "0D" + kRecord + "20 4265"));
  EXPECT_EQ(table->RecCount(), 1u);
  table->Go(2);
  EXPECT_TRUE(table->Eof());
  table->Go(1);
  table->Go(goNext);
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(table->RecNo(), 1u);
  EXPECT_TRUE(table->errors.empty());
}

TEST_F(DbfOddFileTest, AppendToFileCutBelowItsHeaderIsRefused) {
  auto table = OpenTable("CUT", FromHex(std::string(kHeader) + kNameField + "0D" + kRecord + "1A"));
  const Bytes cut = FromHex("03 5F 01 1F");
  Write("CUT.DBF", cut);
  table->BlankRecord();
  table->Append();
  EXPECT_EQ(table->errors, (ErrorList{{1009, 1205}}));
  EXPECT_EQ(Read("CUT.DBF"), cut);
}

// Twenty records of a table whose header then says something its file contradicts.
Bytes TwentyRecords() {
  DbfBuilder builder(0x03, {{"NAME", 'C', 20}, {"CITY", 'C', 10}, {"NO", 'N', 4}});
  for (int i = 1; i <= 20; ++i) builder.Record("record " + std::to_string(i));
  return builder.Build();
}

Bytes WithHeaderField(Bytes bytes, std::size_t at, uint16_t value) {
  dbf::Put16(&bytes[at], value);
  return bytes;
}

// A write goes where the header's layout puts a record; when the file's size says the header is
// wrong (or the last record is torn), that place holds other records, so nothing is written.
TEST_F(DbfOddFileTest, WritesIntoAFileThatContradictsItsHeaderAreRefused) {
  const Bytes good = TwentyRecords();
  struct Case {
    const char* what;
    Bytes bytes;
    bool hasRecord1;  // whether the header's layout still finds record 1 to write back
  } cases[] = {
      {"record length 65535", WithHeaderField(good, 10, 0xFFFF), false},
      {"header length 5 bytes past the descriptors",
       WithHeaderField(good, 8, static_cast<uint16_t>(good[8] + 5)), true},
      {"last record torn", Bytes(good.begin(), good.end() - 10), true},
      {"end mark and a stray byte",
       [&] {
         Bytes b = good;
         b.push_back(0x1A);
         return b;
       }(),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto table = OpenTable("BAD", c.bytes);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->errors.empty());
    table->BlankRecord();
    table->PutText("NAME", "new");
    table->Append();
    EXPECT_EQ(table->errors, (ErrorList{{1009, 1205}}));
    table->errors.clear();
    table->Go(1);
    EXPECT_EQ(!table->Eof(), c.hasRecord1);
    if (c.hasRecord1) {
      table->PutText("NAME", "changed");
      table->Post();
      EXPECT_EQ(table->errors, (ErrorList{{1009, 1208}}));
    }
    table.reset();
    EXPECT_EQ(Read("BAD.DBF"), c.bytes);
  }
}

TEST_F(DbfOddFileTest, RecordWriteBeyondAFileCutShortIsRefused) {
  const Bytes good = TwentyRecords();
  auto table = OpenTable("CUT", good);
  const DbfBuilder shape(0x03, {{"NAME", 'C', 20}, {"CITY", 'C', 10}, {"NO", 'N', 4}});
  const Bytes cut(good.begin(), good.begin() + shape.HeaderLength() + 10 * shape.RecordLength());
  Write("CUT.DBF", cut);
  table->Go(15);  // still in the count known before, no longer in the file
  table->PutText("NAME", "late");
  table->WriteRecord(15);
  EXPECT_EQ(table->errors, (ErrorList{{1009, 1208}}));
  EXPECT_EQ(Read("CUT.DBF"), cut);
}

}  // namespace
// Character fields past 255 bytes keep the length's high byte where other fields keep their
// decimals. A stray byte there that would push the fields past the record is no such length.
TEST_F(DbfOddFileTest, CharacterFieldsLongerThan255BytesAreReadWhole) {
  struct Case {
    const char* what;
    uint16_t recordLength;
    std::size_t textLength;
  } cases[] = {
      {"high byte 1: 300 bytes", 1 + 300 + 3, 300},
      {"high byte that does not fit the record", 1 + 44 + 3, 44},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes(32, 0);
    bytes[0] = 0x03;
    bytes[4] = 1;
    bytes[8] = 32 + 64 + 1;
    bytes[10] = static_cast<uint8_t>(c.recordLength & 0xFF);
    bytes[11] = static_cast<uint8_t>(c.recordLength >> 8);
    const auto descriptor = [&](std::string_view name, char type, uint8_t length,
                                uint8_t decimals) {
      Bytes d(32, 0);
      std::copy(name.begin(), name.end(), d.begin());
      d[11] = static_cast<uint8_t>(type);
      d[16] = length;
      d[17] = decimals;
      bytes.insert(bytes.end(), d.begin(), d.end());
    };
    descriptor("TEXT", 'C', 0x2C, 0x01);  // 0x012C = 300
    descriptor("N", 'N', 3, 0);
    bytes.push_back(0x0D);
    const std::string text = std::string(c.textLength - 1, 'a') + "z";
    const std::string record = " " + text + "  7";
    bytes.insert(bytes.end(), record.begin(), record.end());
    bytes.push_back(0x1A);
    auto table = OpenTable("LONG", bytes);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->errors.empty());
    ASSERT_EQ(table->FieldCount(), 2);
    EXPECT_EQ(table->Field(1)->length, c.textLength);
    EXPECT_EQ(table->FieldLength(1),
              c.textLength);  // what the browse grid and UPPER() keys measure
    EXPECT_EQ(table->Field(1)->decimals, c.textLength > 255 ? 0 : 1);
    table->Go(1);
    EXPECT_EQ(table->GetRawN(1), text);
    EXPECT_EQ(table->GetRawN(2), "  7");
    table->PutRawN(1, "new");  // padded over the whole field, the next field untouched
    EXPECT_EQ(table->GetRawN(1), "new" + std::string(c.textLength - 3, ' '));
    EXPECT_EQ(table->GetRawN(2), "  7");
  }
}

}  // namespace vx::test
