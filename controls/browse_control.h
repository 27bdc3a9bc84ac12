#pragma once
// DBEdit: the table of work area 1 as a grid in a dialog. One row per record of the table's
// current order (controlling index and filter honoured), one column per field, the field names in
// a header strip above, and a cell cursor that Left and Right move over the columns; past the
// last or first shown column the columns scroll sideways. The rows scroll as in any list box.
// Enter on a cell names the field and the record in an information box (cells are not edited).
//
// The control opens its table itself, in area 1, through OpenTableRetry, which asks whether to
// try again while another program holds the table locked. The table stays open in area 1 when the
// control goes. When the table could not be opened the control shows an empty grid.
//
// The record count is taken once, when the control is made: records other programs add later do
// not appear, and rows past records removed since repeat the last one. Rows are found through a
// RowLocator, so a page near the end of a large table costs as little as the first.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/builtin_texts.h"
#include "base/host_path.h"
#include "controls/list_box.h"
#include "db/row_locator.h"
#include "gfx/color_set.h"

namespace vx {

class AreaTable;

inline constexpr std::string_view kTableLockedQuestion =
    "Database $1 is locked due to an other user.;Do you want to try again?";
inline constexpr std::string_view kCellEditNote = kDefaultTexts.cellEditNote;
// The pause before every attempt of the control's own open.
inline constexpr uint16_t kOpenRetryWaitMs = 100;
// Attempts of an open that does not ask.
inline constexpr int kSilentOpenAttempts = 6;
// The header strip above the rows, and where the rows start below the construction y.
inline constexpr int16_t kHeaderHeight = 12;
inline constexpr int16_t kGridTopOffset = 14;
// The cell cursor's colour.
inline constexpr uint8_t kCellCursorColor = 12;

// Opens name (without ".DBF") in the work area: false at once when the file does not exist.
// Otherwise each attempt waits waitMs and uses the table; an attempt fails when the table could
// not be used or another program holds its table lock. With ask, a failure beeps and asks
// kTableLockedQuestion (Yes tries again); without, the sixth failure gives up. A table that was
// given up on is closed again, so the area is left empty. exclusive chooses exclusive use for
// this and later opens, shared use otherwise.
// The question and the busy box use colors.
bool OpenTableRetry(std::string_view name, bool exclusive, uint16_t waitMs, bool ask, int area,
                    const ColorSet& colors = DefaultColors);

// The records of the current area's table in its current order, counted from the top with the
// busy indicator showing; the table ends on its last record.
uint32_t CountAreaRecords(const ColorSet& colors = DefaultColors);

class DBEdit : public ListBox {
 public:
  // rows rows of cols characters at (x, y + kGridTopOffset), below the header strip; tableName
  // is opened in area 1 without ".DBF".
  DBEdit(int16_t x, int16_t y, uint16_t rows, uint16_t cols, std::string_view tableName,
         const ColorSet& colors, uint16_t flags);
  // The table at a host path, whatever its name (see ReachHostFile), with its memo file.
  DBEdit(int16_t x, int16_t y, uint16_t rows, uint16_t cols, const HostPath& table,
         const ColorSet& colors, uint16_t flags);
  ~DBEdit() override;

  // The header, the rows, and the column lines of the rows no record fills.
  void Draw() override;
  // The list's keys and mouse first; then Left and Right move the cell cursor and Enter shows
  // the cell's note. Those three keys are used up here.
  void HandleEvent(Event& e) override;
  // " " and, for each shown field, its raw text (dates as date text, memos as "<MEMO>", types the
  // grid cannot show as "Undef"), cut to maxLength.
  void GetItemText(uint32_t index, ShortString& s, uint16_t maxLength) override;
  // The list's row, its column lines and, on the focused control's current row, the cell cursor.
  void DrawItem(uint8_t row, bool highlighted) override;

  // Pixels of field's column: its length and two characters.
  int ColumnWidth(int field) const;
  // After a sideways scroll: the first field from FirstColumn on at which the widths pass the
  // control's width, or ColumnCount.
  uint16_t ComputeLastColumn() const;
  void DrawHeader();
  void DrawColumnLines(uint8_t row);
  // The field under the cell cursor.
  int CursorField() const { return FirstColumn + CursorColumn - 1; }
  // Whether the table opened; without it the grid stays empty.
  bool TableOpened() const { return table_ != nullptr; }
  const RowLocator& Locator() const { return locator_; }

  uint16_t FirstColumn = 1;
  uint16_t LastColumn = 1;
  uint16_t CursorColumn = 1;
  uint16_t ColumnCount = 0;

 private:
  struct Column {
    std::string name;
    uint16_t length = 0;
    char type = 0;
  };
  struct Opened {
    AreaTable* table = nullptr;
    uint32_t records = 0;
  };

  DBEdit(int16_t x, int16_t y, uint16_t rows, uint16_t cols, const Opened& opened,
         const ColorSet& colors, uint16_t flags);
  static Opened OpenTable(std::string_view tableName, const ColorSet& colors);
  const Column& ColumnAt(int field) const;
  // The table of area 1 when it is still the one opened here.
  AreaTable* Table() const;
  void AppendCell(const Column& column, int field, ShortString& s, uint16_t maxLength);
  void DrawCellCursor(uint8_t row);
  void MoveRight();
  void MoveLeft();
  void ShowCellNote();

  AreaTable* table_ = nullptr;
  uint32_t records_ = 0;
  std::vector<Column> columns_;
  RowLocator locator_;
};

}  // namespace vx
