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
// Into text, the text of the memo a memo field's stored value (its block number) names, in the
// table's code page: lines a paragraph was wrapped into joined again, paragraphs separated by LF.
// Empty for no memo; damage is reported through memo, a stored value that is no block number
// included.
void MemoText(ToolMemo& memo, std::string_view stored, std::string& text);
// The numbers of the fields the dump shows (--fields, or all but hidden ones); ends the tool for an
// unknown name.
std::vector<int> Columns(const TableLocation& location, vx::DbfTable& table, const DumpOptions& options);
void HeaderRow(CsvOutput& out, vx::DbfTable& table, const DumpOptions& options, const std::vector<int>& columns);
// fox reads the fields of FoxPro tables (null for dBase tables).
void RecordRow(CsvOutput& out, vx::DbfTable& table, ToolMemo* memo, const DumpOptions& options,
               const std::vector<int>& columns, FoxRecordReader* fox = nullptr);
// Names on standard error the records a table cut short lost; true when it lost some.
bool ReportShortTable(const TableLocation& location, vx::DbfTable& table);
// The status of a dump that found damage (the damage already named) or none.
int DumpStatus(bool damaged, const DumpOptions& options);

}  // namespace vxdbf
