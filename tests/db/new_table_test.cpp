// New table files: an empty table with its fields that the engine opens and appends to, its memo
// file, the fixed date, and the layouts that cannot be made.
#include <gtest/gtest.h>

#include "db/indexed_table.h"
#include "db/new_table.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

constexpr dos::Date kDate{1994, 12, 30, 5};

class NewTableTest : public DbTest {};

TEST_F(NewTableTest, AnEmptyTableOpensWithItsFieldsAndTakesRecordsAndMemos) {
  const std::vector<NewField> fields = {
      {"name", 'C', 10}, {"AMOUNT", 'N', 8, 2}, {"DAY", 'D', 8}, {"OK", 'L', 1}, {"NOTE", 'M', 10}};
  ASSERT_EQ(CreateTableFiles(Dos("NEW"), 0x83, fields, kDate), 0);
  const Bytes header = Read("NEW.DBF");
  // The header, five descriptors, the 0x0D mark and the 0x1A end byte: 194 bytes for a table
  // without records.
  ASSERT_EQ(header.size(), 32u + 5 * 32 + 1 + 1);
  EXPECT_EQ(header[0], 0x83);
  // The year is stored without its century, 1994 as 94.
  EXPECT_EQ(header[1], 94);
  EXPECT_EQ(header[2], 12);
  EXPECT_EQ(header[3], 30);
  EXPECT_EQ(dbf::Get32(&header[4]), 0u);
  EXPECT_EQ(header.back(), 0x1A);
  EXPECT_EQ(Read("NEW.DBT").size(), 512u);

  {
    auto table = Create<Recording<IndexedTable>>(Dos("NEW"));
    ASSERT_NE(table, nullptr);
    table->Open();
    ASSERT_EQ(table->FieldCount(), 5);
    // The field was given as "name"; names are stored in upper case.
    EXPECT_EQ(table->FieldName(1), "NAME");
    EXPECT_EQ(table->FieldType(2), 'N');
    EXPECT_EQ(table->FieldDecimals(2), 2);
    // The leading 1 is the deletion byte; the sum is 38.
    EXPECT_EQ(table->RecordLength(), 1 + 10 + 8 + 8 + 1 + 10);
    ASSERT_NE(table->Memo(), nullptr);
    table->BlankRecord();
    table->PutRaw("NAME", "Anna");
    table->Memo()->PutLine(-1, "first memo");
    // WriteMemo returns the number that finds the memo again, so it must run before Append stores
    // that number in NOTE with the record.
    table->PutRaw("NOTE", std::to_string(table->Memo()->WriteMemo(0)));
    table->Append();
    table->Close();
    EXPECT_TRUE(table->errors.empty());
  }
  // Stamping comes after the table is closed and destroyed, since the append has put its own date
  // into the header.
  ASSERT_EQ(StampTableDate(Dos("NEW"), kDate), 0);
  auto table = Create<Recording<IndexedTable>>(Dos("NEW"));
  table->Open();
  table->Go(1);
  EXPECT_EQ(table->RecCount(), 1u);
  EXPECT_EQ(table->GetText("NAME"), "Anna");
  table->Memo()->ReadMemo(static_cast<uint32_t>(table->GetNumber("NOTE")));
  EXPECT_EQ(table->Memo()->GetLine(0), "first memo");
  const Bytes written = Read("NEW.DBF");
  EXPECT_EQ(written[1], 94) << "the fixed date replaces the day of the append";
  EXPECT_EQ(written[3], 30);
}

TEST_F(NewTableTest, LayoutsThatCannotBeTablesAreRefusedWithoutFiles) {
  struct Case {
    const char* name;
    uint8_t version;
    std::vector<NewField> fields;
  };
  // Each layout breaks one rule. The last one has 258 fields of 255 bytes, 65790 bytes in all,
  // which a 16-bit record length cannot hold.
  const Case cases[] = {
      {"no fields", 0x03, {}},
      {"a version without a writer", 0x8B, {{"A", 'C', 1}}},
      {"a name of 11 characters", 0x03, {{"ELEVENCHARS", 'C', 1}}},
      {"an empty name", 0x03, {{"", 'C', 1}}},
      {"an unknown type", 0x03, {{"A", 'X', 1}}},
      {"a length of 0", 0x03, {{"A", 'C', 0}}},
      {"a record over 65535 bytes", 0x03, std::vector<NewField>(258, NewField{"A", 'C', 255})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CreateTableFiles(Dos("BAD"), c.version, c.fields, kDate), erDamagedTable) << c.name;
    // All cases share the name BAD, so a file left by one would also fail those after it.
    EXPECT_FALSE(std::filesystem::exists(Host("BAD.DBF"))) << c.name;
  }
  EXPECT_NE(StampTableDate(Dos("MISSING"), kDate), 0);
}

}  // namespace
}  // namespace vx::test
