/*
 * Checks how an indexed table moves, seeks, caches its reads, keeps memo lines and tells its
 * indexes about writes, all on a small file named TEN.DBF. The fixture writes that file and opens
 * it as a table whose refused set decides which records a move may stop at. Errors collect in the
 * table's list, which the tests compare with the codes they expect. A logging index takes the
 * place of a real one and notes each key update in order. The table owns the indexes attached to
 * it, so a raw pointer to one is good only until the table is closed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "db/field_conversions.h"
#include "db/indexed_table.h"
#include "db/memory_index.h"
#include "platform/rt/heap.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

// Walks stop here, so a move that never reaches an end fails instead of hanging.
constexpr std::size_t kMaxSteps = 100;

// A table whose filter refuses the records named in refused.
class FilteredTable : public Recording<IndexedTable> {
 public:
  using Recording<IndexedTable>::Recording;
  // A record has to pass both tests: a number in refused is turned down before the base class is
  // asked.
  bool Accept() override { return !refused.count(RecNo()) && IndexedTable::Accept(); }
  std::set<uint32_t> refused;
};

// An index that only writes down what the table tells it.
class LogIndex : public IndexFile {
 public:
  struct Update {
    uint32_t recNo;
    std::string key;
    bool isNew;
    bool operator==(const Update&) const = default;
  };
  // The flag behind destroyed has to outlive the index, because the destructor writes through it.
  LogIndex(IndexedTable& owner, const KeyDescriptor& key, bool* destroyed = nullptr)
      : IndexFile(owner, key), destroyed_(destroyed) {}
  ~LogIndex() override {
    if (destroyed_) *destroyed_ = true;
  }
  uint32_t Find(std::string_view) override { return Navigate(inCurrent); }
  // Each move and each search answers 0, no record, so this index never leads the table to one.
  uint32_t Navigate(int64_t) override {
    SetEdges(false, true);
    return 0;
  }
  // The key arrives as a view, so it is copied into a string that can be compared after the call.
  void UpdateKey(uint32_t recNo, std::string_view key, bool isNew) override {
    updates.push_back({recNo, std::string(key), isNew});
  }
  std::vector<Update> updates;

 private:
  bool* destroyed_;
};

// NAME C8, N N3; record i is named "R<i>" and numbered i.
class IndexedTableTest : public DbTest {
 protected:
  // One byte for the deletion mark, 8 for NAME and 3 for N.
  static constexpr uint16_t kRecordLength = 12;

  // The file must be on disk before the table is created. The name is the same each time, so a
  // second call replaces the file of the first.
  std::unique_ptr<FilteredTable> Records(int count, uint8_t version = 0x03) {
    DbfBuilder builder(version, {{"NAME", 'C', 8}, {"N", 'N', 3}});
    for (int i = 1; i <= count; ++i) builder.Record(RecordText(i));
    Write("TEN.DBF", builder.Build());
    auto table = Create<FilteredTable>(Dos("TEN"));
    if (table) table->Open();
    return table;
  }
  // The prefix changes NAME alone: record 2 with "X" gives "X2" padded to 8 and then "  2", the 11
  // bytes behind the deletion mark.
  static std::string RecordText(int i, const std::string& prefix = "R") {
    return (PadRightBlank(prefix + std::to_string(i), 8) + PadLeftBlank(std::to_string(i), 3))
        .str();
  }
  // Rewrites record n on disk behind the table's back.
  void OverwriteOnDisk(int n, const std::string& text) {
    std::fstream file(Host("TEN.DBF"), std::ios::in | std::ios::out | std::ios::binary);
    // The header takes 97 bytes: 32, two field descriptors of 32 and an end byte. The last 1 steps
    // over the deletion mark, so the text of record 2 starts at 97 + 12 + 1 = 110.
    file.seekp(32 * 2 + 33 + (n - 1) * kRecordLength + 1);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  static KeyDescriptor NameKey(IndexedTable& table) {
    KeyDescriptor d;
    table.ParseKey("NAME", d);
    return d;
  }
};

struct SkipCase {
  uint32_t from;
  int32_t n;
  uint32_t lands;
  bool eof, bof;
};

TEST_F(IndexedTableTest, SkipWithoutIndexMovesByRecordNumberAndStopsAtTheEnds) {
  auto table = Records(10);
  // Running past an end stops on the last or first record and sets the flag; landing exactly there
  // does not. From 9, a skip of 3 ends on 10 with Eof, while a skip of 1 ends on 10 without it.
  const SkipCase cases[] = {{9, 3, 10, true, false},  {9, 1, 10, false, false},
                            {10, 1, 10, true, false}, {2, -5, 1, false, true},
                            {5, -4, 1, false, false}, {1, -1, 1, false, true},
                            {5, 0, 5, false, false},  {3, 4, 7, false, false}};
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " skip " << c.n);
    table->Go(c.from);
    table->Skip(c.n);
    EXPECT_EQ(table->RecNo(), c.lands);
    EXPECT_EQ(table->GetRaw("NAME"), PadRightBlank("R" + std::to_string(c.lands), 8));
    EXPECT_EQ(table->Eof(), c.eof);
    EXPECT_EQ(table->Bof(), c.bof);
  }
  EXPECT_TRUE(table->errors.empty());
}

TEST_F(IndexedTableTest, MovesInRecordOrderPassOverRecordsAcceptRefuses) {
  auto table = Records(10);
  // Both ends and a pair in the middle are refused: the top is 2, the bottom is 9, and one step
  // from 3 lands on 6. The step on from 9 finds only 10, which is refused, and so sets Eof.
  table->refused = {1, 4, 5, 10};
  std::vector<uint32_t> forward, backward;
  for (table->Go(goTop); !table->Eof() && forward.size() < kMaxSteps; table->Skip(1))
    forward.push_back(table->RecNo());
  for (table->Go(goBottom); !table->Bof() && backward.size() < kMaxSteps; table->Skip(-1))
    backward.push_back(table->RecNo());
  EXPECT_EQ(forward, (std::vector<uint32_t>{2, 3, 6, 7, 8, 9}));
  EXPECT_EQ(backward, (std::vector<uint32_t>{9, 8, 7, 6, 3, 2}));
  table->Go(4);  // a record number is taken as it is
  EXPECT_EQ(table->RecNo(), 4u);
  EXPECT_FALSE(table->Eof());
}

TEST_F(IndexedTableTest, EmptyTableIsAtBothEndsForEveryMove) {
  auto table = Records(0);
  // The skips come before any Go, so the flags have to be right on a table that has never been
  // positioned.
  for (int32_t n : {1, -1, 5}) {
    table->Skip(n);
    EXPECT_TRUE(table->Eof() && table->Bof()) << n;
  }
  table->Go(goTop);
  EXPECT_TRUE(table->Eof() && table->Bof());
  EXPECT_TRUE(table->errors.empty());
}

TEST_F(IndexedTableTest, BadMoveCodesAreReportedNotLoopedOn) {
  auto table = Records(3);
  table->AttachIndex(std::make_unique<LogIndex>(*table, NameKey(*table)));
  table->SetMasterIndex(1);
  // With every record refused and an index that finds none, a move that kept looking for an
  // acceptable record would have nothing to stop it. The bad code has to be caught first, with one
  // error for each call.
  table->refused = {1, 2, 3};
  table->Go(0);
  table->Go(inCurrent);
  table->Go(-7);
  EXPECT_EQ(table->errors, (ErrorList{{1002, 1207}, {1002, 1207}, {1002, 1207}}));
}

TEST_F(IndexedTableTest, SeekWithoutControllingIndexFindsNothingAndStays) {
  auto table = Records(5);
  // The seeks start from record 3, so a failed one that moved the table or set Eof would show.
  table->Go(3);
  EXPECT_FALSE(table->Seek("R1"));
  EXPECT_FALSE(table->SoftSeek("R1"));
  EXPECT_FALSE(table->Found());
  EXPECT_EQ(table->RecNo(), 3u);
  EXPECT_FALSE(table->Eof());
}

TEST_F(IndexedTableTest, ReadCacheServesConsecutiveRecordsFromOneFileRead) {
  auto table = Records(10);
  table->SetReadCache(true);
  ASSERT_TRUE(table->CacheOn());
  // The cache holds whole records only: 32768 / 12 is 2730 records, which makes 32760 bytes.
  EXPECT_EQ(table->CacheSize(), 32768 / kRecordLength * kRecordLength);
  EXPECT_EQ(table->CacheRecords(), 32768 / kRecordLength);
  table->Go(1);
  // Changed on disk after the first read: records 2 and 3 still come from that read.
  OverwriteOnDisk(2, RecordText(2, "X"));
  OverwriteOnDisk(3, RecordText(3, "X"));
  table->Go(2);
  EXPECT_EQ(table->GetRaw("NAME"), "R2      ");
  table->Go(3);
  EXPECT_EQ(table->GetRaw("NAME"), "R3      ");
  EXPECT_EQ(table->CacheStart(), table->HeaderLength());
  // The end is where the last cached record starts, not the byte behind it: record 10 lies 9
  // record lengths after the header.
  EXPECT_EQ(table->CacheEnd(), table->HeaderLength() + 9 * kRecordLength);
  // A write through the table empties the cache, so the next read sees the file.
  table->Post();
  // A start of -1 marks the cache as empty. Post wrote record 3, the current one, but record 2
  // must be read again too, and now shows the change made on disk.
  EXPECT_EQ(table->CacheStart(), -1);
  table->Go(2);
  EXPECT_EQ(table->GetRaw("NAME"), "X2      ");
  table->Go(10);
  // Stepping off the last record sets Eof but keeps the record number.
  table->Go(goNext);
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(table->RecNo(), 10u);
  table->SetReadCache(false);
  EXPECT_FALSE(table->CacheOn());
  EXPECT_EQ(table->CacheSize(), 0);
  // With the cache off, a change on disk shows at the next Go to that record.
  OverwriteOnDisk(3, RecordText(3, "Y"));
  table->Go(3);
  EXPECT_EQ(table->GetRaw("NAME"), "Y3      ");
  EXPECT_TRUE(table->errors.empty());
}

// Of 24576 bytes, 8192 are left beside the reserve, which gives 682 records or 8184 bytes. A
// budget of 8192 is below the reserve, and the cache still gets room for one record.
TEST_F(IndexedTableTest, ReadCacheSizeFollowsTheFreeHeap) {
  // budget, cache bytes: the limit, what is left beside the 16384 reserved bytes, one record
  const std::tuple<int64_t, uint16_t> cases[] = {
      {400 * 1024, 32768 / kRecordLength * kRecordLength},
      {24576, (24576 - 16384) / kRecordLength * kRecordLength},
      {8192, kRecordLength}};
  auto table = Records(3);
  for (const auto& [budget, bytes] : cases) {
    rt::SetHeapBudget(budget);
    table->SetReadCache(true);
    EXPECT_EQ(table->CacheSize(), bytes) << budget;
    // The heap is charged what HeapChargeFor gives for the cache, not the bare byte count, and
    // switching the cache off gives all of it back.
    EXPECT_EQ(rt::MemAvail(), budget - static_cast<int64_t>(rt::HeapChargeFor(bytes)));
    table->Go(2);
    EXPECT_EQ(table->GetRaw("NAME"), "R2      ");
    table->SetReadCache(false);
    EXPECT_EQ(rt::MemAvail(), budget);
  }
  // The budget belongs to the whole process, so it is put back for the tests that follow.
  rt::ResetHeapForTests();
}

TEST_F(IndexedTableTest, MemoFileFollowsTheVersionByte) {
  Bytes block0(512, 0);
  block0[0] = 1;  // next free block (first layout) or end of the free chain (second layout)
  for (const uint8_t version : {0x83, 0x8B}) {
    SCOPED_TRACE(int(version));
    // The memo file has to be there before the table is opened, and each version starts from an
    // empty one.
    Write("TEN.DBT", block0);
    auto table = Records(2, version);
    ASSERT_TRUE(table->Memo());
    EXPECT_EQ(table->Memo()->MemoKind(), version);
    EXPECT_EQ(table->Memo()->MemoState(), msOpen);
    table->MemoInsertLine(0, "second");
    table->MemoInsertLine(1, "first");
    table->MemoInsertLine(0, "third");
    table->MemoInsertLine(9, "nowhere");
    std::vector<std::string> lines;
    for (int i = 0; i < table->Memo()->LineCount(); ++i) lines.push_back(table->Memo()->GetLine(i));
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third"}));
    table->Close();
    EXPECT_EQ(table->Memo()->MemoState(), msClosed);
    EXPECT_TRUE(table->errors.empty());
  }
  // TEN.DBT is still there from the passes above, so it is the version byte and not the file that
  // decides whether a table has a memo.
  for (const uint8_t version : {0x03, 0xF5}) {
    auto table = Records(2, version);
    EXPECT_FALSE(table->Memo()) << int(version);
    table->MemoInsertLine(0, "goes nowhere");
    EXPECT_TRUE(table->errors.empty());
  }
}

TEST_F(IndexedTableTest, MissingMemoFileIsReportedThroughTheTable) {
  auto table = Records(1, 0x83);
  ASSERT_TRUE(table->Memo());
  // The memo object exists even without its file; its state tells the two cases apart.
  EXPECT_EQ(table->Memo()->MemoState(), msMissing);
  EXPECT_EQ(table->errors, (ErrorList{{2, 6101}, {2, 1107}}));
}

TEST_F(IndexedTableTest, AppendAndWriteRecordUpdateEveryIndexButDeletionMarksDoNot) {
  auto table = Records(3);
  EXPECT_EQ(table->IndexCount(), -1);
  KeyDescriptor byNumber;
  table->ParseKey("N", byNumber);
  // The table takes ownership below; these pointers serve only to read the updates while the table
  // is open.
  auto* names = new LogIndex(*table, NameKey(*table));
  auto* numbers = new LogIndex(*table, byNumber);
  ASSERT_EQ(table->AttachIndex(std::unique_ptr<IndexFile>(names)), 1);
  ASSERT_EQ(table->AttachIndex(std::unique_ptr<IndexFile>(numbers)), 2);
  EXPECT_EQ(table->IndexCount(), 2);

  table->Go(2);
  table->PutRaw("NAME", "Q");
  table->Post();
  table->MarkDeleted();
  table->Recall();
  table->BlankRecord();
  table->PutRaw("NAME", "NEW");
  table->PutRaw("N", "4");
  table->Append();
  table->PutRaw("N", "5");
  // The table has 4 records by now, so this asks for record 5, one past the end. Each index must
  // hear of it once and as a new key.
  table->WriteRecord(table->RecCount() + 1);  // beyond the end: appends once
  using U = LogIndex::Update;
  EXPECT_EQ(names->updates,
            (std::vector<U>{{2, "Q       ", false}, {4, "NEW     ", true}, {5, "NEW     ", true}}));
  // The number index is told about record 2 although only NAME changed: a write passes on the key
  // whether or not it differs.
  EXPECT_EQ(numbers->updates,
            (std::vector<U>{{2, "  2", false}, {4, "  4", true}, {5, "  5", true}}));
  EXPECT_TRUE(table->errors.empty());
}

TEST_F(IndexedTableTest, WritesThatFailLeaveTheIndexesAlone) {
  auto table = Records(3);
  auto* names = new LogIndex(*table, NameKey(*table));
  table->AttachIndex(std::unique_ptr<IndexFile>(names));
  auto holder = Create<FilteredTable>(Dos("TEN"));
  holder->Open();
  // A second table object on the same file holds the locks, so both writes below are refused.
  ASSERT_TRUE(holder->LockTable());  // every record and the append region
  // Without retries a refused lock fails at once instead of being waited for.
  DbfTable::SetRetryLimit(0);
  table->Go(1);
  table->PutRaw("NAME", "Q");
  table->Append();
  table->Post();
  // The append fails first and the rewrite of record 1 second, each with its own code.
  EXPECT_EQ(table->errors, (ErrorList{{5, 1206}, {5, 1202}}));
  EXPECT_TRUE(names->updates.empty());
  EXPECT_EQ(table->RecNo(), 1u);
}

TEST_F(IndexedTableTest, CloseDestroysTheIndexesAndForgetsTheControllingOne) {
  auto table = Records(3);
  bool destroyed = false;
  const int slot =
      table->AttachIndex(std::make_unique<LogIndex>(*table, NameKey(*table), &destroyed));
  ASSERT_TRUE(table->SetMasterIndex(slot));
  EXPECT_FALSE(table->SetMasterIndex(slot + 1));
  table->Close();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(table->IndexCount(), -1);
  EXPECT_EQ(table->MasterIndex(), nullptr);
  EXPECT_EQ(table->Index(slot), nullptr);
}

TEST_F(IndexedTableTest, AttachIndexRefusesAForeignIndexAndASixtyFifth) {
  auto table = Records(1);
  auto other = Records(1);
  // An index built for another table is refused, and so is a null one. Neither uses up a slot, as
  // the loop below still starts at 1.
  EXPECT_EQ(table->AttachIndex(std::make_unique<LogIndex>(*other, NameKey(*other))), 0);
  EXPECT_EQ(table->AttachIndex(nullptr), 0);
  for (int i = 1; i <= IndexedTable::kMaxIndexes; ++i) {
    ASSERT_EQ(table->AttachIndex(std::make_unique<LogIndex>(*table, NameKey(*table))), i);
  }
  EXPECT_EQ(table->AttachIndex(std::make_unique<LogIndex>(*table, NameKey(*table))), 0);
  EXPECT_EQ(table->IndexCount(), IndexedTable::kMaxIndexes);
}

}  // namespace
}  // namespace vx::test
