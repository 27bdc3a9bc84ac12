// dump --format sql: a script that makes the table in a SQL database and fills it, in one
// transaction. PostgreSQL gets its COPY form (rows of tab-separated text, which it loads many
// times faster than single INSERTs); SQLite gets INSERTs, which its shell runs as they come.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/vxdbf/code_page.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/csv_output.h"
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

// Whether the bytes of text are printable ASCII (DEL too) but special: what both dialects copy
// as they are, looked at eight bytes at a time.
bool PlainSqlText(std::string_view text, char special) {
  using namespace csv_bytes;
  const uint64_t specials = static_cast<uint8_t>(special) * kEveryByte;
  const auto plain = [&](uint64_t word) {
    const bool belowBlank = ((word - 0x20 * kEveryByte) & kHighBits) != 0;
    return (word & kHighBits) == 0 && !belowBlank && !HasZeroByte(word ^ specials);
  };
  return EveryWord(text, plain);
}

// Whether codePage writes each printable ASCII byte as itself (EBCDIC and some multi-byte pages
// do not).
bool KeepsAscii(const CodePage& codePage) {
  std::string ascii;
  for (int c = ' '; c <= 0x7F; ++c) ascii.push_back(static_cast<char>(c));
  return codePage.ToUtf8(ascii) == ascii;
}

// A dBase field whose cell the record's bytes give, as the dump reads them.
bool ReadFromRecord(const vx::FieldDescriptor& field, SqlKind kind) {
  return kind != SqlKind::kBlob &&
         std::string_view("CNFDL").find(field.type) != std::string_view::npos;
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

  // How each column is read, settled once for the dump: most cells are copied from the record's
  // bytes into the output without a value of their own.
  void Settle(vx::DbfTable& table, const CodePage& codePage, bool foxTable) {
    asciiAsIs_ = KeepsAscii(codePage);
    rowRoom_ = insert_.size() + 4;
    for (const SqlColumn& column : columns_) {
      const vx::FieldDescriptor* field = table.Field(column.field);
      const bool fromRecord = !foxTable && ReadFromRecord(*field, column.kind);
      const CellReading reading = ReadingOfType(field->type);
      settled_.push_back({field, reading, fromRecord});
      // Its separator and a stored cell quoted or NULL; the others ask for room of their own.
      const std::size_t longest = LongestCellText(reading, field->length) + 2;
      rowRoom_ += 1 + (fromRecord ? std::max<std::size_t>(longest, 4) : 0);
    }
  }

  void Row(vx::DbfTable& table, SqlRecordReader& reader, DumpChecks& checks) {
    const bool copy = dialect_ == SqlDialect::kPostgresql;
    const char* record = reinterpret_cast<const char*>(table.RecordBuffer());
    char* to = out_.Room(rowRoom_);
    if (!copy) to = OutputBuffer::Put(to, insert_);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (i > 0) *to++ = copy ? '\t' : ',';
      const SettledColumn& settled = settled_[i];
      const SqlColumn& column = columns_[i];
      bool present;
      if (settled.fromRecord) {
        const std::string_view stored(record + settled.field->offset, settled.field->length);
        if (settled.reading == CellReading::kDate && IsCalendarDate(stored)) {
          to = PutDate(to, stored);
          continue;
        }
        const Cell cell = ReadCell(settled.reading, stored, DateStyle{}, scratch_);
        checks.Note(column.field, cell.fault);
        if (char* end = StoredValue(to, column.kind, cell)) {
          to = end;
          continue;
        }
        out_.Used(to);
        present = reader.ValueOfCell(column, cell, value_);
      } else {
        out_.Used(to);
        present = reader.Value(column, value_);
      }
      (copy ? CopyValue : LiteralValue)(out_, column.kind, present, value_);
      to = out_.Room(rowRoom_);
    }
    to = copy ? OutputBuffer::Put(to, "\n") : OutputBuffer::Put(to, ");\n");
    out_.Used(to);
    if (out_.size() >= kFlushAt) Flush();
  }

  void End() {
    out_.append(dialect_ == SqlDialect::kPostgresql ? "\\.\nCOMMIT;\n" : "COMMIT;\n");
    Flush();
  }

 private:
  struct SettledColumn {
    const vx::FieldDescriptor* field;
    CellReading reading;
    bool fromRecord;
  };

  // Writes at to the value of a cell read from the record when its text is already the output's
  // (ASCII that asks for no escape, a checked number or date); its end, or null when the cell
  // needs the slow path (conversion, escapes, a number that is no integer).
  char* StoredValue(char* to, SqlKind kind, const Cell& cell) const {
    const bool copy = dialect_ == SqlDialect::kPostgresql;
    const std::string_view text = cell.text;
    if (text.empty() && cell.kind != CellKind::kText)
      return OutputBuffer::Put(to, copy ? "\\N" : "NULL");
    switch (kind) {
      case SqlKind::kBoolean:
        *to++ = text == "T" ? (copy ? 't' : '1') : (copy ? 'f' : '0');
        return to;
      case SqlKind::kInteger:
        if (text.find_first_of(".eE") != std::string_view::npos) return nullptr;
        return OutputBuffer::Put(to, text.substr(text[0] == '+' ? 1 : 0));
      case SqlKind::kReal:
      case SqlKind::kNumeric: return OutputBuffer::Put(to, text);
      case SqlKind::kText:
        if (!asciiAsIs_ || !PlainSqlText(text, copy ? '\\' : '\'')) return nullptr;
        break;
      default: break;
    }
    if (copy) return OutputBuffer::Put(to, text);
    *to++ = '\'';
    to = OutputBuffer::Put(to, text);
    *to++ = '\'';
    return to;
  }

  // The usual date field, eight digits of a day, is written from its digits without a cell.
  static bool IsCalendarDate(std::string_view stored) {
    return stored.size() == 8 && cell_reading::AllDigits(stored) &&
           cell_reading::IsCalendarDay(stored);
  }
  char* PutDate(char* to, std::string_view digits) const {
    if (dialect_ == SqlDialect::kPostgresql) return cell_reading::PutIsoDate(to, digits);
    *to++ = '\'';
    to = cell_reading::PutIsoDate(to, digits);
    *to++ = '\'';
    return to;
  }

  void Flush() {
    std::fwrite(out_.data(), 1, out_.size(), stdout);  // a lost write is named by EndOfReading
    out_.clear();
  }

  SqlDialect dialect_;
  std::string table_;
  std::vector<SqlColumn> columns_;
  std::vector<SettledColumn> settled_;
  bool asciiAsIs_ = false;   // the code page's printable ASCII is its own UTF-8
  std::size_t rowRoom_ = 0;  // the most a row of the stored cells takes
  std::string insert_;
  std::string value_;
  std::string scratch_;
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
  script.Settle(*table, *location.codePage, reader.ReadsFoxRecords());
  table->SetReadAhead(true);
  for (table->Go(vx::goTop); !table->Eof(); table->Go(vx::goNext)) {
    checks.CheckRecordStart();
    if (!table->Deleted()) script.Row(*table, reader, checks);
  }
  script.End();
  const bool badValues = checks.ReportValues();
  const bool damaged = ReportShortTable(location, *table) || reader.MemoTrouble() ||
                       table->Damaged() || checks.Misplaced();
  return EndOfReading(DumpStatus(damaged, options, badValues));
}

}  // namespace vxdbf
