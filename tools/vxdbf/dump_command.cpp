/*
 * Writes a table's records to standard output as rows and warns of what could not be read as it
 * should be. DumpCommand opens the table first, then its memo sources, settles names and columns,
 * sends the header row, and walks the records once. For each record RowWriter builds cells that
 * CsvOutput lays out, while DumpChecks tallies faults by field. Both work from the table's current
 * record, so a row must be written before the table moves on. The warnings about values follow the
 * last row, and damage and bad values together decide the exit status.
 */
#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "db/day_number.h"
#include "db/field_conversions.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/csv_output.h"
#include "tools/vxdbf/dump_rows.h"
#include "tools/vxdbf/field_named.h"
#include "tools/vxdbf/output_file.h"
#include "tools/vxdbf/stored_memo.h"
#include "tools/vxdbf/table_kind.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

// Only a damaged header length or field layout is softened, and only in a lenient dump: it becomes
// a warning and the call returns. Any other error, or these two without lenient, takes the course
// ToolTable gives it.
void DumpTable::Error(uint16_t code, uint16_t where) {
  const bool layout =
      code == vx::erDamagedTable && (where == vx::elHeaderLength || where == vx::elFieldLayout);
  if (!lenient_ || !layout) {
    ToolTable::Error(code, where);
    return;
  }
  Warn(subject_, DescribeEngineError(code, where) +
                     "; only the fields inside the header and the record are read");
  damaged_ = true;
}

// OpenMemo returns null both when no memo file is needed and when one cannot be had. Repeating its
// first conditions here tells the two apart, so a memo path that is no plain file counts as
// missing too.
bool MemoFileMissing(vx::DbfTable& table, bool wanted, const ToolMemo* memo) {
  return wanted && table.HasMemo() && vx::dbf::KeepsMemoInDbt(table.Version()) && !memo;
}

std::unique_ptr<ToolMemo> OpenMemo(const TableLocation& location, vx::DbfTable& table,
                                   bool wanted) {
  if (!wanted || !table.HasMemo() || !vx::dbf::KeepsMemoInDbt(table.Version())) return nullptr;
  const std::filesystem::path& memoFile = location.memoFile;
  // Tested before the memo is opened, so a path that is no plain file is left alone and the dump
  // goes on without memo texts.
  if (const std::string kind = SpecialFileKind(memoFile); !kind.empty()) {
    Warn(location.hostFile.string(), "its memo file " + memoFile.string() + " is " + kind +
                                         ", not a plain file; memo fields are shown as ---MEMO---");
    return nullptr;
  }
  auto memo = vx::Create<ToolMemo>(location.dosName, table.Version());
  // No warning is given here for a missing file; DumpCommand learns of it through MemoFileMissing
  // and counts it as memo trouble.
  if (memo->MemoState() == vx::msMissing) return nullptr;
  memo->Open();
  memo->SetReadAhead(true);
  return memo;
}

// Clearing text first means that block 0, which stands for no memo, gives an empty text instead of
// the one left from the cell before. A pointer that is no block number is reported through the
// memo and reads nothing.
void MemoText(ToolMemo& memo, std::string_view stored, std::string& text) {
  text.clear();
  uint32_t block = 0;
  if (!MemoBlockNumber(stored, block)) {
    memo.Error(vx::erBadMemoBlock, vx::elMemoPointer);
  } else if (block > 0) {
    memo.ReadMemoText(block, text);
  }
}

namespace {

// "3 values are no date": what each fault's line says of its values.
std::string FaultWords(CellFault fault, uint64_t count, const CodePage& codePage) {
  const std::string values = std::to_string(count) + (count == 1 ? " value" : " values");
  const std::string are = count == 1 ? " is" : " are";
  const std::string hold = count == 1 ? " holds" : " hold";
  switch (fault) {
    case CellFault::kNoDate: return values + are + " no date (YYYYMMDD) and shown empty";
    case CellFault::kNoLogical:
      return values + are + " no logical (T, F, Y, N or ?) and shown empty";
    case CellFault::kNoNumber: return values + are + " no number and shown empty";
    case CellFault::kBadText:
      return values + hold + " bytes that are no text in code page " + codePage.Name() +
             " (shown as converted; --encoding names the right one)";
    case CellFault::kControlText: return values + hold + " control characters (shown as they are)";
    case CellFault::kNone: break;
  }
  return values;
}

// The high four bits pick the first digit and the low four the second: 26 gives 0x1A, since 26 >>
// 4 is 1 and 26 & 15 is 10.
std::string Hex2(uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[b >> 4] + kDigits[b & 15];
}

}  // namespace

