// Builds larger than the build memory sort their keys in runs spilled to a sort file beside the
// index and merge them into the pages: the file is the one a build in memory writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "db/indexed_table.h"
#include "db/tree_index.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

using TestIndexed = Recording<IndexedTable>;

constexpr int kRecords = 6000;

class IndexSpillTest : public DbTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // Names longer than the sort's 24 leading bytes, many alike; amounts with repeats, zeros of
    // both signs and negatives.
    DbfBuilder builder(0x03, {{"NAME", 'C', 30}, {"AMOUNT", 'N', 8, 2}});
    std::mt19937 random(32);
    for (int n = 0; n < kRecords; ++n) {
      char record[64];
      const int amount = static_cast<int>(random() % 2001) - 1000;
      std::snprintf(record, sizeof record, "%-24s%-6d%8s", "SAME LEADING PART OF NAME",
                    static_cast<int>(random() % 700),
                    amount == 0 ? (n % 2 ? "   -0.00" : "    0.00")
                                : std::to_string(amount / 100.0).substr(0, 8).c_str());
      builder.Record(record);
    }
    Write("PEOPLE.DBF", builder.Build());
    table_ = Create<TestIndexed>(Dos("PEOPLE"));
    table_->Open();
  }

  void TearDown() override {
    TreeIndex::SetBuildMemory(TreeIndex::kDefaultBuildMemory);
    table_.reset();
    DbTest::TearDown();
  }

  std::string File() const { return GetParam(); }
  std::string SortFile() const { return File().substr(0, 7) + "~" + File().substr(8); }

  std::unique_ptr<TestIndexed> table_;
};

TEST_P(IndexSpillTest, RunsMergedWriteTheFileABuildInMemoryWrites) {
  for (const char* expression : {"NAME", "AMOUNT"}) {
    for (bool unique : {false, true}) {
      SCOPED_TRACE(std::string(expression) + (unique ? " unique" : ""));
      // Each into a new file, whose change counter starts alike.
      auto build = [&](std::size_t memory) {
        std::filesystem::remove(Host(File()));
        TreeIndex::SetBuildMemory(memory);
        return CreateIndexFile(*table_, Dos(File()), expression, unique);
      };
      const std::size_t entries = build(TreeIndex::kDefaultBuildMemory)->EntryCount();
      const Bytes whole = Read(File());
      auto spilled = build(1);
      ASSERT_TRUE(spilled);
      EXPECT_EQ(Read(File()), whole);
      EXPECT_EQ(spilled->EntryCount(), entries);
      EXPECT_EQ(spilled->Check(), std::vector<std::string>{});
      EXPECT_FALSE(std::filesystem::exists(Host(SortFile())))
          << "the sort file goes with the build";
    }
  }
  EXPECT_TRUE(table_->errors.empty());
}

// A sort file that cannot be written stops the build, and the old index stays.
TEST_P(IndexSpillTest, ASortFileThatCannotBeWrittenKeepsTheOldIndex) {
  ASSERT_TRUE(CreateIndexFile(*table_, Dos(File()), "NAME", false));
  const Bytes old = Read(File());
  std::filesystem::create_directory(Host(SortFile()));
  TreeIndex::SetBuildMemory(1);
  std::string problem;
  EXPECT_FALSE(CreateIndexFile(*table_, Dos(File()), "AMOUNT", false, &problem));
  EXPECT_FALSE(problem.empty());
  EXPECT_EQ(Read(File()), old);
  EXPECT_FALSE(std::filesystem::exists(Host(TreeIndex::BuildFileName(File()))));
  TreeIndex::SetBuildMemory(TreeIndex::kDefaultBuildMemory);
  table_->errors.clear();
  EXPECT_TRUE(CreateIndexFile(*table_, Dos(File()), "AMOUNT", false))
      << "a build in memory needs no sort file";
}

INSTANTIATE_TEST_SUITE_P(Formats, IndexSpillTest, ::testing::Values("PEOPLE.NDX", "PEOPLE.NTX"));

}  // namespace
}  // namespace vx::test
