// dump --format sql: a script that makes the table in a SQL database and fills it, in one
// transaction. PostgreSQL gets its COPY form (rows of tab-separated text, which it loads many
// times faster than single INSERTs); SQLite gets INSERTs, which its shell runs as they come.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/dump_rows.h"
#include "tools/vxdbf/output_buffer.h"
#include "tools/vxdbf/output_file.h"
#include "tools/vxdbf/sql_columns.h"

namespace vxdbf {

namespace {

constexpr std::size_t kFlushAt = 1 << 20;

// Bytes as \\x and hexadecimal digits (PostgreSQL's BYTEA) or X'...' (SQLite's blob literal).
void AppendHex(OutputBuffer& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
}

// A value of COPY's text form: NULL as \N, backslash, tab, LF and CR escaped.
void CopyValue(OutputBuffer& out, SqlKind kind, bool present, const std::string& value) {
  if (!present) return out.append("\\N");
  switch (kind) {
    case SqlKind::kBoolean: return out.push_back(value == "T" ? 't' : 'f');
    case SqlKind::kBlob: out.append("\\\\x"); return AppendHex(out, value);
    case SqlKind::kText:
      if (value.find_first_of("\\\t\n\r") == std::string::npos) return out.append(value);
      for (const char c : value) {
        switch (c) {
          case '\\': out.append("\\\\"); break;
          case '\t': out.append("\\t"); break;
          case '\n': out.append("\\n"); break;
          case '\r': out.append("\\r"); break;
          default: out.push_back(c);
        }
      }
      return;
    default: return out.append(value);
  }
}

// A value as a SQL literal: text and dates quoted, a quote inside doubled.
void LiteralValue(OutputBuffer& out, SqlKind kind, bool present, const std::string& value) {
  if (!present) return out.append("NULL");
  switch (kind) {
    case SqlKind::kBoolean: return out.push_back(value == "T" ? '1' : '0');
    case SqlKind::kBlob:
      out.append("X'");
      AppendHex(out, value);
      return out.push_back('\'');
    case SqlKind::kInteger:
    case SqlKind::kReal:
    case SqlKind::kNumeric: return out.append(value);
    default:
      out.push_back('\'');
      for (const char c : value) {
        out.push_back(c);
        if (c == '\'') out.push_back(c);
      }
      return out.push_back('\'');
  }
}

class SqlScript {
 public:
  SqlScript(SqlDialect dialect, std::string table, std::vector<SqlColumn> columns)
      : dialect_(dialect), table_(std::move(table)), columns_(std::move(columns)) {}

  void Begin() {
    if (dialect_ == SqlDialect::kPostgresql) {
      out_.append("SET client_encoding = 'UTF8';\nBEGIN;\n");
    } else {
      out_.append("BEGIN TRANSACTION;\n");
    }
    out_.append(CreateTableStatement(table_, columns_, dialect_) + ";\n");
    if (dialect_ == SqlDialect::kPostgresql) {
      std::string names;
      for (const SqlColumn& column : columns_)
        names += (names.empty() ? "" : ", ") + QuotedName(column.name);
      out_.append("COPY " + QuotedName(table_) + " (" + names + ") FROM STDIN;\n");
    }
    insert_ = "INSERT INTO " + QuotedName(table_) + " VALUES (";
  }

  void Row(SqlRecordReader& reader) {
    const bool copy = dialect_ == SqlDialect::kPostgresql;
    if (!copy) out_.append(insert_);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (i > 0) out_.push_back(copy ? '\t' : ',');
      const bool present = reader.Value(columns_[i], value_);
      (copy ? CopyValue : LiteralValue)(out_, columns_[i].kind, present, value_);
    }
    out_.append(copy ? "\n" : ");\n");
    if (out_.size() >= kFlushAt) Flush();
  }

  void End() {
    out_.append(dialect_ == SqlDialect::kPostgresql ? "\\.\nCOMMIT;\n" : "COMMIT;\n");
    Flush();
  }

 private:
  void Flush() {
    std::fwrite(out_.data(), 1, out_.size(), stdout);  // a lost write is named by EndOfReading
    out_.clear();
  }

  SqlDialect dialect_;
  std::string table_;
  std::vector<SqlColumn> columns_;
  std::string insert_;
  std::string value_;
  OutputBuffer out_{kFlushAt + 4096};
};

}  // namespace

int SqlDumpCommand(const TableLocation& location, const DumpOptions& options) {
  auto table = vx::Create<DumpTable>(location.dosName, location.hostFile.string(), options.lenient);
  table->Open();
  const std::vector<std::string> shownNames = ShownNames(location, *table);
  const std::vector<int> fields = Columns(location, *table, options, shownNames);
  ReportUnusedRecordBytes(location, *table);
  DumpChecks checks(location, *table, shownNames);
  SqlRecordReader reader(location, *table, checks);
  const SqlDialect dialect =
      options.dialect == "sqlite" ? SqlDialect::kSqlite : SqlDialect::kPostgresql;
  SqlScript script(dialect, SqlTableName(location),
                   SqlColumnsOf(location, *table, fields, shownNames));
  script.Begin();
  table->SetReadAhead(true);
  for (table->Go(vx::goTop); !table->Eof(); table->Go(vx::goNext)) {
    checks.CheckRecordStart();
    if (!table->Deleted()) script.Row(reader);
  }
  script.End();
  const bool badValues = checks.ReportValues();
  const bool damaged = ReportShortTable(location, *table) || reader.MemoTrouble() ||
                       table->Damaged() || checks.Misplaced();
  return EndOfReading(DumpStatus(damaged, options, badValues));
}

}  // namespace vxdbf