// One distinct name per field, in field order, so field n is at index n - 1, which Columns,
// HeaderRow and DumpChecks count on. Fields NAME, NAME and NAME_2 are shown as NAME, NAME_3 and
// NAME_2: the second cannot take NAME_2 because a later field owns it. The names stay in the
// table's code page.
std::vector<std::string> ShownNames(const TableLocation& location, vx::DbfTable& table) {
  std::vector<std::string> shown;
  std::set<std::string> stored, taken;
  // All stored names are gathered before the first is given out, because a suffix must also avoid
  // the names of fields still to come.
  for (int n = 1; n <= table.FieldCount(); ++n) stored.insert(table.Field(n)->name);
  std::vector<std::string> renamed;
  for (int n = 1; n <= table.FieldCount(); ++n) {
    const std::string& name = table.Field(n)->name;
    // A suffix never takes another field's own name, so a real NAME_2 keeps its name.
    const auto free = [&](const std::string& candidate) {
      return !taken.contains(candidate) && (candidate == name || !stored.contains(candidate));
    };
    std::string mine = name;
    for (int repeat = 2; !free(mine); ++repeat) mine = name + "_" + std::to_string(repeat);
    taken.insert(mine);
    if (mine != name) {
      renamed.push_back("field " + std::to_string(n) + " " + location.codePage->ToUtf8(name) +
                        " as " + location.codePage->ToUtf8(mine));
    }
    shown.push_back(std::move(mine));
  }
  if (!renamed.empty()) {
    std::string list;
    for (const std::string& one : renamed) list += (list.empty() ? "" : ", ") + one;
    Warn(location.hostFile.string(), "field names repeat; the repeats are shown as " + list +
                                         " (--fields takes the first field of a repeated name)");
  }
  return shown;
}

// Gives field numbers, counted from 1, in the order the options name them; a field named twice
// appears twice. Hidden fields are left out only when no fields are named.
std::vector<int> Columns(const TableLocation& location, vx::DbfTable& table,
                         const DumpOptions& options, const std::vector<std::string>& shownNames) {
  std::vector<int> columns;
  if (options.fields.empty()) {
    for (int n = 1; n <= table.FieldCount(); ++n) {
      if (!IsHiddenField(table.Version(), *table.Field(n))) columns.push_back(n);
    }
    return columns;
  }
  for (const std::string& name : options.fields) {
    std::string stored, why;
    const bool typable = location.codePage->FromUtf8(name, stored, why);
    const vx::FieldDescriptor* field = typable ? FieldNamed(table, stored) : nullptr;
    // Lets a suffixed name from the header be used in --fields. The stored name is tried first,
    // and the two cannot conflict, as ShownNames gives no field a suffixed name that another one
    // stores.
    const auto shown = std::find(shownNames.begin(), shownNames.end(), stored);
    if (field) {
      columns.push_back(field->number);
    } else if (typable && shown != shownNames.end()) {
      columns.push_back(static_cast<int>(shown - shownNames.begin()) + 1);
    } else {
      Fail(location.hostFile.string(), "the table has no field " + name + " (--fields)");
    }
  }
  return columns;
}

// The order here must match RowWriter::Write: the deletion column first, then the columns. For
// JSON this row is not printed but kept as the keys; without it CsvOutput would take the first
// record for the names.
void HeaderRow(CsvOutput& out, const DumpOptions& options, const std::vector<int>& columns,
               const std::vector<std::string>& shownNames) {
  const bool named = options.format == RowFormat::kJson || options.format == RowFormat::kNdjson;
  if (!options.header && !named) return;  // JSON needs the names for its objects
  if (options.deleted) out.Field("deleted");
  // The names are still in the table's code page, so they go through TextField to be converted,
  // unlike the literal above.
  for (int n : columns) out.TextField(shownNames[static_cast<std::size_t>(n - 1)]);
  out.EndRow();
}

DumpChecks::DumpChecks(const TableLocation& location, vx::DbfTable& table,
                       std::vector<std::string> shownNames)
    : location_(location),
      table_(table),
      shownNames_(std::move(shownNames)),
      tallies_(static_cast<std::size_t>(table.FieldCount()) * kFaultKinds) {}

void DumpChecks::NameMisplacedRecords() {
  const uint8_t flag = table_.RecordBuffer()[0];
  misplaced_ = true;
  Warn(location_.hostFile.string(),
       "record " + std::to_string(table_.RecNo()) + " begins with " + Hex2(flag) +
           " where a deletion flag (blank or *) belongs: the records do not start where the header "
           "says (at byte " +
           std::to_string(table_.HeaderLength()) + "), so their values are wrong");
}

