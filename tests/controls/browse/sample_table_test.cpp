// The demo's sample table: the same bytes on every run, the kinds of field the grid shows, more
// columns than the demo's grid holds, umlauts in code page 437, and notes in the memo file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include "db/indexed_table.h"
#include "tests/controls/browse/browse_test_support.h"
#include "tools/sample_table/sample_table.h"

namespace browse_test {
namespace {

// Reads the file unchanged, white space included. A file that cannot be opened gives an empty
// string.
std::string HostBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SampleTableTest : public BrowseTest {};

TEST_F(SampleTableTest, EveryRunWritesTheSameBytes) {
  ASSERT_EQ(vx::WriteSampleTable(Dos("FIRST")), 0);
  screen.AdvanceTime(3 * 24 * 3600 * 1000LL);  // another day: the header keeps its own date
  ASSERT_EQ(vx::WriteSampleTable(Dos("SECOND")), 0);
  for (const char* ext : {".DBF", ".DBT"}) {
    const std::string first = HostBytes(Host(std::string("FIRST") + ext));
    // Two missing files would also compare equal, so the first must hold something.
    EXPECT_FALSE(first.empty()) << ext;
    EXPECT_EQ(first, HostBytes(Host(std::string("SECOND") + ext))) << ext;
  }
  // The three date bytes are the year less 1900, the month and the day: 0x5E is 94, 0x0C is 12 and
  // 0x1E is 30.
  const std::string header = HostBytes(Host("FIRST.DBF")).substr(0, 4);
  EXPECT_EQ(header, std::string("\x83\x5E\x0C\x1E", 4)) << "memo version, last update 30.12.1994";
}

TEST_F(SampleTableTest, AWorkshopsOrdersWithEveryKindOfFieldTheGridShows) {
  ASSERT_EQ(vx::WriteSampleTable(Dos("HAP")), 0);
  auto table = vx::Create<vx::IndexedTable>(Dos("HAP"));
  ASSERT_NE(table, nullptr);
  table->Open();
  EXPECT_EQ(table->RecCount(), vx::kSampleRecords);
  std::set<char> types;
  int width = 0;
  for (int f = 1; f <= table->FieldCount(); ++f) {
    types.insert(table->FieldType(f));
    // The same column width as in the grid: the field length plus 2 characters of 8 pixels. The
    // sum must exceed 2 * 522 = 1044 pixels.
    width += (table->FieldLength(f) + 2) * 8;
  }
  EXPECT_EQ(types, (std::set<char>{'C', 'N', 'D', 'L', 'M'}));
  EXPECT_GT(width, 2 * (65 * 8 + 2)) << "more than twice the demo's grid, so it scrolls sideways";

  int umlautNames = 0, notes = 0;
  for (table->Go(vx::goTop); !table->Eof(); table->Skip(1)) {
    const std::string name = table->GetRaw("NAME");
    // A name counts once, however many of these letters it holds.
    umlautNames += name.find_first_of("\x81\x84\x94\x8E\x99\x9A\xE1") != std::string::npos ? 1 : 0;
    // The memo field stores its block number as text. A blank field converts to 0, which means the
    // record has no note.
    const auto block =
        static_cast<uint32_t>(std::strtoul(table->GetRaw("NOTIZ").c_str(), nullptr, 10));
    if (block == 0) continue;
    ++notes;
    table->Memo()->ReadMemo(block);
    EXPECT_GT(table->Memo()->LineCount(), 0) << "record " << table->RecNo();
  }
  EXPECT_GT(umlautNames, 10);
  EXPECT_GT(notes, 10);
  // Some records must be without a note, so that both cases occur in the sample.
  EXPECT_LT(notes, static_cast<int>(vx::kSampleRecords));
}

}  // namespace
}  // namespace browse_test
