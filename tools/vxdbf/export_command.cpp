// export: the table into a SQLite database, through SQLite's own library, in one transaction. A
// new database is written under a temporary name beside its place and put there only once it is
// whole; an existing one gains the table (or, when anything fails, nothing at all).
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/strings.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/dump_rows.h"
#include "tools/vxdbf/index_table.h"
#include "tools/vxdbf/output_file.h"
#include "tools/vxdbf/sql_columns.h"

namespace vxdbf {

namespace {

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }  // rolls back what is open
};
struct FinishStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinishStatement>;

class SqliteTarget {
 public:
  SqliteTarget(std::string typed, std::filesystem::path file) : typed_(std::move(typed)) {
    file_ = std::move(file);
  }

  void Open() {
    std::error_code error;
    existed_ = std::filesystem::exists(file_, error);
    written_ = existed_ ? file_ : TemporaryBeside(file_);
    // One thread uses the library: its locks would only cost time (refused, harmlessly, once
    // the library is in use).
    sqlite3_config(SQLITE_CONFIG_SINGLETHREAD);
    sqlite3* db = nullptr;
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (existed_ ? 0 : SQLITE_OPEN_CREATE);
    const int status = sqlite3_open_v2(written_.c_str(), &db, flags, nullptr);
    db_.reset(db);
    if (status != SQLITE_OK) Fail(typed_, "cannot be opened as a SQLite database: " + Why());
    // A new file is thrown away on any failure, so it needs no journal; it is synced before it
    // is put in place.
    if (!existed_) {
      Run("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA locking_mode = EXCLUSIVE; "
          "PRAGMA cache_size = -65536");
    }
    Run("BEGIN IMMEDIATE");
  }

  // Runs SQL, ending the tool with SQLite's reason when it fails.
  void Run(const std::string& sql) {
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      Fail(typed_, Why() + (existed_ ? "; the database was left as it was" : ""));
  }

  Statement Prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
      Fail(typed_, Why());
    return Statement(statement);
  }

  void Step(sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE) Fail(typed_, Why() + Unchanged());
    sqlite3_reset(statement);
  }

  // Commits, and puts a new database in its place.
  void Finish() {
    Run("COMMIT");
    if (sqlite3_close(db_.release()) != SQLITE_OK)
      Fail(typed_, "could not be closed" + Unchanged());
    if (existed_) return;
    const int fd = ::open(written_.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    std::error_code error;
    if (!synced) Fail(typed_, "could not be written to the disk: " + std::string(strerror(errno)));
    std::filesystem::rename(written_, file_, error);
    if (error) Fail(typed_, "could not be put in place: " + error.message());
    KeepAfterFailure(written_);
  }

  std::string Why() const { return db_ ? sqlite3_errmsg(db_.get()) : "out of memory"; }

 private:
  std::string Unchanged() const {
    return existed_ ? "; the database was left as it was" : "; no database was made";
  }
  static std::filesystem::path TemporaryBeside(const std::filesystem::path& file) {
    std::string name = file.string() + ".vxdbf-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) Fail(file.string(), "cannot be made: " + std::string(strerror(errno)));
    // mkstemp makes the file for its owner alone; a database is as readable as any file made.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    RemoveOnFailure(name);
    return name;
  }

  std::string typed_;
  std::filesystem::path file_, written_;
  bool existed_ = false;
  Database db_;
};

void BindValue(sqlite3_stmt* statement, int at, const SqlColumn& column, bool present,
               const std::string& value) {
  if (!present) {
    sqlite3_bind_null(statement, at);
    return;
  }
  const auto size = static_cast<int>(value.size());
  switch (column.kind) {
    case SqlKind::kInteger: {
      int64_t number = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      if (error == std::errc() && end == value.data() + value.size()) {
        sqlite3_bind_int64(statement, at, number);
        return;
      }
      break;  // too large for 64 bits: its text, which the column's affinity keeps exact
    }
    case SqlKind::kReal:
      sqlite3_bind_double(statement, at, std::strtod(value.c_str(), nullptr));
      return;
    case SqlKind::kBoolean: sqlite3_bind_int(statement, at, value == "T" ? 1 : 0); return;
    case SqlKind::kBlob:
      sqlite3_bind_blob(statement, at, value.data(), size, SQLITE_STATIC);
      return;
    default: break;
  }
  sqlite3_bind_text(statement, at, value.data(), size, SQLITE_STATIC);
}

