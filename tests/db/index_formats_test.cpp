// The table of index formats: the engine's own, and one a program registers.
#include "db/index_formats.h"

#include <gtest/gtest.h>

#include "db/indexed_table.h"
#include "db/ndx_index.h"
#include "platform/rt/test_reset.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

using TestIndexed = Recording<IndexedTable>;

// Each test writes its own PEOPLE.DBF; nothing is shared between tests except the table of
// formats, which the last one puts back.
class IndexFormatsTest : public DbTest {
 protected:
  // The records stand in the order Olga, Anna, Max, so key order differs from record order and a
  // walk by NAME has to begin at record 2.
  std::unique_ptr<TestIndexed> PeopleTable() {
    Write("PEOPLE.DBF", DbfBuilder(0x03, {{"NAME", 'C', 8}})
                            .Record("Olga    ")
                            .Record("Anna    ")
                            .Record("Max     ")
                            .Build());
    auto table = Create<TestIndexed>(Dos("PEOPLE"));
    table->Open();
    return table;
  }
};

// Only a dot in the last part of the path starts an extension: PEOPLE in the directory DIR.NDX has
// no format.
TEST_F(IndexFormatsTest, TheExtensionChoosesTheFormatInAnyCase) {
  struct Case {
    const char* file;
    const char* name;  // null: no format
  } const cases[] = {{"A:\\DIR\\PEOPLE.ndx", "dBase"},
                     {"PEOPLE.NTX", "Clipper"},
                     {"PEOPLE.IDX", nullptr},
                     {"A:\\DIR.NDX\\PEOPLE", nullptr},
                     {"PEOPLE", nullptr}};
  for (const Case& c : cases) {
    const IndexFormat* format = IndexFormatOf(c.file);
    EXPECT_EQ(format ? format->name : "", c.name ? c.name : "") << c.file;
    EXPECT_EQ(IsIndexFileName(c.file), c.name != nullptr) << c.file;
  }
  EXPECT_EQ(IndexExtensionsText(true), ".NDX (dBase) or .NTX (Clipper)");
}

TEST_F(IndexFormatsTest, ARegisteredFormatIsWrittenAndReadByItsExtensionUntilTheReset) {
  // Refused are a lower-case spelling, a missing dot, a dot alone and a second dot. An extension
  // is registered in capitals, though file names match it in any case.
  for (const char* refused : {".ndz", "NDZ", ".", ".N.Z"})
    EXPECT_FALSE(RegisterIndexFormat({refused, "a test's", &MakeIndexOf<NdxIndex>})) << refused;
  EXPECT_FALSE(RegisterIndexFormat({".NDZ", "a test's", nullptr}));
  EXPECT_EQ(IndexFormats().size(), 2u);
  // The new format borrows NdxIndex, so it needs no index class of its own.
  EXPECT_TRUE(RegisterIndexFormat({".NDZ", "a test's", &MakeIndexOf<NdxIndex>, 24, 488, 23}));
  EXPECT_EQ(IndexExtensionsText(), ".NDX, .NTX or .NDZ");
  auto table = PeopleTable();
  std::string problem;
  ASSERT_TRUE(CreateIndexFile(*table, Dos("PEOPLE.ndz"), "NAME", false, &problem)) << problem;
  std::unique_ptr<TreeIndex> index = OpenIndexFile(*table, Dos("PEOPLE.NDZ"), &problem);
  ASSERT_TRUE(index) << problem;
  EXPECT_EQ(index->Navigate(inFirst), 2u);
  EXPECT_EQ(index->Expression(), "NAME");
  // The index was opened on the table, so it goes first, and both are gone before the reset takes
  // the registration away.
  index.reset();
  table.reset();
  rt::ResetAllForTests();
  EXPECT_FALSE(IsIndexFileName("PEOPLE.NDZ"));
  EXPECT_EQ(IndexFormats().size(), 2u);
}

}  // namespace
}  // namespace vx::test
