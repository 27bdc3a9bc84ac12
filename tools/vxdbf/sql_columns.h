#pragma once
// A table as the columns of a SQL table, and its records as their values: what the SQL dump and
// the SQLite export share. Columns are typed by their field (numbers as INTEGER, REAL or NUMERIC
// with the field's scale, dates as DATE, logicals as BOOLEAN, memos as TEXT, pictures and other
// binary values as BLOB), and a field that holds no value gives NULL.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/dbf_table.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/dump_rows.h"
#include "tools/vxdbf/fox_record_reader.h"

namespace vxdbf {

enum class SqlDialect { kPostgresql, kSqlite };

// What a column holds, and so how each dialect writes its values.
enum class SqlKind : uint8_t {
  kText,
  kInteger,
  kReal,
  kNumeric,
  kDate,
  kTimestamp,
  kBoolean,
  kBlob
};

struct SqlColumn {
  int field = 0;     // the field's number
  std::string name;  // UTF-8, lower case, unique among the columns
  SqlKind kind = SqlKind::kText;
  uint16_t length = 0;  // of a character field (VARCHAR); 0: any length (TEXT)
  uint8_t decimals = 0;
  bool wide = false;  // an integer that may need more than 32 bits
};

// The columns of the fields numbered, named by shownNames (the dump's names, in the code page).
std::vector<SqlColumn> SqlColumnsOf(const TableLocation& location, vx::DbfTable& table,
                                    const std::vector<int>& fields,
                                    const std::vector<std::string>& shownNames);
// The SQL table's name: the table file's name without its extension, in lower case.
std::string SqlTableName(const TableLocation& location);
// name between double quotes, a quote inside doubled.
std::string QuotedName(std::string_view name);
// "CREATE TABLE ... (...)" without the semicolon.
std::string CreateTableStatement(const std::string& table, const std::vector<SqlColumn>& columns,
                                 SqlDialect dialect);

// The values of the current record, one column at a time. Text comes in UTF-8, blobs as their
// bytes; values that are no values of their field are counted by checks, as a dump counts them,
// and become NULL.
class SqlRecordReader {
 public:
  SqlRecordReader(const TableLocation& location, vx::DbfTable& table, DumpChecks& checks);
  ~SqlRecordReader();
  SqlRecordReader(const SqlRecordReader&) = delete;
  SqlRecordReader& operator=(const SqlRecordReader&) = delete;

  // Into value the column's value in the current record; false for NULL. A logical is "T" or
  // "F", a date "YYYY-MM-DD", a time stamp "YYYY-MM-DDTHH:MM:SS", a number its decimal text.
  bool Value(const SqlColumn& column, std::string& value);
  // Value for a cell already read from the record's bytes (its own fault already noted).
  bool ValueOfCell(const SqlColumn& column, const Cell& cell, std::string& value);
  // Whether a memo file could not be read (named on standard error).
  bool MemoTrouble() const;
  // Whether the table's records are read by the FoxPro reader (its cells are none of CellOf's).
  bool ReadsFoxRecords() const { return fox_ != nullptr; }

 private:
  bool MemoValue(const SqlColumn& column, std::string& value);
  bool BlobValue(const SqlColumn& column, const Cell& cell, std::string& value);

  const TableLocation& location_;
  vx::DbfTable& table_;
  DumpChecks& checks_;
  DumpOptions options_;
  std::unique_ptr<ToolMemo> memo_;
  bool memoMissing_ = false;
  std::unique_ptr<FoxRecordReader> fox_;
  std::string scratch_;
};

}  // namespace vxdbf