// The tallies lie in one flat array, kFaultKinds places to a field: fault f of field 3 is at 2 *
// kFaultKinds + f. ReportValues undoes this with a division and a remainder.
void DumpChecks::Count(int fieldNumber, CellFault fault) {
  Tally& tally = tallies_[static_cast<std::size_t>(fieldNumber - 1) * kFaultKinds +
                          static_cast<std::size_t>(fault)];
  // Only the first fault of its kind in a field stores the record number, so this must run while
  // the table still stands on that record.
  if (tally.count++ == 0) tally.firstRecord = table_.RecNo();
}

// Warns of every tally that is not zero, but returns true only for faults other than control
// characters, so those alone do not make a strict dump fail.
bool DumpChecks::ReportValues() const {
  bool any = false;
  for (std::size_t i = 0; i < tallies_.size(); ++i) {
    if (tallies_[i].count == 0) continue;
    any = any || (i % kFaultKinds != static_cast<std::size_t>(CellFault::kControlText));
    const std::string& name = shownNames_[i / kFaultKinds];
    Warn(location_.hostFile.string(), "field " + location_.codePage->ToUtf8(name) + ": " +
                                          FaultWords(static_cast<CellFault>(i % kFaultKinds),
                                                     tallies_[i].count, *location_.codePage) +
                                          ", the first in record " +
                                          std::to_string(tallies_[i].firstRecord));
  }
  return any;
}

void ReportUnusedRecordBytes(const TableLocation& location, vx::DbfTable& table) {
  std::size_t end = 1;  // the deletion flag
  for (int n = 1; n <= table.FieldCount(); ++n) {
    // The furthest end is taken, not the last field's, so the order of the offsets does not
    // matter. Fields at 1 with length 10 and at 11 with length 8 end at 19; a record length of 25
    // is then reported, one of 19 is not.
    end = std::max<std::size_t>(end, table.Field(n)->offset + std::size_t{table.Field(n)->length});
  }
  if (end >= table.RecordLength()) return;
  Warn(location.hostFile.string(), "its records are " + std::to_string(table.RecordLength()) +
                                       " bytes long and their fields end at byte " +
                                       std::to_string(end) +
                                       "; the bytes behind the fields are not read");
}

RowWriter::RowWriter(vx::DbfTable& table, ToolMemo* memo, const DumpOptions& options,
                     const std::vector<int>& columns, FoxRecordReader* fox)
    : table_(table), memo_(memo), options_(options), fox_(fox) {
  for (int n : columns) {
    const vx::FieldDescriptor* field = table.Field(n);
    Source source = options.raw ? Source::kRaw : Source::kRecord;
    // The Fox reader takes over all columns when there is one. Otherwise an open memo wins over
    // raw for M fields, so a raw dump still shows their memo text.
    if (fox) {
      source = Source::kFox;
    } else if (memo && field->type == 'M') {
      source = Source::kMemo;
    }
    const CellReading reading = ReadingOfType(field->type);
    columns_.push_back({field, source, reading});
    // Stays true only while every column is read straight from the record, since one other source
    // rules out the CsvRow path.
    fromRecord_ = fromRecord_ && source == Source::kRecord;
    // CsvRow reserves this sum once and writes plain cells into it, so it must not fall short. A
    // cell of at most 10 bytes counts 10 * 4 + 3 = 43. Memo texts have no such bound, which is why
    // they stay off that path.
    csvRoom_ += CsvOutput::CsvRoom(LongestCellText(reading, field->length));
  }
}

void RowWriter::Write(CsvOutput& out, DumpChecks& checks) {
  const uint8_t* record = table_.RecordBuffer();
  // The cell is built where it is used: a copied cell costs the dump a stall on every field.
  const auto cellAt = [&](std::size_t i) __attribute__((always_inline)) {
    // Cells share scratch_ for text that had to be built, so each cell must be written before the
    // next one is asked for.
    const Column& column = columns_[i];
    if (column.source != Source::kRecord) return OtherCell(column);
    const std::string_view stored(reinterpret_cast<const char*>(record) + column.field->offset,
                                  column.field->length);
    return ReadCell(column.reading, stored, options_.dateStyle, scratch_);
  };
  const auto note = [&](std::size_t i, CellFault fault) __attribute__((always_inline)) {
    checks.Note(columns_[i].field->number, fault);
  };
  // The fast path writes only the columns themselves, so a deletion column or another format needs
  // the cell-by-cell path below.
  if (fromRecord_ && !options_.deleted && out.Format() == RowFormat::kCsv) {
    out.CsvRow(columns_.size(), csvRoom_, cellAt, note);
    return;
  }
  if (options_.deleted) out.Field(table_.Deleted() ? "*" : "");
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Cell cell = cellAt(i);
    // A cell can bring two faults: one from reading it as its type, one that CsvOutput finds in
    // its text. Both are noted.
    note(i, cell.fault);
    note(i, out.Value(cell));
  }
  out.EndRow();
}

