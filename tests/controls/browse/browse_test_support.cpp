/*
 * Gives each browse test a scratch folder mounted as a drive, tables written into it by the engine
 * itself, and a dialog with one grid over such a table. A test calls MakeTable first and then
 * OpenGrid, which opens the table by the same drive path. Tearing down runs the other way: dialog,
 * tables, drive, folder.
 */
#include "tests/controls/browse/browse_test_support.h"

#include <stdlib.h>

#include <algorithm>

#include "db/data_file.h"
#include "db/day_number.h"
#include "db/indexed_table.h"
#include "db/work_areas.h"
#include "platform/dos/dos.h"
#include "platform/rt/test_reset.h"

namespace browse_test {

BrowseTest::BrowseTest() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vxbrowse-XXXXXX").string();
  // mkdtemp writes the real name over the X characters in place, so folder_ can be set only after
  // it.
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch folder";
  folder_ = pattern;
  drive_ = dos::MountFree(folder_);
  if (drive_ == 0) ADD_FAILURE() << "no free drive for the scratch folder";
}

BrowseTest::~BrowseTest() {
  dialog.reset();
  // The tables close while their drive is still there.
  vx::ResetWorkAreasForTests();
  dos::UnmountDrive(drive_);
  // With an error code remove_all reports a failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string BrowseTest::Dos(std::string_view name) const {
  return std::string(1, drive_) + ":\\" + std::string(name);
}

void BrowseTest::MakeTable(std::string_view name, const std::vector<vx::NewField>& fields,
                           uint32_t records, const FieldText& text) {
  const bool memo = std::any_of(fields.begin(), fields.end(),
                                [](const vx::NewField& f) { return f.type == 'M'; });
  ASSERT_EQ(vx::CreateTableFiles(Dos(name), memo ? 0x83 : 0x03, fields, dos::Date{1995, 6, 15, 4}),
            0);
  // Exclusive use writes without a lock per record; the grid opens the table shared again.
  vx::SetExclusive(true);
  {
    auto table = vx::Create<vx::IndexedTable>(Dos(name));
    ASSERT_NE(table, nullptr);
    table->Open();
    for (uint32_t r = 1; r <= records; ++r) {
      // Blanking first keeps the values of the record before from carrying over.
      table->BlankRecord();
      for (int f = 1; f <= static_cast<int>(fields.size()); ++f) table->PutRawN(f, text(r, f));
      table->Append();
    }
  }
  vx::SetExclusive(false);
}

// Each call replaces the dialog of the call before, so a grid reference from an earlier call must
// no longer be used.
vx::DBEdit& BrowseTest::OpenGrid(std::string_view name, uint16_t rows, uint16_t cols) {
  dialog = std::make_unique<vx::DialogBox>(30, 70, 580, 339, "Grid", vx::DefaultColors, 0);
  vx::DBEdit* grid = dialog->AddDBEdit(10, 30, rows, cols, Dos(name), vx::vfSunken);
  dialog->AddButton(50, 310, 0, 0, "O~K", vx::kbEnter, true, 0);
  dialog->Draw();
  return *grid;
}

int RowTextY(const vx::DBEdit& grid, int row) {
  return grid.Y + 2 + vx::kListRowHeight * (row - 1);
}

int CountPixels(const ui_test::ScreenHarness& screen, int x1, int y1, int x2, int y2,
                uint8_t colour) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += screen.Pixel(x, y) == colour ? 1 : 0;
  }
  return count;
}

}  // namespace browse_test
