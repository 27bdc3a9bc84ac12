/*
 * Shows a table as a grid by adding columns, a header strip and a cell cursor to a list box, which
 * keeps charge of the rows. Construction opens the table, counts its records and copies the field
 * names, lengths and types; drawing then works from those copies and reads the table only for cell
 * text. FirstColumn, LastColumn and CursorColumn together say which fields are shown and which one
 * is current, so a sideways scroll must recompute LastColumn before it redraws.
 */
#include "controls/browse_control.h"

#include <algorithm>

#include "base/file_names.h"
#include "base/timing.h"
#include "controls/message_box.h"
#include "db/work_areas.h"
#include "gfx/graphics.h"
#include "gfx/popups.h"

namespace vx {

namespace {

constexpr int kCharWidth = 8;
constexpr int kRowHeight = kListRowHeight;
constexpr uint8_t kBlack = 0;
constexpr uint8_t kHeaderFill = 7;
constexpr std::size_t kMaxHeaderName = 10;
constexpr std::string_view kMemoCell = "<MEMO>";
constexpr std::string_view kUnknownTypeCell = "Undef ";

// Another program's table lock covers the first byte of the lock regions, which no record or
// append lock reaches (records start after the header), so holding that byte for a moment tells
// a table lock from the record locks of other users, which do not keep a browser out.
bool TableLockedElsewhere(AreaTable& table) {
  // A table that is not in shared use is never probed and counts as not locked elsewhere.
  if (!table.Shared()) return false;
  if (table.Lock(DbfTable::kLockBase, 1) != dos::kOk) return true;
  table.Unlock();
  return false;
}

// A used table still counts as failed when its file was missing or rejected (its error went to
// the error hook) or another program holds it locked.
bool UsableTable(AreaTable* table) {
  // The order matters: the null test guards the state test, and the lock probe runs last, on a
  // table known to be open.
  return table != nullptr && table->TableState() >= tsOpen && !TableLockedElsewhere(*table);
}

bool ValidArea(int area) { return area >= 1 && area <= kAreaCount; }

}  // namespace

bool OpenTableRetry(std::string_view name, bool exclusive, uint16_t waitMs, bool ask, int area,
                    const ColorSet& colors) {
  const std::string fileName = std::string(name) + ".DBF";
  // These tests come before the area and the sharing mode are touched, so a bad area number or a
  // missing file leaves both as they were.
  if (!ValidArea(area) || !FileExists(fileName)) return false;
  SelectArea(area);
  if (exclusive) {
    SetExclusiveMode();
  } else {
    SetSharedMode();
  }
  // Only the silent path advances failures, so with ask the loop ends on success or when the user
  // declines. Without ask the sixth failure ends it; as the wait also comes before the first
  // attempt, a waitMs of 100 means at least 600 ms before giving up.
  for (int failures = 0;;) {
    DelayMs(waitMs);
    // The tests stop at the first that fails, so CurrentTable is asked for only after UseTable has
    // succeeded and no area error was reported.
    if (UseTable(name) && TakeAreaError() == 0 && UsableTable(CurrentTable())) return true;
    if (ask) {
      Beep();
      if (!ShowMessageBox("D", kTableLockedQuestion, fileName, colors)) break;
    } else if (++failures >= kSilentOpenAttempts) {
      break;
    }
  }
  UseTable("");
  return false;
}

uint32_t CountAreaRecords(const ColorSet& colors) {
  CheckArea();
  AreaTable& table = *CurrentTable();
  // In record order the count reads the file front to back, which the read cache serves in runs;
  // in index order the records lie anywhere and a cache would only be refilled for each.
  const bool cacheHere = !table.MasterIndex() && !table.CacheOn();
  if (cacheHere) table.SetReadCache(true);
  ShowBusy(true, colors);
  GoTop();
  uint32_t count = 0;
  // Counts by stepping through the current order, so the time taken grows with the table. When the
  // area is already at its end after GoTop, the result is 0.
  while (!AreaEof()) {
    ++count;
    Skip(1);
  }
  ShowBusy(false, colors);
  if (cacheHere) table.SetReadCache(false);
  return count;
}

// --- Construction --------------------------------------------------------------------------------

DBEdit::DBEdit(int16_t x, int16_t y, uint16_t rows, uint16_t cols, std::string_view tableName,
               const ColorSet& colors, uint16_t flags)
    : DBEdit(x, y, rows, cols, OpenTable(tableName, colors), colors, flags) {}

// A host file that cannot be reached opens as a missing table does: an empty grid.
DBEdit::DBEdit(int16_t x, int16_t y, uint16_t rows, uint16_t cols, const HostPath& table,
               const ColorSet& colors, uint16_t flags)
    : DBEdit(x, y, rows, cols, ReachHostTable(table).value_or(""), colors, flags) {}

// The table is opened and counted while the argument for this constructor is made, because the
// list box base needs the record count before any member here exists. Rows and columns are capped
// at 255 before they become bytes; without the cap 300 would turn into 44.
DBEdit::DBEdit(int16_t x, int16_t y, uint16_t rows, uint16_t cols, const Opened& opened,
               const ColorSet& colors, uint16_t flags)
    : ListBox(x, static_cast<int16_t>(y + kGridTopOffset), opened.records,
              static_cast<uint8_t>(std::min<uint16_t>(rows, 255)),
              static_cast<uint8_t>(std::min<uint16_t>(cols, 255)), {}, {}, colors, flags),
      table_(opened.table),
      records_(opened.records) {
  if (table_) {
    // Every field, not only the first 255: a grid shows as many columns as its table has.
    for (int f = 1; f <= table_->FieldCount(); ++f) {
      columns_.push_back({table_->FieldName(f), table_->FieldLength(f), table_->FieldType(f)});
    }
    locator_.Reset(table_);
    locator_.SetRowCount(records_);
  }
  ColumnCount = static_cast<uint16_t>(columns_.size());
  int sum = 0;
  LastColumn = ColumnCount;
  for (int f = 1; f <= ColumnCount; ++f) {
    sum += ColumnWidth(f);
    // A column that reaches or crosses the right edge ends the search but is still shown, cut if
    // need be. With a Width of 200, fields of 10 and 11 characters take 96 and 104 pixels, so
    // LastColumn is 2.
    if (sum >= Width) {
      LastColumn = static_cast<uint16_t>(f);
      break;
    }
  }
}

DBEdit::~DBEdit() = default;

DBEdit::Opened DBEdit::OpenTable(std::string_view tableName, const ColorSet& colors) {
  Opened opened;
  // When the user gives up, the result keeps its null table and zero records, from which the
  // constructor builds a grid without rows or columns.
  if (!OpenTableRetry(tableName, false, kOpenRetryWaitMs, true, 1, colors)) return opened;
  opened.table = CurrentTable();
  opened.records = CountAreaRecords(colors);
  return opened;
}

// Compares the stored pointer with the area's present table before anyone follows it. If area 1
// has been closed or given another table since, the result is null and the rows come out blank.
AreaTable* DBEdit::Table() const {
  AreaTable* table = AreaTableAt(1);
  return table != nullptr && table == table_ ? table : nullptr;
}

// A field out of range gives a shared empty column of length 0, so callers need no check of their
// own, even in a grid without columns.
const DBEdit::Column& DBEdit::ColumnAt(int field) const {
  static const Column none;
  if (field < 1 || field > ColumnCount) return none;
  return columns_[static_cast<std::size_t>(field - 1)];
}

int DBEdit::ColumnWidth(int field) const { return (ColumnAt(field).length + 2) * kCharWidth; }

uint16_t DBEdit::ComputeLastColumn() const {
  int sum = 0;
  for (int f = FirstColumn; f <= ColumnCount; ++f) {
    sum += ColumnWidth(f);
    if (sum > Width) return static_cast<uint16_t>(f);
  }
  return ColumnCount;
}

// --- Row text ------------------------------------------------------------------------------------

void DBEdit::GetItemText(uint32_t index, ShortString& s, uint16_t maxLength) {
  // Set before the early return so that a row without a table is blank. With a table, this space
  // puts the first cell one character in, where the header starts its first name.
  s = " ";
  AreaTable* table = Table();
  if (table == nullptr || records_ == 0) return;
  // Another area may be current by the time a row is drawn. Area 1 is not switched back here.
  SelectArea(1);
  locator_.GoToRow(index);
  for (int f = FirstColumn; f <= LastColumn && s.size() < maxLength; ++f) {
    AppendCell(ColumnAt(f), f, s, maxLength);
  }
}

// Reads through table_ directly, so it may be called only after Table() has confirmed the pointer
// and the locator has moved to the row's record, as GetItemText does.
void DBEdit::AppendCell(const Column& column, int field, ShortString& s, uint16_t maxLength) {
  std::string cell;
  switch (column.type) {
    case 'C':
    case 'N':
    case 'L': cell = table_->GetRawN(field) + "  "; break;
    case 'D': cell = DateText(table_->GetDateN(field)) + "  "; break;
    case 'M':
      // Cut or padded to the field length, so that the cell fills its column: for length 10,
      // "<MEMO>" gets four spaces and then the two between columns, 12 characters in all.
      cell = std::string(kMemoCell.substr(0, column.length));
      cell.resize(column.length, ' ');
      cell += "  ";
      break;
    default: cell = kUnknownTypeCell;
  }
  std::string text = s.str() + cell;
  if (text.size() > maxLength) text.resize(maxLength);
  s = text;
}

// --- Drawing -------------------------------------------------------------------------------------

void DBEdit::Draw() {
  DrawHeader();
  ListBox::Draw();
  // Adds the lines for the rows DrawItem leaves without them: with 3 records and 10 rows, rows 4
  // to 10. The counter is wider than a byte so that it can pass 255 and end the loop.
  for (uint32_t row = Count + 1; row <= Rows; ++row) DrawColumnLines(static_cast<uint8_t>(row));
}

void DBEdit::DrawItem(uint8_t row, bool highlighted) {
  ListBox::DrawItem(row, highlighted);
  if (row < 1 || row > VisibleRows()) return;
  DrawColumnLines(row);
  // Drawn last so that the cursor box lies over the column lines.
  if (highlighted && Focused) DrawCellCursor(row);
}

void DBEdit::DrawHeader() {
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  Panel(X, Y - kHeaderHeight, Width, kHeaderHeight, psSunken, true, kHeaderFill);
  graph::SetColor(kBlack);
  graph::SetLineStyle(graph::SolidLn, 0xFFFF, graph::NormWidth);
  graph::Line(X, Y, X + Width - 1, Y);
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
  const int right = X + Width;
  int x = X + kCharWidth;
  for (int f = FirstColumn; f <= LastColumn; ++f) {
    const Column& column = ColumnAt(f);
    // The name may not be wider than its field, so a field of length 1 shows one letter. The loop
    // below then drops letters that would cross the right edge.
    std::string name = column.name.substr(0, std::min<std::size_t>(kMaxHeaderName, column.length));
    while (!name.empty() && x + kCharWidth * static_cast<int>(name.size()) > right) name.pop_back();
    graph::OutTextXY(x, Y - 9, name);
    x += ColumnWidth(f);
    // x is already at the next name, one character past the column's edge, so the line steps back
    // by that much. After a 96-pixel column it stands at X + 96, in line with the one
    // DrawColumnLines draws.
    if (x < right) graph::Line(x - kCharWidth, Y - kHeaderHeight + 1, x - kCharWidth, Y);
  }
  ShowMouse();
  RestoreGraphState(saved);
}

void DBEdit::DrawColumnLines(uint8_t row) {
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  graph::SetColor(kBlack);
  graph::SetLineStyle(graph::SolidLn, 0xFFFF, graph::NormWidth);
  const int top = Y + kRowHeight * (row - 1);
  int x = X;
  for (int f = FirstColumn; f <= LastColumn; ++f) {
    x += ColumnWidth(f);
    if (x < X + Width) graph::Line(x, top, x, top + kRowHeight);
  }
  ShowMouse();
  RestoreGraphState(saved);
}

void DBEdit::DrawCellCursor(uint8_t row) {
  if (ColumnCount == 0) return;
  int right = X;
  for (int f = FirstColumn; f <= CursorField(); ++f) right += ColumnWidth(f);
  // Taken before right is clipped, so the box of a cut column still starts at its own cell. For a
  // first column of 10 characters right is X + 96 and left X + 4; the box then runs from X + 4 to
  // X + 92, around text that starts at X + 8.
  const int left = right - (ColumnAt(CursorField()).length + 1) * kCharWidth - 4;
  if (right > X + Width) right = X + Width + 2;
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  graph::SetColor(kCellCursorColor);
  graph::SetLineStyle(graph::SolidLn, 0xFFFF, graph::NormWidth);
  graph::Rectangle(left, Y + kRowHeight * (row - 1) + 1, right - 4, Y + kRowHeight * row);
  ShowMouse();
  RestoreGraphState(saved);
}

// --- Keys ----------------------------------------------------------------------------------------

void DBEdit::HandleEvent(Event& e) {
  // The list box goes first; only an event that is still a key press afterwards is looked at here.
  ListBox::HandleEvent(e);
  if (e.What != evKeyDown) return;
  switch (e.KeyCode) {
    case kbRight: MoveRight(); break;
    case kbLeft: MoveLeft(); break;
    case kbEnter: ShowCellNote(); break;
    // Returns without clearing, so other keys stay available to the caller.
    default: return;
  }
  ClearEvent(e);
}

void DBEdit::MoveRight() {
  if (CursorField() < LastColumn) {
    ++CursorColumn;
    DrawItem(CursorRow, true);
  } else if (CursorField() < ColumnCount) {
    ++FirstColumn;
    LastColumn = ComputeLastColumn();
    // The cursor goes to the last shown column, wherever the new widths put it: with fields 2 to 5
    // shown it becomes 4, which is field 5.
    CursorColumn = static_cast<uint16_t>(LastColumn - FirstColumn + 1);
    Draw();
  } else {
    Beep();
  }
}

void DBEdit::MoveLeft() {
  if (CursorColumn >= 2) {
    --CursorColumn;
    DrawItem(CursorRow, true);
  } else if (CursorField() == 1) {
    Beep();
  } else {
    // CursorColumn stays 1, so lowering FirstColumn is what moves the cursor to the previous
    // field. The header changes too, hence the full redraw.
    --FirstColumn;
    LastColumn = ComputeLastColumn();
    Draw();
  }
}

void DBEdit::ShowCellNote() {
  const std::string param =
      ColumnAt(CursorField()).name + " Record: " + std::to_string(CurrentItem);
  ShowMessageBox("I", CurrentTexts().cellEditNote, param, Colors);
}

}  // namespace vx