Cell RowWriter::OtherCell(const Column& column) {
  const vx::FieldDescriptor& field = *column.field;
  switch (column.source) {
    case Source::kFox: return fox_->Cell(field, options_, scratch_);
    case Source::kMemo: {
      // Set before the memo is read, so that an error met in MemoText has this record and field as
      // its context.
      memo_->SetContext(table_.RecNo(), field.name);
      const std::string_view stored(
          reinterpret_cast<const char*>(table_.RecordBuffer()) + field.offset, field.length);
      MemoText(*memo_, stored, scratch_);
      return {scratch_, CellKind::kMemo};
    }
    case Source::kRaw: scratch_ = table_.GetRawN(field.number); return {scratch_};
    case Source::kRecord: break;
  }
  return CellOf(field, table_.RecordBuffer(), options_.dateStyle, scratch_);
}

bool ReportShortTable(const TableLocation& location, vx::DbfTable& table) {
  // Bytes 4 to 7 of a DBF header hold the number of records. Only a smaller count in the table is
  // a fault here: 97 of 100 announced returns true, while more than announced passes without a
  // word.
  const uint32_t announced = vx::dbf::Get32(table.Header() + 4);
  if (table.RecCount() >= announced) return false;
  Warn(location.hostFile.string(), "the file is shorter than its header says: it holds " +
                                       std::to_string(table.RecCount()) + " whole records of the " +
                                       std::to_string(announced) +
                                       " announced, and only those were read");
  return true;
}

// The two options act apart: lenient forgives damage but not bad values, and bad values count only
// under strict. A dump that is both lenient and strict still fails on a bad value.
int DumpStatus(bool damaged, const DumpOptions& options, bool badValues) {
  return (damaged && !options.lenient) || (badValues && options.strict) ? kFailure : kSuccess;
}

int DumpCommand(const TableLocation& location, const DumpOptions& options) {
  ApplyDateStyle(options.dateStyle);
  if (!options.index.empty()) return IndexedDumpCommand(location, options);
  auto table = vx::Create<DumpTable>(location.dosName, location.hostFile.string(), options.lenient);
  table->Open();
  std::unique_ptr<ToolMemo> memo = OpenMemo(location, *table, options.memo);
  const bool memoMissing = MemoFileMissing(*table, options.memo, memo.get());
  std::unique_ptr<FoxRecordReader> fox = OpenFoxReader(location, *table, options.memo);

  const std::vector<std::string> shownNames = ShownNames(location, *table);
  const std::vector<int> columns = Columns(location, *table, options, shownNames);
  ReportUnusedRecordBytes(location, *table);
  DumpChecks checks(location, *table, shownNames);
  CsvOutput out(*location.codePage, options.format, !options.strings && !options.raw);
  HeaderRow(out, options, columns, shownNames);
  RowWriter rows(*table, memo.get(), options, columns, fox.get());
  table->SetReadAhead(true);
  for (table->Go(vx::goTop); !table->Eof(); table->Go(vx::goNext)) {
    // Comes before the test for deleted records, so skipped records have their first byte checked
    // as well.
    checks.CheckRecordStart();
    if (table->Deleted() && !options.deleted) continue;
    rows.Write(out, checks);
  }
  out.Finish();  // what did not reach the output is named, with its reason, by EndOfReading
  const bool memoTrouble =
      memoMissing || (memo && memo->ErrorCount() > 0) || (fox && fox->Damaged());
  // Called on its own line so that its warnings appear whatever the damage test below finds.
  const bool badValues = checks.ReportValues();
  // ReportShortTable has to stand first: behind another true condition the || would skip the call,
  // and its warning would be lost.
  const bool damaged =
      ReportShortTable(location, *table) || memoTrouble || table->Damaged() || checks.Misplaced();
  return EndOfReading(DumpStatus(damaged, options, badValues));
}

}  // namespace vxdbf
