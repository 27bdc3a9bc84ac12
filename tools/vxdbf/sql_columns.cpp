/*
 * Maps a table's fields to SQL columns and reads the current record's values to match them.
 * SqlColumnsOf settles each column's kind, size and unique name once; CreateTableStatement turns
 * these into types for a dialect, and SqlRecordReader uses the same kind to decide how a value is
 * converted. Value sends memo fields to MemoValue and reads the others as a cell for ValueOfCell,
 * where false stands for NULL. The reader follows the table's current record, so the caller moves
 * the table and then asks for each column.
 */
#include "tools/vxdbf/sql_columns.h"

#include <algorithm>
#include <set>

#include "db/dbf_format.h"
#include "tools/vxdbf/cell_text.h"

namespace vxdbf {

namespace {

// Integers of up to 18 digits fit 64 bits whatever they are; 9 fit 32.
constexpr uint16_t kWidestInteger = 18;
constexpr uint16_t kWidestNarrowInteger = 9;
// PostgreSQL's NUMERIC takes at most this many digits.
constexpr uint16_t kMostNumericDigits = 1000;

bool IsBinaryType(char type) { return type == 'G' || type == 'P' || type == 'W' || type == 'Q'; }

// Whether the field's bytes in the record only point to a memo. M does in every version, G, P and
// W only where KeepsMemoInDbt is false, and Q never does.
bool KeepsMemo(uint8_t version, char type) {
  return type == 'M' || (type != 'Q' && IsBinaryType(type) && !vx::dbf::KeepsMemoInDbt(version));
}

// A case that sets no kind leaves a text column, and length 0 then makes it TEXT.
SqlColumn ColumnOfField(const vx::FieldDescriptor& field, uint8_t version) {
  SqlColumn column;
  column.field = field.number;
  column.decimals = field.decimals;
  switch (field.type) {
    case 'N':
      // N(18,0) is still an integer, while N(19,0) could exceed 64 bits and becomes NUMERIC.
      column.kind = field.decimals == 0 && field.length <= kWidestInteger ? SqlKind::kInteger
                                                                          : SqlKind::kNumeric;
      column.length = field.length;
      // N(10,0) can hold 9999999999, more than 32 bits take, so it needs BIGINT in PostgreSQL.
      column.wide = field.length > kWidestNarrowInteger;
      break;
    case 'F':
    case 'B': column.kind = SqlKind::kReal; break;
    case 'I': column.kind = SqlKind::kInteger; break;
    case 'Y':
      column.kind = SqlKind::kNumeric;
      // A currency value is a 64-bit integer counting ten-thousandths: at most 19 digits, 4 of
      // them after the point.
      column.length = 19;
      column.decimals = 4;
      break;
    case 'D': column.kind = SqlKind::kDate; break;
    case 'T': column.kind = SqlKind::kTimestamp; break;
    case 'L': column.kind = SqlKind::kBoolean; break;
    case 'M': break;  // TEXT of any length
    default:
      if (IsBinaryType(field.type) && (field.type == 'Q' || KeepsMemo(version, field.type))) {
        column.kind = SqlKind::kBlob;
      } else {
        // Also reached by G, P and W fields that KeepsMemo turns down; they become text of the
        // field's own length.
        column.length = field.length;
      }
  }
  return column;
}

// Changes A to Z only, so the bytes of multi-byte UTF-8 characters stay whole.
std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A sign alone is no integer; "+7" is one, and ValueOfCell drops its plus.
bool IsIntegerText(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string SqlTypeName(const SqlColumn& column, SqlDialect dialect) {
  const bool postgres = dialect == SqlDialect::kPostgresql;
  switch (column.kind) {
    case SqlKind::kText:
      return column.length > 0 ? "VARCHAR(" + std::to_string(column.length) + ")" : "TEXT";
    case SqlKind::kInteger: return postgres && column.wide ? "BIGINT" : "INTEGER";
    case SqlKind::kReal: return postgres ? "DOUBLE PRECISION" : "REAL";
    case SqlKind::kNumeric: {
      // The precision is never below the scale unless the upper limit cuts it, and never 0, which
      // NUMERIC does not accept. N(7,2) gives NUMERIC(7,2), one digit more than the field can
      // store, as its point takes a character.
      const uint16_t digits = std::clamp<uint16_t>(
          std::max<uint16_t>(column.length, column.decimals), 1, kMostNumericDigits);
      return "NUMERIC(" + std::to_string(digits) + "," + std::to_string(column.decimals) + ")";
    }
    case SqlKind::kDate: return "DATE";
    case SqlKind::kTimestamp: return postgres ? "TIMESTAMP" : "DATETIME";
    case SqlKind::kBoolean: return "BOOLEAN";
    case SqlKind::kBlob: return postgres ? "BYTEA" : "BLOB";
  }
  return "TEXT";
}

}  // namespace

// shownNames is indexed by field number, so it must cover the table's fields up to the highest one
// asked for, not just the chosen ones.
std::vector<SqlColumn> SqlColumnsOf(const TableLocation& location, vx::DbfTable& table,
                                    const std::vector<int>& fields,
                                    const std::vector<std::string>& shownNames) {
  std::vector<SqlColumn> columns;
  std::set<std::string> taken;
  for (int n : fields) {
    SqlColumn column = ColumnOfField(*table.Field(n), table.Version());
    // Names that differ only in case in the table are one name to SQL, which folds case.
    const std::string name =
        LowerAscii(location.codePage->ToUtf8(shownNames[static_cast<std::size_t>(n - 1)]));
    column.name = name;
    // Fields shown as Name, NAME and name become name, name_2 and name_3. Each candidate is tested
    // against the names already given, so a suffix that an earlier column took is passed over.
    for (int repeat = 2; taken.contains(column.name); ++repeat)
      column.name = name + "_" + std::to_string(repeat);
    taken.insert(column.name);
    columns.push_back(std::move(column));
  }
  return columns;
}

std::string SqlTableName(const TableLocation& location) {
  return LowerAscii(location.hostFile.stem().string());
}

// The name a"b comes out as "a""b".
std::string QuotedName(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += c;
  }
  return quoted + "\"";
}

std::string CreateTableStatement(const std::string& table, const std::vector<SqlColumn>& columns,
                                 SqlDialect dialect) {
  std::string statement = "CREATE TABLE " + QuotedName(table) + " (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) statement += ", ";
    statement += QuotedName(columns[i].name) + " " + SqlTypeName(columns[i], dialect);
  }
  return statement + ")";
}

