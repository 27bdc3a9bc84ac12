/*
 * Checks that a table with an index held in memory moves, seeks and updates in key order. Tests
 * write a small table into the scratch folder, open it, attach an index with AttachMemoryIndex and
 * compare the record numbers they reach with orders worked out by hand. The table object records
 * its errors instead of ending the run, so several tests close by checking that its list is empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "db/field_conversions.h"
#include "db/indexed_table.h"
#include "db/memory_index.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

// Walks stop here, so a move that never reaches an end fails instead of hanging.
constexpr std::size_t kMaxSteps = 100;

using TestIndexed = Recording<IndexedTable>;
using Order = std::vector<uint32_t>;

// NAME C8, AMOUNT N6.2. By name: Adams (2), Adams (4), Koch (5), Meyer (1), Zorn (3).
// By amount: -5 (2), 0 (5), 3 (3), 12.5 (1), 100 (4), which is not the order of the texts.
class MemoryIndexTest : public DbTest {
 protected:
  std::unique_ptr<TestIndexed> People(bool withRecords = true) {
    DbfBuilder builder(0x03, {{"NAME", 'C', 8}, {"AMOUNT", 'N', 6, 2}});
    if (withRecords) {
      // The first element spells out std::pair and so fixes the element type of the list; the bare
      // braces after it could not be deduced on their own.
      for (const auto& [name, amount] : {std::pair{"Meyer", "12.50"},
                                         {"Adams", "-5.00"},
                                         {"Zorn", "3.00"},
                                         {"Adams", "100.00"},
                                         {"Koch", "0.00"}}) {
        // The name must be filled to its 8 bytes so that the amount starts in its own column. The
        // amount is set to the right, so "-5.00" becomes " -5.00".
        builder.Record(PadRightBlank(name, 8) + PadLeftBlank(amount, 6));
      }
    }
    Write("PEOPLE.DBF", builder.Build());
    auto table = Create<TestIndexed>(Dos("PEOPLE"));
    table->Open();
    return table;
  }
  static Order Forward(IndexedTable& table) {
    Order order;
    // Eof has to end the walk, not the record number: a Skip past the last record leaves that
    // record current.
    for (table.Go(goTop); !table.Eof() && order.size() < kMaxSteps; table.Skip(1))
      order.push_back(table.RecNo());
    return order;
  }
  static Order Backward(IndexedTable& table) {
    Order order;
    for (table.Go(goBottom); !table.Bof() && order.size() < kMaxSteps; table.Skip(-1))
      order.push_back(table.RecNo());
    return order;
  }
  static Order ByGo(IndexedTable& table, int64_t first, int64_t then) {
    Order order;
    // Both ends are tested because the repeated move may run either way; first is the jump to an
    // end, then the relative move.
    for (table.Go(first); !table.Eof() && !table.Bof() && order.size() < kMaxSteps; table.Go(then))
      order.push_back(table.RecNo());
    return order;
  }
  static void AppendPerson(IndexedTable& table, const std::string& name) {
    table.BlankRecord();
    table.PutRaw("NAME", name);
    table.Append();
  }
};

TEST_F(MemoryIndexTest, TopBottomNextAndPreviousFollowKeyOrder) {
  auto table = People();
  ASSERT_TRUE(AttachMemoryIndex(*table, "NAME", true));
  EXPECT_EQ(Forward(*table), (Order{2, 4, 5, 1, 3}));
  // The exact mirror of the forward order, with the two Adams records reversed as well.
  EXPECT_EQ(Backward(*table), (Order{3, 1, 5, 4, 2}));
  EXPECT_EQ(ByGo(*table, goTop, goNext), (Order{2, 4, 5, 1, 3}));
  EXPECT_EQ(ByGo(*table, goBottom, goPrevious), (Order{3, 1, 5, 4, 2}));
  EXPECT_TRUE(table->errors.empty());
}

TEST_F(MemoryIndexTest, SkipBeyondAnEndStopsOnTheEndRecord) {
  auto table = People();
  AttachMemoryIndex(*table, "NAME", true);
  table->Go(goTop);
  table->Skip(2);
  EXPECT_EQ(table->RecNo(), 5u);
  // Only records 1 and 3 follow record 5, so the move runs out of keys after two steps.
  table->Skip(10);
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(table->RecNo(), 3u);
  table->Skip(-1);  // on from the end record, not from past it
  EXPECT_EQ(table->RecNo(), 1u);
  table->Skip(-10);
  EXPECT_TRUE(table->Bof());
  EXPECT_FALSE(table->Eof());
  EXPECT_EQ(table->RecNo(), 2u);
  table->Go(goBottom);
  // Going to the bottom alone does not set Eof; the move past the last record does.
  table->Go(goNext);
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(table->RecNo(), 3u);
}

TEST_F(MemoryIndexTest, NumericKeySortsAndSeeksByValue) {
  auto table = People();
  ASSERT_TRUE(AttachMemoryIndex(*table, "AMOUNT", true));
  // Compared as blank-padded texts the order would be 5, 3, 2, 1, 4, because the blank sorts
  // before the minus sign.
  EXPECT_EQ(Forward(*table), (Order{2, 5, 3, 1, 4}));
  EXPECT_TRUE(table->Seek("3"));
  EXPECT_EQ(table->RecNo(), 3u);
  // The seek text is 7 characters for a field of 6 and still matches, so its value counts and not
  // its layout.
  EXPECT_TRUE(table->Seek("  -5.00"));
  EXPECT_EQ(table->RecNo(), 2u);
  // 50 lies between 12.5 and 100, so the soft seek reports no match but stops on record 4.
  EXPECT_FALSE(table->SoftSeek("50"));
  EXPECT_EQ(table->RecNo(), 4u);
}

struct SeekCase {
  const char* key;
  bool found;
  uint32_t seekLands;      // Seek: the record, or the last one in key order with Eof
  uint32_t softSeekLands;  // SoftSeek: the record, or the one with the next greater key
  bool softSeekEof;
};

TEST_F(MemoryIndexTest, SeekAndSoftSeekFindKeysOrTheNextGreaterOne) {
  auto table = People();
  AttachMemoryIndex(*table, "NAME", true);
  // "Lang" falls between Koch and Meyer, so a soft seek lands on record 1. The last text has its x
  // in column 10, behind the 8 bytes of the key; it must not be cut down to a match with Koch.
  const SeekCase cases[] = {
      {"Koch", true, 5, 5, false},  {"Koch    ", true, 5, 5, false},
      {"Adams", true, 2, 2, false}, {"Lang", false, 3, 1, false},
      {"A", false, 3, 2, false},    {"", false, 3, 2, false},
      {"Zz", false, 3, 3, true},    {"Koch     x", false, 3, 1, false},
  };
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(c.key);
    // No case expects record 4, so a seek that failed to move would show up.
    table->Go(4);
    EXPECT_EQ(table->Seek(c.key), c.found);
    EXPECT_EQ(table->Found(), c.found);
    EXPECT_EQ(table->RecNo(), c.seekLands);
    // A failed Seek sets Eof, whereas a failed SoftSeek sets it only when no greater key exists.
    EXPECT_EQ(table->Eof(), !c.found);
    table->Go(4);
    EXPECT_EQ(table->SoftSeek(c.key), c.found);
    EXPECT_EQ(table->RecNo(), c.softSeekLands);
    EXPECT_EQ(table->Eof(), c.softSeekEof);
  }
  // Ordered moves go on from where a seek landed.
  table->SoftSeek("Lang");
  // "Lang" stopped on Meyer, record 1, and Zorn follows.
  table->Skip(1);
  EXPECT_EQ(table->RecNo(), 3u);
  table->Seek("Adams");
  table->Skip(1);
  EXPECT_EQ(table->RecNo(), 4u);
  EXPECT_TRUE(table->errors.empty());
}

TEST_F(MemoryIndexTest, KeysFollowAppendAndWriteRecordDuplicatesInRecordOrder) {
  auto table = People();
  AttachMemoryIndex(*table, "NAME", true);
  AppendPerson(*table, "Baker");
  EXPECT_TRUE(table->Seek("Baker"));
  EXPECT_EQ(table->RecNo(), 6u);
  table->Go(3);
  table->PutRaw("NAME", "Able");
  table->Post();
  // The old key has to leave the index when the record is rewritten, not just the new one enter
  // it.
  EXPECT_FALSE(table->Seek("Zorn"));
  EXPECT_TRUE(table->Seek("Able"));
  EXPECT_EQ(table->RecNo(), 3u);
  AppendPerson(*table, "Adams");
  // Able (3), then Adams in records 2, 4 and 7, Baker (6), Koch (5), Meyer (1).
  EXPECT_EQ(Forward(*table), (Order{3, 2, 4, 7, 6, 5, 1}));
  // A rewritten record takes the index position with it to its new place.
  table->Seek("Koch");
  // Record 5 moves from Koch to the front, so the next record is Able, record 3. From the old
  // place of Koch the Skip would reach Meyer, record 1.
  table->PutRaw("NAME", "Aaron");
  table->Post();
  table->Skip(1);
  EXPECT_EQ(table->RecNo(), 3u);
  EXPECT_TRUE(table->errors.empty());
}

TEST_F(MemoryIndexTest, EmptyTableIndexIsAtBothEndsUntilARecordArrives) {
  auto table = People(false);
  MemoryIndex* index = AttachMemoryIndex(*table, "NAME", true);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->Count(), 0u);
  table->Go(goTop);
  EXPECT_TRUE(table->Eof() && table->Bof());
  table->Skip(1);
  EXPECT_TRUE(table->Eof());
  EXPECT_FALSE(table->Seek("x"));
  EXPECT_TRUE(table->Eof());
  EXPECT_FALSE(table->SoftSeek("x"));
  EXPECT_TRUE(table->Eof());
  AppendPerson(*table, "Solo");
  EXPECT_EQ(Forward(*table), (Order{1}));
  EXPECT_TRUE(table->errors.empty());
}

TEST_F(MemoryIndexTest, BuildIndexesEveryRecordAndReturnsToTheCurrentOne) {
  auto table = People();
  table->Go(5);
  table->MarkDeleted();
  table->Go(4);
  MemoryIndex* index = AttachMemoryIndex(*table, "NAME", false);
  ASSERT_TRUE(index);
  // The record marked deleted is counted too.
  EXPECT_EQ(index->Count(), 5u);
  // The build goes through the whole table and then has to put the caller's record back.
  EXPECT_EQ(table->RecNo(), 4u);
  EXPECT_FALSE(table->CacheOn());
  EXPECT_EQ(table->MasterIndex(), nullptr);
  EXPECT_EQ(Forward(*table), (Order{1, 2, 3, 4, 5}));  // record order while no index controls
  // Asks the index itself, which need not be the controlling one; the key is given at its full
  // width of 8.
  EXPECT_EQ(index->Find(PadRightBlank("Koch", 8)), 5u);
}

}  // namespace
}  // namespace vx::test
