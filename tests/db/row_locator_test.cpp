// Rows of a table's current order found relative to the last one: always the record that GoTop
// and Skip(n - 1) reach, in record and index order, with refused records, beyond the end and
// after the order changed; and few steps per row wherever the rows are.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "db/memory_index.h"
#include "db/row_locator.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

class FilteredTable : public Recording<IndexedTable> {
 public:
  using Recording<IndexedTable>::Recording;
  bool Accept() override { return !refused.count(RecNo()) && IndexedTable::Accept(); }
  void Refuse(std::set<uint32_t> records) {
    refused = std::move(records);
    NoteOrderChange();
  }
  std::set<uint32_t> refused;
};

struct Where {
  uint32_t record;
  bool eof;
  bool operator==(const Where&) const = default;
};

class RowLocatorTest : public DbTest {
 protected:
  // KEY C4: a key order that differs from the record order (record r holds (r * 7) mod count),
  // or with sharedKeys only that many keys, each shared by many records.
  std::unique_ptr<FilteredTable> Table(int records, int sharedKeys = 0) {
    DbfBuilder builder(0x03, {{"KEY", 'C', 4}});
    for (int r = 1; r <= records; ++r) {
      const std::string key =
          std::to_string(1000 + (sharedKeys ? r % sharedKeys : (r * 7) % records));
      builder.Record(key);
    }
    Write("ROWS.DBF", builder.Build());
    auto table = Create<FilteredTable>(Dos("ROWS"));
    table->Open();
    return table;
  }

  static Where FromTop(FilteredTable& table, uint32_t n) {
    table.Go(goTop);
    if (n > 1) table.Skip(static_cast<int32_t>(n - 1));
    return {table.RecNo(), table.Eof()};
  }
  static Where Located(RowLocator& locator, FilteredTable& table, uint32_t n) {
    locator.GoToRow(n);
    return {table.RecNo(), table.Eof()};
  }
  static uint32_t CountRows(FilteredTable& table) {
    uint32_t count = 0;
    for (table.Go(goTop); !table.Eof(); table.Skip(1)) ++count;
    return count;
  }
};

TEST_F(RowLocatorTest, EveryRowIsTheRecordSkipFromTheTopReaches) {
  constexpr int kRecords = 40;
  struct Case {
    const char* name;
    bool indexed;
    std::set<uint32_t> refused;
    int sharedKeys = 0;
  };
  const Case cases[] = {{"record order", false, {}},
                        {"record order, refused records", false, {1, 2, 9, 10, 11, 25, 40}},
                        {"index order", true, {}},
                        {"index order, refused records", true, {3, 4, 5, 17, 33, 39}},
                        {"index order, shared keys", true, {}, 3},
                        {"index order, shared keys, refused records", true, {3, 4, 6, 9, 40}, 3}};
  // Pages forward and back, single steps, jumps to both ends and rows past the last one.
  std::vector<uint32_t> visits;
  for (uint32_t n = 1; n <= 12; ++n) visits.push_back(n);
  for (uint32_t n : {40u, 39u, 38u, 20u, 21u, 19u, 1u, 2u, 45u, 36u, 35u, 34u, 33u, 32u, 5u})
    visits.push_back(n);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = Table(kRecords, c.sharedKeys);
    if (c.indexed) {
      ASSERT_NE(AttachMemoryIndex(*table, "KEY", true), nullptr);
    }
    table->Refuse(c.refused);
    RowLocator locator;
    locator.Reset(table.get());
    locator.SetRowCount(CountRows(*table));
    for (uint32_t n : visits) {
      SCOPED_TRACE("row " + std::to_string(n));
      const Where expected = FromTop(*table, n);
      EXPECT_EQ(Located(locator, *table, n), expected);
    }
  }
}

TEST_F(RowLocatorTest, AChangedOrderIsFollowedAtOnce) {
  auto table = Table(30);
  ASSERT_NE(AttachMemoryIndex(*table, "KEY", true), nullptr);
  RowLocator locator;
  locator.Reset(table.get());
  locator.SetRowCount(CountRows(*table));
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a key rewritten",
       [&] {
         table->Go(12);
         table->PutRaw("KEY", "0000");
         table->Post();
       }},
      {"records refused",
       [&] {
         table->Refuse({2, 3, 4});
       }},
      {"a record appended",
       [&] {
         table->BlankRecord();
         table->PutRaw("KEY", "1010");
         table->Append();
       }},
      {"record order again", [&] { table->SetMasterIndex(0); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    for (uint32_t n : {10u, 11u, 12u}) Located(locator, *table, n);
    change();
    for (uint32_t n : {12u, 11u, 13u, 1u, 30u}) {
      SCOPED_TRACE("row " + std::to_string(n));
      const Where expected = FromTop(*table, n);
      EXPECT_EQ(Located(locator, *table, n), expected);
    }
  }
  EXPECT_TRUE(table->errors.empty());
}

TEST_F(RowLocatorTest, RowsNearTheLastServedOrTheBottomCostFewSteps) {
  constexpr int kRecords = 5000;
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "index order" : "record order");
    auto table = Table(kRecords);
    if (indexed) {
      ASSERT_NE(AttachMemoryIndex(*table, "KEY", true), nullptr);
    }
    RowLocator locator;
    locator.Reset(table.get());
    locator.SetRowCount(CountRows(*table));
    // The first page, the last row, the page before it, the middle and the row after it: about
    // as many steps as rows from the top, the bottom or the row before.
    const std::pair<uint32_t, uint64_t> visits[] = {{1, 1},     {2, 2},    {25, 24},     {5000, 3},
                                                    {4976, 26}, {4975, 3}, {2500, 2480}, {2501, 3}};
    for (const auto& [n, most] : visits) {
      SCOPED_TRACE("row " + std::to_string(n));
      locator.GoToRow(n);
      const Where located{table->RecNo(), table->Eof()};
      EXPECT_LE(locator.LastSteps(), most);
      EXPECT_EQ(located, FromTop(*table, n));
    }
  }
}

}  // namespace
}  // namespace vx::test
