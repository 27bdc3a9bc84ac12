#include "db/row_locator.h"

namespace vx {

void RowLocator::Reset(IndexedTable* table) {
  table_ = table;
  rows_ = 0;
  bottomIsLastRow_ = false;
  last_ = {};
  Remember();
}

void RowLocator::SetRowCount(uint32_t rows) {
  if (!table_) return;
  rows_ = rows;
  bottomIsLastRow_ = rows > 0 && rows == table_->RecCount();
  Remember();
}

void RowLocator::Remember() {
  if (!table_) return;
  stamp_ = table_->OrderStamp();
  recCount_ = table_->RecCount();
}

bool RowLocator::StillValid() const {
  return table_->OrderStamp() == stamp_ && table_->RecCount() == recCount_;
}

void RowLocator::GoToRow(uint32_t n) {
  if (!table_) return;
  lastSteps_ = 0;
  if (!StillValid()) {
    // The rows counted and the places seen belong to an order that may no longer be.
    last_ = {};
    bottomIsLastRow_ = false;
    Remember();
  }
  if (n <= 1) {
    table_->Go(goTop);
    last_ = table_->Eof() ? Place{} : Place{1, table_->RecNo()};
    return;
  }
  // Row n is one Skip on from the entry of row n - 1, which is reached by stepping entries only.
  const Place from = NearestPlaceTo(n - 1);
  const uint32_t record = from.row == 0 ? 0 : StepEntries(from.record, int64_t{n - 1} - from.row);
  if (record == 0) {
    // Beyond the end of the order, or no place to start from: as from the top, however long.
    last_ = {};
    table_->Go(goTop);
    table_->Skip(static_cast<int32_t>(n - 1));
    return;
  }
  table_->Go(record);
  table_->Skip(1);
  // Where every record is accepted, row n stands on its own entry, and the next row goes on from
  // there with the index already in place.
  last_ = bottomIsLastRow_ && !table_->Eof() ? Place{n, table_->RecNo()} : Place{n - 1, record};
}

RowLocator::Place RowLocator::NearestPlaceTo(uint32_t row) {
  const auto distance = [row](uint32_t other) { return other > row ? other - row : row - other; };
  enum class Start { Top, Last, Bottom } start = Start::Top;
  uint32_t best = row - 1;
  if (last_.row != 0 && distance(last_.row) < best) {
    start = Start::Last;
    best = distance(last_.row);
  }
  if (bottomIsLastRow_ && distance(rows_) < best) start = Start::Bottom;
  if (start == Start::Last) return last_;
  ++lastSteps_;
  table_->Go(start == Start::Top ? goTop : goBottom);
  if (table_->Eof() || table_->Bof() || table_->RecNo() == 0) return {};
  return {start == Start::Top ? 1 : rows_, table_->RecNo()};
}

uint32_t RowLocator::StepEntries(uint32_t from, int64_t n) {
  IndexFile* master = table_->MasterIndex();
  if (!master) {
    ++lastSteps_;
    const int64_t record = int64_t{from} + n;
    return record < 1 || record > table_->RecCount() ? 0 : static_cast<uint32_t>(record);
  }
  if (!IndexOnRecord(from)) return 0;
  uint32_t record = from;
  for (; n != 0 && record != 0; n += n > 0 ? -1 : 1) {
    ++lastSteps_;
    record = master->Navigate(n > 0 ? inNext : inPrevious);
  }
  return record;
}

bool RowLocator::IndexOnRecord(uint32_t record) {
  table_->Go(record);
  return !table_->Eof() && table_->IndexOnRecord();
}

}  // namespace vx