// Keeps references to location, table and checks, so all three must outlive the reader. The memo
// is opened before MemoFileMissing is asked, as that takes the opened memo. Where fox_ is set, it
// reads both cells and memos in place of CellOf and memo_.
SqlRecordReader::SqlRecordReader(const TableLocation& location, vx::DbfTable& table,
                                 DumpChecks& checks)
    : location_(location), table_(table), checks_(checks) {
  options_.memo = true;
  memo_ = OpenMemo(location, table, true);
  memoMissing_ = MemoFileMissing(table, true, memo_.get());
  fox_ = OpenFoxReader(location, table, true);
}

SqlRecordReader::~SqlRecordReader() = default;

// Ask after the last record, since reading further memos can still add errors.
bool SqlRecordReader::MemoTrouble() const {
  return memoMissing_ || (memo_ && memo_->ErrorCount() > 0) || (fox_ && fox_->Damaged());
}

// The two readers differ on emptiness: the FoxPro one gives NULL only when StoredMemo returns
// null, the other also when the memo's text is empty. Blob bytes from the FoxPro reader are copied
// untouched, while text gets its line ends changed and is converted to UTF-8.
bool SqlRecordReader::MemoValue(const SqlColumn& column, std::string& value) {
  const vx::FieldDescriptor& field = *table_.Field(column.field);
  value.clear();
  if (fox_) {
    uint32_t type = vx::dbf::kFoxMemoText;
    const std::string* bytes = fox_->StoredMemo(field, &type);
    if (!bytes) return false;
    if (column.kind == SqlKind::kBlob) {
      value = *bytes;
    } else {
      location_.codePage->AppendAsUtf8(value, FoxRecordReader::WithLineFeeds(*bytes, scratch_));
    }
    return true;
  }
  if (!memo_) return false;  // no memo file: named once, before the records
  memo_->SetContext(table_.RecNo(), field.name);
  const std::string_view stored(reinterpret_cast<const char*>(table_.RecordBuffer()) + field.offset,
                                field.length);
  MemoText(*memo_, stored, scratch_);
  if (scratch_.empty()) return false;
  location_.codePage->AppendAsUtf8(value, scratch_);
  return true;
}

// A binary field's cell holds its bytes as hexadecimal digits.
bool SqlRecordReader::BlobValue(const SqlColumn&, const Cell& cell, std::string& value) {
  value.clear();
  // Takes two digits a byte: "4A6F" gives the bytes 4A and 6F. A last digit without a partner is
  // left out.
  for (std::size_t i = 0; i + 1 < cell.text.size(); i += 2) {
    value += static_cast<char>(HexDigit(cell.text[i]) << 4 | HexDigit(cell.text[i + 1]));
  }
  return true;
}

bool SqlRecordReader::Value(const SqlColumn& column, std::string& value) {
  const vx::FieldDescriptor& field = *table_.Field(column.field);
  // Memo fields branch off before a cell is read, because their bytes in the record are a
  // reference and not the value.
  if (KeepsMemo(table_.Version(), field.type)) return MemoValue(column, value);
  const Cell cell = fox_ ? fox_->Cell(field, options_, scratch_)
                         : CellOf(field, table_.RecordBuffer(), options_.dateStyle, scratch_);
  // Noted here because ValueOfCell does not look at the cell's fault; callers that bring their own
  // cell must note it themselves.
  checks_.Note(column.field, cell.fault);
  return ValueOfCell(column, cell, value);
}

bool SqlRecordReader::ValueOfCell(const SqlColumn& column, const Cell& cell, std::string& value) {
  if (cell.null) return false;
  // Stands before the test for empty text, so a blob cell without digits gives an empty blob and
  // not NULL.
  if (column.kind == SqlKind::kBlob) return BlobValue(column, cell, value);
  // A blank number or date is NULL, but an empty character cell stays an empty string.
  if (cell.text.empty() && cell.kind != CellKind::kText) return false;
  switch (column.kind) {
    case SqlKind::kInteger:
      // An N field without decimals can still hold text such as "12.5"; that is counted as a fault
      // and becomes NULL, since the column is an INTEGER.
      if (!IsIntegerText(cell.text)) {
        checks_.Note(column.field, CellFault::kNoNumber);
        return false;
      }
      value.assign(cell.text.substr(cell.text[0] == '+' ? 1 : 0));
      return true;
    case SqlKind::kText:
      // Text the code page does not hold is counted, yet still converted and returned.
      if (!location_.codePage->Holds(cell.text)) checks_.Note(column.field, CellFault::kBadText);
      value.clear();
      location_.codePage->AppendAsUtf8(value, cell.text);
      return true;
    default: value.assign(cell.text); return true;
  }
}

}  // namespace vxdbf