// Rows go to SQLite many to one INSERT: it then opens its table once a batch, not once a row.
class RowInserter {
 public:
  RowInserter(SqliteTarget& target, const std::string& table, const std::vector<SqlColumn>& columns)
      : target_(target), columns_(columns) {
    const std::size_t width = std::max<std::size_t>(columns.size(), 1);
    batch_ = std::clamp<std::size_t>(kMostVariables / width, 1, kBatchRows);
    many_ = target.Prepare(InsertOf(table, batch_));
    one_ = target.Prepare(InsertOf(table, 1));
    values_.resize(batch_ * columns.size());
    present_.resize(values_.size());
  }
  ~RowInserter() = default;
  RowInserter(const RowInserter&) = delete;
  RowInserter& operator=(const RowInserter&) = delete;

  // Reads the record's values into the batch.
  void Add(SqlRecordReader& reader) {
    const std::size_t first = row_ * columns_.size();
    for (std::size_t i = 0; i < columns_.size(); ++i)
      present_[first + i] = reader.Value(columns_[i], values_[first + i]);
    if (++row_ < batch_) return;
    Insert(many_.get(), 0, batch_);
    row_ = 0;
  }
  // Inserts the rows of a batch left short, and finishes the statements.
  void Finish() {
    for (std::size_t r = 0; r < row_; ++r) Insert(one_.get(), r, 1);
    row_ = 0;
    many_.reset();
    one_.reset();
  }

 private:
  static constexpr std::size_t kBatchRows = 64;
  static constexpr std::size_t kMostVariables = 32766;  // SQLite's limit since 3.32

  std::string InsertOf(const std::string& table, std::size_t rows) const {
    std::string row = "(";
    for (std::size_t i = 0; i < columns_.size(); ++i) row += i == 0 ? "?" : ",?";
    row += ")";
    std::string sql = "INSERT INTO " + QuotedName(table) + " VALUES ";
    for (std::size_t r = 0; r < rows; ++r) sql += (r == 0 ? "" : ",") + row;
    return sql;
  }
  void Insert(sqlite3_stmt* statement, std::size_t from, std::size_t rows) {
    int at = 1;
    for (std::size_t r = from; r < from + rows; ++r) {
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        const std::size_t cell = r * columns_.size() + i;
        BindValue(statement, at++, columns_[i], present_[cell], values_[cell]);
      }
    }
    target_.Step(statement);
  }

  SqliteTarget& target_;
  const std::vector<SqlColumn>& columns_;
  std::size_t batch_ = 1;
  std::size_t row_ = 0;
  Statement many_, one_;
  std::vector<std::string> values_;
  std::vector<bool> present_;
};

// The column of each term of an index's key expression (a field, or a function of one, joined
// with +); empty when a term names no column of the export.
std::vector<std::string> IndexColumns(vx::DbfTable& table, const std::string& expression,
                                      const std::vector<SqlColumn>& columns) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= expression.size()) {
    const std::size_t plus = std::min(expression.find('+', start), expression.size());
    std::string term = expression.substr(start, plus - start);
    if (const std::size_t open = term.find('('); open != std::string::npos)
      term = term.substr(open + 1, term.find_first_of(",)", open) - open - 1);
    const vx::FieldDescriptor* field = table.FieldByName(std::string(vx::Trim(term).str()));
    const auto column = std::find_if(columns.begin(), columns.end(), [&](const SqlColumn& c) {
      return field && c.field == field->number;
    });
    if (column == columns.end()) return {};
    names.push_back(column->name);
    start = plus + 1;
  }
  return names;
}

