#pragma once
// The commands of vxdbf. Each returns the tool's exit status; an engine error on the table
// ends the tool at once through ToolTable's error hook.
#include <string>
#include <vector>

#include "tools/vxdbf/cell_text.h"
#include "tools/vxdbf/csv_output.h"
#include "tools/vxdbf/table_location.h"

namespace vxdbf {

struct DumpOptions {
  bool raw = false;      // field bytes as stored instead of display text
  bool memo = false;     // memo text instead of "---MEMO---"
  bool deleted = false;  // deleted records too, marked in a first column
  DateStyle dateStyle;   // how dates are written
  bool lenient = false;
  bool strict = false;   // status 1 for values that are no values of their fields (still named)
  bool strings = false;  // JSON values all as text, as the fields show them in CSV
  bool header = true;    // the row of field names first (CSV and TSV)
  RowFormat format = RowFormat::kCsv;
  bool sql = false;     // --format sql: a script that makes and fills a SQL table
  std::string dialect;  // its SQL: "postgresql" (the default) or "sqlite"
  std::vector<std::string>
      fields;           // --fields: these fields (UTF-8 names) in this order; empty: all
  std::string index;    // an index file: records in its order
  bool seek = false;    // only the record of seekKey in the index (status 1 when there is none)
  std::string seekKey;  // UTF-8
};

// json: one JSON object instead of the table of text.
int InfoCommand(const TableLocation& table, bool json = false);
// fieldTexts are NAME:TYPE:LENGTH[:DECIMALS] texts; a memo field makes the table 0x83 with a memo
// file.
int CreateCommand(const TableLocation& table, const std::vector<std::string>& fieldTexts,
                  bool markCodePage);
// Marks the record recordNumber (as typed) deleted, or takes the mark away.
int MarkCommand(const TableLocation& table, const std::string& recordNumber, bool deleted);
int DumpCommand(const TableLocation& table, const DumpOptions& options);
// Writes the memo of field (a UTF-8 name) in record recordNumber (as typed) to standard output:
// its text in UTF-8 and a line feed, or with raw its bytes as stored.
int MemoCommand(const TableLocation& table, const std::string& recordNumber,
                const std::string& field, bool raw);
// assignments are NAME=VALUE texts in UTF-8; the record also goes into each index file given.
int AppendCommand(const TableLocation& table, const std::vector<std::string>& assignments,
                  const std::vector<std::string>& indexes = {});
struct ImportOptions {
  std::string format;                // --format: csv, tsv or ndjson; empty: by the file's name
  std::vector<std::string> indexes;  // --index files rebuilt with the table
  bool skipBad = false;              // import the good lines, name the others
  bool create = false;               // make the table first, its fields fitted to the records
};
// Adds the records of input (a file, or standard input for "-" or empty) to the table as one
// change: all of them or, when anything is wrong, none.
int ImportCommand(const TableLocation& table, const std::string& input,
                  const ImportOptions& options);
// Rewrites the table without its deleted records, the memo file without the memos no live
// record uses and each index given anew; with zap, without any record (confirmed: the caller has
// seen --yes).
int PackCommand(const TableLocation& table, const std::vector<std::string>& indexes, bool zap);

// Stores the NAME=VALUE assignments (UTF-8, as append takes them) in record recordNumber (as
// typed), or with where (NAME=VALUE) in every live record whose field holds that value; each
// record under its lock, each index file given kept current.
int UpdateCommand(const TableLocation& table, const std::string& recordNumber,
                  const std::vector<std::string>& assignments, const std::string& where,
                  const std::vector<std::string>& indexes);

// A dump as SQL (options.sql): CREATE TABLE and the records, in options.dialect.
int SqlDumpCommand(const TableLocation& table, const DumpOptions& options);
// Writes the table into the SQLite database file (a new one, or one that gains the table), with
// an index for each index file whose key names columns.
int ExportCommand(const TableLocation& table, const std::string& database,
                  const std::vector<std::string>& indexes, const DumpOptions& options);

// The index commands; index is the index file's path as the user typed it.
// A dump in the order of options.index, or the one record of options.seekKey.
int IndexedDumpCommand(const TableLocation& table, const DumpOptions& options);
int IndexCommand(const TableLocation& table, const std::string& index,
                 const std::string& expression, bool unique);
int CheckCommand(const TableLocation& table, const std::string& index);
int ReindexCommand(const TableLocation& table, const std::string& index);

// Entry of the tool: parses the command line and runs a command.
int RunVxdbf(int argc, char** argv);

}  // namespace vxdbf
