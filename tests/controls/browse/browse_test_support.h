#pragma once
// The browse control's tests: a dialog on the screen harness holding one grid, over tables
// written through the engine into a scratch folder that is mounted as a drive of its own.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/browse_control.h"
#include "controls/dialog_box.h"
#include "db/new_table.h"
#include "tests/ui/toolkit/dialog_screen_test.h"

namespace browse_test {

// The grid's place in the dialog the tests use, as in the demo: the dialog at (30, 70), the grid
// added at (10, 30), so its rows start at (40, 114) below the header strip.
inline constexpr int kGridX = 40;
inline constexpr int kGridY = 114;

// The raw text of field (from 1) of record (from 1), as the field stores it.
using FieldText = std::function<std::string(uint32_t record, int field)>;

class BrowseTest : public ui_test::DialogScreenTest {
 protected:
  BrowseTest();
  ~BrowseTest() override;

  // "D:\NAME" on the scratch drive.
  std::string Dos(std::string_view name) const;
  std::filesystem::path Host(std::string_view name) const { return folder_ / std::string(name); }
  // NAME.DBF (and NAME.DBT when a field is a memo) with records records.
  void MakeTable(std::string_view name, const std::vector<vx::NewField>& fields, uint32_t records,
                 const FieldText& text);
  // The dialog with the grid over NAME (item 1, focused) and an OK button (item 2), drawn.
  vx::DBEdit& OpenGrid(std::string_view name, uint16_t rows, uint16_t cols);

  std::unique_ptr<vx::DialogBox> dialog;

 private:
  std::filesystem::path folder_;
  char drive_ = 0;
};

// The y of the text in row (from 1) of the grid.
int RowTextY(const vx::DBEdit& grid, int row);
// Pixels of the colour in the rectangle, both corners included.
int CountPixels(const ui_test::ScreenHarness& screen, int x1, int y1, int x2, int y2,
                uint8_t colour);

}  // namespace browse_test
