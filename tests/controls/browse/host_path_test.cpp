// The browse grid and the table calls on host paths: a table whose host name is no DOS name
// opens, with its memo file beside it in whatever case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "base/host_path.h"
#include "db/work_areas.h"
#include "tests/controls/browse/browse_test_support.h"

namespace browse_test {
namespace {

namespace fs = std::filesystem;

std::string Numbered(uint32_t record, int field) { return std::to_string(record * 10 + field); }

class HostPathTest : public BrowseTest {
 protected:
  // BOOKS.DBF and BOOKS.DBT under host names no DOS program could reach.
  HostPathTest() {
    MakeTable("BOOKS", {{"TITLE", 'C', 10}, {"NOTES", 'M', 10}}, 3, Numbered);
    fs::rename(Host("BOOKS.DBF"), Host("my_book_list.dbf"));
    fs::rename(Host("BOOKS.DBT"), Host("my_book_list.DBT"));
  }

  // The grid in the dialog the browse tests use, on the host file name (in the scratch folder).
  vx::DBEdit* GridOn(std::string_view name) {
    dialog = std::make_unique<vx::DialogBox>(30, 70, 580, 339, "Grid", vx::DefaultColors, 0);
    return dialog->AddDBEdit(10, 30, 5, 40, vx::HostPath(Host(name)), vx::vfSunken);
  }
};

TEST_F(HostPathTest, TheGridOpensATableByItsHostPathWithItsMemoFile) {
  vx::DBEdit* grid = GridOn("my_book_list.dbf");
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->TableOpened());
  EXPECT_EQ(grid->Count, 3u);
  ASSERT_NE(vx::CurrentTable(), nullptr);
  EXPECT_NE(vx::CurrentTable()->Memo(), nullptr) << "the memo file was found too";
  dialog->Draw();
  EXPECT_EQ(screen.TextAt(kGridX + 2, RowTextY(*grid, 2), 3, 1), " 21");
}

TEST_F(HostPathTest, TheSameFileIsReachedUnderOneNameAndAMissingOneNotAtAll) {
  const auto first = vx::ReachHostFile(vx::HostPath(Host("my_book_list.dbf")), {".dbt"});
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(vx::ReachHostFile(vx::HostPath(Host("./my_book_list.dbf")), {}), first);
  EXPECT_EQ(vx::ReachHostTable(vx::HostPath(Host("my_book_list.dbf"))),
            vx::WithoutExtension(*first));
  EXPECT_EQ(vx::ReachHostFile(vx::HostPath(Host("missing.dbf")), {}), std::nullopt);
  EXPECT_FALSE(vx::UseTable(vx::HostPath(Host("missing.dbf"))));
  EXPECT_EQ(vx::HostPathOf(*first).path, fs::canonical(Host("my_book_list.dbf")));
}

TEST_F(HostPathTest, AMissingHostTableGivesAnEmptyGrid) {
  vx::DBEdit* grid = GridOn("missing.dbf");
  ASSERT_NE(grid, nullptr);
  EXPECT_FALSE(grid->TableOpened());
}

TEST(HostPathNames, WithoutExtensionCutsOnlyTheLastNamesExtension) {
  EXPECT_EQ(vx::WithoutExtension("D:\\VXH00001.DBF"), "D:\\VXH00001");
  EXPECT_EQ(vx::WithoutExtension("D:\\DIR.X\\NAME"), "D:\\DIR.X\\NAME");
  EXPECT_EQ(vx::WithoutExtension("NAME"), "NAME");
}

}  // namespace
}  // namespace browse_test
