#include <memory>
#include <string>

#include "db/day_number.h"
#include "db/field_conversions.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/csv_output.h"
#include "tools/vxdbf/dump_rows.h"
#include "tools/vxdbf/field_named.h"
#include "tools/vxdbf/stored_memo.h"
#include "tools/vxdbf/table_kind.h"
#include "tools/vxdbf/output_file.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

void DumpTable::Error(uint16_t code, uint16_t where) {
  const bool layout = code == vx::erDamagedTable && (where == vx::elHeaderLength || where == vx::elFieldLayout);
  if (!lenient_ || !layout) {
    ToolTable::Error(code, where);
    return;
  }
  Warn(subject_, DescribeEngineError(code, where) + "; only the fields inside the header and the record are read");
  damaged_ = true;
}

std::unique_ptr<ToolMemo> OpenMemo(const TableLocation& location, vx::DbfTable& table, bool wanted) {
  if (!wanted || !table.HasMemo() || !vx::dbf::KeepsMemoInDbt(table.Version())) return nullptr;
  const std::filesystem::path memoFile = MemoFileBeside(location.hostFile);
  if (const std::string kind = SpecialFileKind(memoFile); !kind.empty()) {
    Warn(location.hostFile.string(), "its memo file " + memoFile.string() + " is " + kind +
                                         ", not a plain file; memo fields are shown as ---MEMO---");
    return nullptr;
  }
  auto memo = vx::Create<ToolMemo>(location.dosName, table.Version());
  if (memo->MemoState() == vx::msMissing) return nullptr;
  memo->Open();
  memo->SetReadAhead(true);
  return memo;
}

void MemoText(ToolMemo& memo, std::string_view stored, std::string& text) {
  text.clear();
  uint32_t block = 0;
  if (!MemoBlockNumber(stored, block)) {
    memo.Error(vx::erBadMemoBlock, vx::elMemoPointer);
  } else if (block > 0) {
    memo.ReadMemoText(block, text);
  }
}

std::vector<int> Columns(const TableLocation& location, vx::DbfTable& table, const DumpOptions& options) {
  std::vector<int> columns;
  if (options.fields.empty()) {
    for (int n = 1; n <= table.FieldCount(); ++n) {
      if (!IsHiddenField(table.Version(), *table.Field(n))) columns.push_back(n);
    }
    return columns;
  }
  for (const std::string& name : options.fields) {
    std::string stored, why;
    const vx::FieldDescriptor* field =
        location.codePage->FromUtf8(name, stored, why) ? FieldNamed(table, stored) : nullptr;
    if (!field) Fail(location.hostFile.string(), "the table has no field " + name + " (--fields)");
    columns.push_back(field->number);
  }
  return columns;
}

void HeaderRow(CsvOutput& out, vx::DbfTable& table, const DumpOptions& options, const std::vector<int>& columns) {
  const bool named = options.format == RowFormat::kJson || options.format == RowFormat::kNdjson;
  if (!options.header && !named) return;  // JSON needs the names for its objects
  if (options.deleted) out.Field("deleted");
  for (int n : columns) out.TextField(table.Field(n)->name);
  out.EndRow();
}

void RecordRow(CsvOutput& out, vx::DbfTable& table, ToolMemo* memo, const DumpOptions& options,
               const std::vector<int>& columns, FoxRecordReader* fox) {
  if (options.deleted) out.Field(table.Deleted() ? "*" : "");
  std::string scratch;
  for (int n : columns) {
    const vx::FieldDescriptor& field = *table.Field(n);
    if (fox) {
      out.TextField(fox->Cell(field, options, scratch));
    } else if (memo && field.type == 'M') {
      memo->SetContext(table.RecNo(), field.name);
      const std::string_view stored(reinterpret_cast<const char*>(table.RecordBuffer()) + field.offset, field.length);
      MemoText(*memo, stored, scratch);
      out.TextField(scratch);
    } else if (options.raw) {
      out.TextField(table.GetRawN(n));
    } else {
      out.TextField(CellText(field, table.RecordBuffer(), options.dateStyle, scratch));
    }
  }
  out.EndRow();
}

bool ReportShortTable(const TableLocation& location, vx::DbfTable& table) {
  const uint32_t announced = vx::dbf::Get32(table.Header() + 4);
  if (table.RecCount() >= announced) return false;
  Warn(location.hostFile.string(), "the file is shorter than its header says: it holds " +
                                       std::to_string(table.RecCount()) + " whole records of the " +
                                       std::to_string(announced) + " announced, and only those were read");
  return true;
}

int DumpStatus(bool damaged, const DumpOptions& options) {
  return damaged && !options.lenient ? kFailure : kSuccess;
}

int DumpCommand(const TableLocation& location, const DumpOptions& options) {
  ApplyDateStyle(options.dateStyle);
  if (!options.index.empty()) return IndexedDumpCommand(location, options);
  auto table = vx::Create<DumpTable>(location.dosName, location.hostFile.string(), options.lenient);
  table->Open();
  std::unique_ptr<ToolMemo> memo = OpenMemo(location, *table, options.memo);
  const bool memoMissing = options.memo && table->HasMemo() && vx::dbf::KeepsMemoInDbt(table->Version()) && !memo;
  std::unique_ptr<FoxRecordReader> fox = OpenFoxReader(location, *table, options.memo);

  const std::vector<int> columns = Columns(location, *table, options);
  CsvOutput out(*location.codePage, options.format);
  HeaderRow(out, *table, options, columns);
  table->SetReadAhead(true);
  for (table->Go(vx::goTop); !table->Eof(); table->Go(vx::goNext)) {
    if (table->Deleted() && !options.deleted) continue;
    RecordRow(out, *table, memo.get(), options, columns, fox.get());
  }
  out.Finish();  // what did not reach the output is named, with its reason, by EndOfReading
  const bool memoTrouble = memoMissing || (memo && memo->ErrorCount() > 0) || (fox && fox->Damaged());
  return EndOfReading(DumpStatus(ReportShortTable(location, *table) || memoTrouble || table->Damaged(), options));
}

}  // namespace vxdbf