// CREATE INDEX statements for the index files, each named TABLE_INDEX.
std::vector<std::string> IndexStatements(const TableLocation& location,
                                         const std::vector<std::string>& indexes,
                                         const std::string& tableName,
                                         const std::vector<SqlColumn>& columns) {
  std::vector<std::string> statements;
  if (indexes.empty()) return statements;
  std::unique_ptr<ToolIndexedTable> table = OpenIndexedTable(location);
  for (const std::string& typed : indexes) {
    IndexLocation index;
    std::string problem;
    if (!LocateIndex(typed, index, problem)) Fail(typed, problem);
    const std::unique_ptr<vx::TreeIndex> opened = table->TryOpen(index, problem);
    if (!opened) Fail(typed, InWords(problem));
    const std::vector<std::string> names = IndexColumns(*table, opened->Expression(), columns);
    if (names.empty()) {
      Fail(typed, "its key " + opened->Expression() +
                      " names no columns of the export; nothing was exported");
    }
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + QuotedName(name);
    std::string stem = index.hostFile.stem().string();
    for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    statements.push_back("CREATE INDEX " + QuotedName(tableName + "_" + stem) + " ON " +
                         QuotedName(tableName) + " (" + list + ")");
  }
  return statements;
}

// The file the database is to be; ends the tool when it is one the export reads.
std::filesystem::path DatabaseFile(const TableLocation& location, const std::string& typed) {
  std::filesystem::path absolute, file;
  std::string problem;
  if (!AbsolutePath(typed, absolute, problem) ||
      !PlainFileNamed(absolute, "a database file", file, problem, NameMatch::kExact)) {
    Fail(typed, problem);
  }
  std::error_code error;
  for (const std::filesystem::path& own :
       {location.hostFile, location.memoFile, location.foxMemoFile, location.cpgFile}) {
    if (!own.empty() && std::filesystem::equivalent(own, file, error))
      Fail(typed, "is a file of the table; the database would replace it");
  }
  return file;
}

}  // namespace

int ExportCommand(const TableLocation& location, const std::string& database,
                  const std::vector<std::string>& indexes, const DumpOptions& options) {
  const std::filesystem::path file = DatabaseFile(location, database);
  auto table = vx::Create<DumpTable>(location.dosName, location.hostFile.string(), options.lenient);
  table->Open();
  const std::vector<std::string> shownNames = ShownNames(location, *table);
  const std::vector<int> fields = Columns(location, *table, options, shownNames);
  const std::vector<SqlColumn> columns = SqlColumnsOf(location, *table, fields, shownNames);
  const std::string tableName = SqlTableName(location);
  const std::vector<std::string> indexStatements =
      IndexStatements(location, indexes, tableName, columns);
  ReportUnusedRecordBytes(location, *table);
  DumpChecks checks(location, *table, shownNames);
  SqlRecordReader reader(location, *table, checks);

  SqliteTarget target(database, file);
  target.Open();
  target.Run(CreateTableStatement(tableName, columns, SqlDialect::kSqlite));
  RowInserter rows(target, tableName, columns);
  table->SetReadAhead(true);
  for (table->Go(vx::goTop); !table->Eof(); table->Go(vx::goNext)) {
    checks.CheckRecordStart();
    if (!table->Deleted()) rows.Add(reader);
  }
  rows.Finish();  // a database closes only when its statements are finished
  const bool badValues = checks.ReportValues();
  const bool damaged = ReportShortTable(location, *table) || reader.MemoTrouble() ||
                       table->Damaged() || checks.Misplaced();
  const int status = DumpStatus(damaged, options, badValues);
  if (status != kSuccess)
    Fail(database, "no table was exported: the table is damaged (named above)");
  for (const std::string& statement : indexStatements) target.Run(statement);
  target.Finish();
  return EndOfChange();
}

}  // namespace vxdbf
