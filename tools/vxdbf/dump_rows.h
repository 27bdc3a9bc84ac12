#pragma once
// The parts of a dump that every order of records shares: the memo file, the header row and one
// record's row.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/dbf_table.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/csv_output.h"
#include "tools/vxdbf/fox_record_reader.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

// The table of a dump. With lenient, a table whose layout is damaged is named and read as far as
// it goes (the fields that lie inside its header and its record) instead of ending the tool.
class DumpTable : public ToolTable {
 public:
  DumpTable(std::string_view dosName, std::string subject, bool lenient)
      : ToolTable(dosName, subject), subject_(std::move(subject)), lenient_(lenient) {}
  void Error(uint16_t code, uint16_t where) override;
  // Whether the layout was found damaged (and named).
  bool Damaged() const { return damaged_; }

 protected:
  bool ReadsDamagedTables() const override { return lenient_; }

 private:
  std::string subject_;
  bool lenient_;
  bool damaged_ = false;
};

// The .DBT memo file when the dump shows memo text and the table has one it can read.
std::unique_ptr<ToolMemo> OpenMemo(const TableLocation& location, vx::DbfTable& table, bool wanted);
// Whether memos were wanted from a table that keeps them in a .dbt, and none could be opened.
bool MemoFileMissing(vx::DbfTable& table, bool wanted, const ToolMemo* memo);
// Into text, the text of the memo a memo field's stored value (its block number) names, in the
// table's code page: lines a paragraph was wrapped into joined again, paragraphs separated by LF.
// Empty for no memo; damage is reported through memo, a stored value that is no block number
// included.
void MemoText(ToolMemo& memo, std::string_view stored, std::string& text);
// The names the dump gives the fields, by field number - 1, in the table's code page: the stored
// name, and for a name that repeats one before it the name with _2, _3 and so on - a suffix no
// field's own name has - so that every column has a name of its own. A table with repeats is
// named once on standard error.
std::vector<std::string> ShownNames(const TableLocation& location, vx::DbfTable& table);
// The numbers of the fields the dump shows (--fields, or all but hidden ones); ends the tool for an
// unknown name. A stored name that repeats selects its first field; the shown names select the
// others.
std::vector<int> Columns(const TableLocation& location, vx::DbfTable& table,
                         const DumpOptions& options, const std::vector<std::string>& shownNames);
void HeaderRow(CsvOutput& out, const DumpOptions& options, const std::vector<int>& columns,
               const std::vector<std::string>& shownNames);

// What a dump finds wrong in the records it reads, named at the end (the values) or at once (the
// records' place in the file).
class DumpChecks {
 public:
  DumpChecks(const TableLocation& location, vx::DbfTable& table,
             std::vector<std::string> shownNames);
  // Looks at the current record's deletion flag: anything but a blank or * means the records do
  // not start where the header says, named once.
  void CheckRecordStart() {
    const uint8_t flag = table_.RecordBuffer()[0];
    if (flag != ' ' && flag != '*' && !misplaced_) NameMisplacedRecords();
  }
  void Note(int fieldNumber, CellFault fault) {
    if (fault != CellFault::kNone) Count(fieldNumber, fault);
  }
  // Names each field's faulty values on standard error: their count and the first record.
  // True when there were any.
  bool ReportValues() const;
  bool Misplaced() const { return misplaced_; }

 private:
  void NameMisplacedRecords();
  void Count(int fieldNumber, CellFault fault);
  struct Tally {
    uint64_t count = 0;
    uint32_t firstRecord = 0;
  };
  static constexpr std::size_t kFaultKinds = static_cast<std::size_t>(CellFault::kControlText) + 1;
  const TableLocation& location_;
  vx::DbfTable& table_;
  std::vector<std::string> shownNames_;
  std::vector<Tally> tallies_;  // by (field number - 1) * kFaultKinds + fault
  bool misplaced_ = false;
};

// Names on standard error a record longer than the fields it holds (the bytes behind them are not
// read).
void ReportUnusedRecordBytes(const TableLocation& location, vx::DbfTable& table);
// The rows of a dump's records: how each column is read is settled once for the whole dump
// (its field, and whether the record, the memo file, the stored bytes or the FoxPro reader give
// its cell), since a dump asks for millions of cells and a look-up per cell cost as much as the
// cell.
class RowWriter {
 public:
  // fox reads the fields of FoxPro tables (null for dBase tables); columns are field numbers.
  RowWriter(vx::DbfTable& table, ToolMemo* memo, const DumpOptions& options,
            const std::vector<int>& columns, FoxRecordReader* fox);
  // The row of the table's current record.
  void Write(CsvOutput& out, DumpChecks& checks);

 private:
  enum class Source : uint8_t { kRecord, kMemo, kRaw, kFox };
  struct Column {
    const vx::FieldDescriptor* field;
    Source source;
    CellReading reading;  // of the record's bytes
  };
  Cell OtherCell(const Column& column);

  vx::DbfTable& table_;
  ToolMemo* memo_;
  const DumpOptions& options_;
  FoxRecordReader* fox_;
  std::vector<Column> columns_;
  bool fromRecord_ = true;   // every cell read from the record's bytes
  std::size_t csvRoom_ = 4;  // the most a CSV row of them takes (its end and "" included)
  std::string scratch_;
};
// Names on standard error the records a table cut short lost; true when it lost some.
bool ReportShortTable(const TableLocation& location, vx::DbfTable& table);
// The status of a dump that found damage (the damage already named) or none, and values that are
// no values of their fields (a failure with --strict).
int DumpStatus(bool damaged, const DumpOptions& options, bool badValues = false);

}  // namespace vxdbf
