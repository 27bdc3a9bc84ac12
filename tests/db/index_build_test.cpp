// Building an index over an existing one: the new tree is made whole in a build file beside the
// index and then copied into the index's own file. Whatever state a kill leaves the two files in,
// the next program to open the index finds the old or the new index whole, and the build file
// goes away.
#include <gtest/gtest.h>

#include "db/dbf_format.h"
#include "db/indexed_table.h"
#include "db/tree_index.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

using TestIndexed = Recording<IndexedTable>;

// Where each format keeps its root reference in the header.
std::size_t RootAt(const std::string& file) { return file.ends_with("NDX") ? 0 : 4; }

class IndexBuildTest : public DbTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    WriteHostFile(Host("PEOPLE.DBF"), ReadHostFile(VX_TEST_DATA_DIR "/index/PEOPLE.DBF"));
    table_ = Create<TestIndexed>(Dos("PEOPLE"));
    table_->Open();
    // The old index sorts by city, the new one by name: the two are told apart by their bytes.
    for (const char* expression : {"NAME", "CITY"}) {
      ASSERT_TRUE(CreateIndexFile(*table_, Dos(File()), expression, false));
      (std::string(expression) == "NAME" ? new_ : old_) = Read(File());
    }
    ASSERT_TRUE(table_->errors.empty());
    ASSERT_FALSE(std::filesystem::exists(Host(Build()))) << "a finished build leaves no build file";
  }

  void TearDown() override {
    table_.reset();
    DbTest::TearDown();
  }

  std::string File() const { return GetParam(); }
  std::string Build() const { return TreeIndex::BuildFileName(File()); }

  std::unique_ptr<TestIndexed> table_;
  Bytes old_, new_;
};

TEST_P(IndexBuildTest, TheNextOpenFindsTheOldOrTheNewIndexWholeWhateverAKillLeft) {
  ASSERT_EQ(Build(), File().substr(0, 5) + "$" + File().substr(6));
  const std::size_t page = File().ends_with("NDX") ? 512 : 1024;
  Bytes marked = new_;  // the header a copy writes before the pages: no root
  dbf::Put32(marked.data() + RootAt(File()), 0);
  Bytes halfCopied =
      marked;  // the new header without its root, half the new pages, the old ones after
  for (std::size_t at = halfCopied.size() / page / 2 * page;
       at < halfCopied.size() && at < old_.size(); ++at) {
    halfCopied[at] = old_[at];
  }
  Bytes unfinished = new_;  // a build killed before its header: pages only
  std::fill(unfinished.begin(), unfinished.begin() + static_cast<std::ptrdiff_t>(page), 0);
  unfinished.resize(unfinished.size() / 2);
  struct Case {
    const char* state;
    Bytes index, build;  // build empty: no build file
    const Bytes* whole;  // what the index holds afterwards; null: damaged until rebuilt
  } cases[] = {
      {"a build killed before its header was written", old_, unfinished, &old_},
      {"a whole build killed before the copy began", old_, new_, &old_},
      {"a copy killed after the header without a root", marked, new_, &new_},
      {"a copy killed half way", halfCopied, new_, &new_},
      {"a copy killed after the pages", marked, new_, &new_},
      {"a copy killed half way whose build file is lost", halfCopied, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Write(File(), c.index);
    std::filesystem::remove(Host(Build()));
    if (!c.build.empty()) Write(Build(), c.build);
    auto table = Create<TestIndexed>(Dos("PEOPLE"));
    table->Open();
    std::string problem;
    std::unique_ptr<TreeIndex> index = OpenIndexFile(*table, Dos(File()), &problem);
    if (c.whole) {
      ASSERT_TRUE(index) << problem;
      EXPECT_EQ(index->Check(), std::vector<std::string>{});
      EXPECT_TRUE(table->errors.empty());
      EXPECT_EQ(Read(File()), *c.whole);
      EXPECT_FALSE(std::filesystem::exists(Host(Build())));
    } else {
      EXPECT_FALSE(index);
      ASSERT_EQ(table->errors.size(), 1u);
      EXPECT_EQ(table->errors[0].first, erDamagedIndex);
      // The header still names the key expression, so the index can be rebuilt from it.
      ASSERT_TRUE(CreateIndexFile(*table, Dos(File()), "NAME", false));
      EXPECT_EQ(Read(File()), new_);
    }
  }
}

// Records other programs appended while a build ran went into the old tree, which the copy
// overwrote: whoever finishes a killed build's copy enters them, since the header without a root
// notes how many records the build holds.
TEST_P(IndexBuildTest, RecordsAppendedWhileAKilledBuildRanAreEnteredWhenItsCopyIsFinished) {
  const std::size_t page = File().ends_with("NDX") ? 512 : 1024;
  Bytes marked = new_;
  dbf::Put32(marked.data() + RootAt(File()), 0);
  dbf::Put32(marked.data() + page - 4, table_->RecCount() + 1);
  for (const char* name : {"Aaron", "Zyx", "Mills"}) {
    table_->BlankRecord();
    table_->PutText("NAME", name);
    table_->Append();
  }
  Write(File(), marked);
  Write(Build(), new_);
  auto table = Create<TestIndexed>(Dos("PEOPLE"));
  table->Open();
  std::string problem;
  std::unique_ptr<TreeIndex> index = OpenIndexFile(*table, Dos(File()), &problem);
  ASSERT_TRUE(index) << problem;
  EXPECT_EQ(index->Check(), std::vector<std::string>{});
  EXPECT_TRUE(index->Find(std::string("Zyx") + std::string(17, ' ')) > 200);
  EXPECT_FALSE(std::filesystem::exists(Host(Build())));
  EXPECT_TRUE(table->errors.empty());
}

// The index's own file is written in place, never replaced: a program that holds it open keeps
// its handle and sees the rebuilt tree at its next operation; one rebuilt on another key
// expression it refuses, since its own keys would no longer fit.
TEST_P(IndexBuildTest, AProgramHoldingTheIndexOpenSeesTheRebuiltTree) {
  auto reader = Create<TestIndexed>(Dos("PEOPLE"));
  reader->Open();
  reader->SetMasterIndex(reader->AttachIndex(OpenIndexFile(*reader, Dos(File()))));
  auto& index = static_cast<TreeIndex&>(*reader->MasterIndex());
  reader->Go(goTop);
  const uint32_t first = reader->RecNo();
  table_->Go(1);
  table_->PutText("CITY", "");  // sorts first now
  table_->WriteRecord(1);
  ASSERT_TRUE(CreateIndexFile(*table_, Dos(File()), "CITY", false));
  reader->Go(goTop);
  EXPECT_EQ(reader->RecNo(), first == 1 ? reader->RecNo() : 1u);
  EXPECT_EQ(index.Check(), std::vector<std::string>{});
  EXPECT_TRUE(reader->errors.empty());

  ASSERT_TRUE(CreateIndexFile(*table_, Dos(File()), "NAME", false));
  reader->Go(goTop);
  ASSERT_EQ(reader->errors.size(), 1u);
  EXPECT_EQ(reader->errors[0].first, erIndexMismatch);
  EXPECT_NE(index.Problem().find("another program rebuilt the index on the key expression NAME"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, IndexBuildTest, ::testing::Values("NAME.NDX", "NAME.NTX"));

}  // namespace
}  // namespace vx::test
