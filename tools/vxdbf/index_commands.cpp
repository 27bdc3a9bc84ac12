/*
 * Carries out the commands that work with an index: dumping records through it, creating it,
 * checking it and rebuilding it. Each opens the table first and then resolves the typed index name
 * through Located. IndexCommand and ReindexCommand both end in CreateIndex and ReportWritten, the
 * latter command after recovering the definition from the old file. Faults in an index are
 * reported and lower the status of a dump or check, while Fail is kept for what leaves a command
 * nothing to work on.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "db/day_number.h"
#include "db/field_conversions.h"
#include "db/index_formats.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/dump_rows.h"
#include "tools/vxdbf/index_entries.h"
#include "tools/vxdbf/index_table.h"
#include "tools/vxdbf/output_file.h"
#include "tools/vxdbf/seek_key.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

namespace {

IndexLocation Located(const std::string& typed, NameMatch match = NameMatch::kAnyCase) {
  IndexLocation location;
  std::string problem;
  if (!LocateIndex(typed, location, problem, match)) Fail(typed, problem);
  return location;
}

// The key arrives as UTF-8 and is sought in the bytes of the table's code page; a character that
// page lacks ends the command.
std::string TypedKey(const std::string& utf8, const CodePage& codePage) {
  std::string bytes, why;
  if (!codePage.FromUtf8(utf8, bytes, why)) Fail(utf8, "the key holds " + why);
  return bytes;
}

std::string ReindexAdvice(const TableLocation& location, const IndexLocation& index) {
  return "the index does not fit the table; rebuild it with: vxdbf reindex " +
         location.hostFile.string() + " " + index.typed;
}

// Names what the index says wrongly about the table; true when it says something wrong.
bool ReportIndexFaults(const TableLocation& location, const IndexLocation& index,
                       const std::vector<std::string>& faults) {
  constexpr std::size_t kShown = 10;
  // A badly damaged index can have very many faults, so ten are shown and the rest counted: 13
  // faults give ten lines and "and 3 faults more".
  for (std::size_t i = 0; i < faults.size() && i < kShown; ++i) Warn(index.typed, faults[i]);
  if (faults.size() > kShown)
    Warn(index.typed, "and " + std::to_string(faults.size() - kShown) + " faults more");
  if (!faults.empty()) Warn(index.typed, ReindexAdvice(location, index));
  return !faults.empty();
}

// Puts the table on the record of the key typed; the status when there is none to show (2 for a
// text that is no key of the index's type).
int SeekTyped(const TableLocation& location, const IndexLocation& where, ToolIndexedTable& table,
              vx::TreeIndex& index, const DumpOptions& options) {
  const SeekKey key = ParseSeekKey(index.Key(), TypedKey(options.seekKey, *location.codePage));
  if (!key.problem.empty()) {
    Warn(where.typed, "the key " + options.seekKey + " cannot be sought: " + key.problem);
    return kUsage;
  }
  // The forms of the key are sought under one take of the index lock, against one state of it.
  const vx::TreeIndex::Batch batch(index);
  bool onlyDeleted = false;
  // The first form that finds a record ends the search and leaves the table on it. A fault met on
  // the way ends the command, since a miss in a faulty index proves nothing.
  for (const std::string& value : key.values) {
    std::string fault;
    const SeekResult result = SeekRecord(table, index, value, options.deleted, fault);
    if (!fault.empty()) Fail(where.typed, fault + "; " + ReindexAdvice(location, where));
    if (result == SeekResult::kFound) return kSuccess;
    // Once set this stays set, so a later form that finds nothing does not lose the hint about
    // deleted records.
    onlyDeleted = onlyDeleted || result == SeekResult::kOnlyDeleted;
  }
  Warn(where.typed, "no record has the key " + options.seekKey +
                        (onlyDeleted ? " (deleted records have it; --deleted shows them)" : ""));
  return kFailure;
}

// What a damaged file still says about itself: the key expression and the unique flag at their
// places in the header page of either format. False when the header names no expression.
bool ReadDefinition(const IndexLocation& index, std::string& expression, bool& unique) {
  std::ifstream in(index.hostFile, std::ios::binary);
  // A file that cannot be opened gives no bytes and is turned away by the size test below.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  const vx::IndexFormat* format = vx::IndexFormatOf(index.hostFile.filename().string());
  if (!format || format->expressionRoom == 0) return false;
  const std::size_t at = format->expressionAt;
  const std::size_t room = format->expressionRoom;
  const std::size_t uniqueAt = format->uniqueAt;
  // Both places must lie inside the file before they are read, as a damaged file may be cut short.
  if (bytes.size() < at + room || bytes.size() <= uniqueAt) return false;
  std::string text(bytes.data() + at, room);
  const std::size_t end = text.find('\0');
  // The expression must end with a zero byte inside its room and hold no control characters;
  // otherwise the bytes are not taken for an expression. Neither result is set before these tests
  // pass.
  if (end == std::string::npos) return false;
  text.resize(end);
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32) return false;
  }
  expression = vx::Trim(text).str();
  unique = bytes[uniqueAt] != 0;
  return !expression.empty();
}

// Counts by walking the entries instead of asking EntryCount. The lambda's comma expression counts
// and then returns true, so no entry stops the walk.
uint32_t CountEntries(vx::TreeIndex& index) {
  uint32_t count = 0;
  index.ForEachEntry([&](const uint8_t*, uint32_t) { return ++count, true; });
  return count;
}

int ReportWritten(ToolIndexedTable& table, vx::TreeIndex& index, const std::string& typed) {
  std::printf("%s: %u entries for %u records on %s%s\n", typed.c_str(),
              static_cast<unsigned>(index.EntryCount()), table.RecCount(),
              index.Expression().c_str(), index.Unique() ? " (unique)" : "");
  return EndOfChange();
}

}  // namespace

int IndexedDumpCommand(const TableLocation& location, const DumpOptions& options) {
  ApplyDateStyle(options.dateStyle);
  std::unique_ptr<ToolIndexedTable> table = OpenIndexedTable(location);
  const IndexLocation where = Located(options.index);
  vx::TreeIndex& index = table->UseIndex(where);
  std::unique_ptr<ToolMemo> memo = OpenMemo(location, *table, options.memo);
  std::unique_ptr<FoxRecordReader> fox = OpenFoxReader(location, *table, options.memo);
  const std::vector<std::string> shownNames = ShownNames(location, *table);
  const std::vector<int> columns = Columns(location, *table, options, shownNames);
  ReportUnusedRecordBytes(location, *table);
  DumpChecks checks(location, *table, shownNames);
  CsvOutput out(*location.codePage, options.format, !options.strings && !options.raw);
  RowWriter rows(*table, memo.get(), options, columns, fox.get());
  bool indexFaults = false;
  if (options.seek) {
    // Seeking comes before the header row, so a key without a record writes no header.
    if (const int status = SeekTyped(location, where, *table, index, options); status != kSuccess)
      return status;
    HeaderRow(out, options, columns, shownNames);
    checks.CheckRecordStart();
    rows.Write(out, checks);
  } else {
    // The walk is complete before the first row is written; its faults are kept and reported after
    // the rows.
    const IndexWalk walk = WalkIndex(*table, index);
    HeaderRow(out, options, columns, shownNames);
    for (const uint32_t recNo : walk.records) {
      table->Go(recNo);
      // An index entry can name a record the table does not have; the dump passes over it and goes
      // on.
      if (table->Eof() || table->RecNo() != recNo) continue;
      // Stands before the test for deletion, so that deleted records are checked even when they
      // are not shown.
      checks.CheckRecordStart();
      if (table->Deleted() && !options.deleted) continue;
      rows.Write(out, checks);
    }
    indexFaults = ReportIndexFaults(location, where, walk.faults);
  }
  out.Finish();  // what did not reach the output is named, with its reason, by EndOfReading
  // Asked only after the rows are written, because reading memos for them is what can raise the
  // error count.
  const bool memoTrouble = MemoFileMissing(*table, options.memo, memo.get()) ||
                           (memo && memo->ErrorCount() > 0) || (fox && fox->Damaged());
  const bool badValues = checks.ReportValues();
  // ReportShortTable comes first in the chain so that it runs whatever else is wrong; a true value
  // before it would skip its report.
  const bool damaged =
      ReportShortTable(location, *table) || memoTrouble || indexFaults || checks.Misplaced();
  return EndOfReading(DumpStatus(damaged, options, badValues));
}

int IndexCommand(const TableLocation& location, const std::string& typed,
                 const std::string& expression, bool unique) {
  std::unique_ptr<ToolIndexedTable> table = OpenIndexedTable(location);
  // The name of an index to be written is matched exactly, unlike in the other commands, which
  // accept any case for one that is there.
  const IndexLocation index = Located(typed, NameMatch::kExact);
  return ReportWritten(*table, table->CreateIndex(index, expression, unique), typed);
}

int CheckCommand(const TableLocation& location, const std::string& typed) {
  std::unique_ptr<ToolIndexedTable> table = OpenIndexedTable(location);
  const IndexLocation where = Located(typed);
  std::string problem;
  // TryOpen hands back the reason instead of an index, so a file that does not open is printed as
  // a finding like any other.
  std::unique_ptr<vx::TreeIndex> index = table->TryOpen(where, problem);
  std::vector<std::string> problems;
  if (index) {
    problems = table->CheckIndex(*index);
  } else {
    problems.push_back(problem);
  }
  for (std::string& line : problems) {
    // The engine names the file by its DOS name; the user knows it by the path typed.
    if (line.starts_with(where.dosName + ": ")) line.erase(0, where.dosName.size() + 2);
    std::printf("%s: %s\n", typed.c_str(), InWords(line).c_str());
  }
  // No problems means index is set, since a failed open has added one; it can be dereferenced
  // here.
  if (problems.empty()) {
    std::printf("%s: sound: %u entries for %u records on %s%s\n", typed.c_str(),
                CountEntries(*index), table->RecCount(), index->Expression().c_str(),
                index->Unique() ? " (unique)" : "");
  }
  return EndOfReading(problems.empty() ? kSuccess : kFailure);
}

int ReindexCommand(const TableLocation& location, const std::string& typed) {
  std::unique_ptr<ToolIndexedTable> table = OpenIndexedTable(location);
  const IndexLocation where = Located(typed);
  std::string expression;
  bool unique = false;
  std::string problem;
  // old lives until the end of this if statement, else branches included, so it is gone before
  // CreateIndex writes the same file. The expression and flag are therefore copied out. Only when
  // the index does not open is its raw header read.
  if (std::unique_ptr<vx::TreeIndex> old = table->TryOpen(where, problem)) {
    expression = old->Expression();
    unique = old->Unique();
  } else if (!ReadDefinition(where, expression, unique)) {
    Fail(typed,
         "the file no longer names its key expression; write a new index with: vxdbf index " +
             location.hostFile.string() + " " + typed + " EXPRESSION");
  }
  return ReportWritten(*table, table->CreateIndex(where, expression, unique), typed);
}

}  // namespace vxdbf
