#pragma once
// RowLocator: puts a table on row n of its current order (from 1) - the record where GoTop and
// then Skip(n - 1) would leave it, with the controlling index and the record filter as they are -
// without walking the order from its top for every row.
//
// Skip moves by entries of the order and only then passes records the filter refuses, so row n
// is the record n - 1 entries after the top one, or the first accepted one after that. The
// locator remembers, for the last row it served, the record at that entry, and reaches the next
// row by stepping entries from there (or from the top, or from the bottom when every record was
// accepted), whichever is nearest; the final step is the table's own Skip(1), so filter and ends
// behave exactly as they would from the top. Paging through a browse window thus costs a few
// steps per row wherever the window is.
//
// What it remembers holds while the table object, its order stamp and its record count stay the
// same; any change there and it starts again from the top.
#include <cstdint>

#include "db/indexed_table.h"

namespace vx {

class RowLocator {
 public:
  // Forgets every remembered place; the next row is found from the top of table (may be null).
  void Reset(IndexedTable* table);
  // rows is the number of rows counted from the top; when every record was accepted (rows equals
  // the table's record count), the last row is the bottom of the order and moves near the end
  // start there.
  void SetRowCount(uint32_t rows);
  // Positions the table on row n (n >= 1). Nothing without a table.
  void GoToRow(uint32_t n);

  // Entries stepped by the last GoToRow, for tests and benchmarks that check paging stays cheap.
  uint64_t LastSteps() const { return lastSteps_; }

 private:
  struct Place {
    uint32_t row = 0;     // 0: nothing remembered
    uint32_t record = 0;  // the record at that row's entry (before any filter step)
  };

  bool StillValid() const;
  void Remember();
  // The record n entries on (back for negative n) from the record from, in the table's order;
  // 0 when the order ends first.
  uint32_t StepEntries(uint32_t from, int64_t n);
  // Puts the controlling index on the record in the buffer; false when it does not hold it.
  bool IndexOnRecord(uint32_t record);
  // A row at or near row whose entry's record is known (the top, the last row served, the
  // bottom); row 0 when the order is empty.
  Place NearestPlaceTo(uint32_t row);

  IndexedTable* table_ = nullptr;
  uint64_t stamp_ = 0;
  uint32_t recCount_ = 0;
  uint32_t rows_ = 0;
  bool bottomIsLastRow_ = false;
  Place last_;
  uint64_t lastSteps_ = 0;
};

}  // namespace vx
