#pragma once
// Work areas: 40 numbered places for open tables, one of them current, and procedural operations
// on the table of the current area. The tables held here are AreaTables: every error of such a
// table, from any level, goes to one program-wide error hook, and each table can be given its own
// record filter and its own key computation.
//
// The operations that need a table end the program with run-time error 1008 when the current
// area holds none. At the end of the program every area's table is closed, so modified tables get
// their header (date and record count) written.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/host_path.h"
#include "db/day_number.h"
#include "db/indexed_table.h"

namespace vx {

inline constexpr int kAreaCount = 40;

class AreaTable : public IndexedTable {
 public:
  static constexpr std::size_t kMaxAlias = 10;

  // The hooks receive the table they serve, so one procedure can serve several areas.
  // Filter: whether navigation may stop on the record in the buffer.
  using FilterProc = std::function<bool(AreaTable& table)>;
  // Key parsing and key values: true when the hook produced the result itself.
  using ParseKeyProc =
      std::function<bool(AreaTable& table, std::string_view expression, KeyDescriptor& d)>;
  using KeyValueProc =
      std::function<bool(AreaTable& table, std::string& key, const KeyDescriptor& d)>;

  explicit AreaTable(std::string_view name);
  ~AreaTable() override;

  void Error(uint16_t code, uint16_t where) override;
  void ParseKey(std::string_view expression, KeyDescriptor& d) override;
  std::string KeyValue(const KeyDescriptor& d) override;
  void Progress(const ProgressValues& values) override;
  bool Accept() override;

  const std::string& Alias() const { return alias_; }
  void SetAlias(std::string_view alias);
  // An empty procedure restores the default: accept every record, parse and compute keys as the
  // table does.
  void SetFilterHook(FilterProc hook) {
    filterHook_ = std::move(hook);
    NoteOrderChange();
  }
  void SetParseKeyHook(ParseKeyProc hook) { parseKeyHook_ = std::move(hook); }
  void SetKeyValueHook(KeyValueProc hook) { keyValueHook_ = std::move(hook); }

 private:
  std::string alias_;
  FilterProc filterHook_;
  ParseKeyProc parseKeyHook_;
  KeyValueProc keyValueHook_;
};

using ErrorProc = std::function<void(uint16_t code, uint16_t where)>;
using ProgressProc = std::function<void(const ProgressValues& values)>;

// The error hook receives every error of every area's table; the default ends the program with
// the code as run-time error. An empty procedure restores the default.
void SetErrorHook(ErrorProc hook);
// Receives the progress values of every area's table; the default does nothing.
void SetProgressHook(ProgressProc hook);

// The alias UseTable gives a table name: trailing spaces and everything up to the last ':' or
// '\' removed, upper-cased, at most 10 characters.
std::string AliasOf(std::string_view name);

int CurrentArea();
AreaTable* CurrentTable();
// The table of area n (1..40), null for an empty area or another number.
AreaTable* AreaTableAt(int n);

// Ends the program with run-time error 1008 when the current area holds no table.
void CheckArea();

// Makes area n (1..40; other numbers change nothing) current. When its table has a controlling
// index, the index is brought back to the table's record (or the table goes to the top when it
// stands on none), so ordered moves go on from where the table is.
void SelectArea(int n);
// Closes the table of the current area, then opens name there. False for an empty name or a
// table that could not be built; a table whose file was missing or rejected still takes the area
// (its errors went to the error hook).
bool UseTable(std::string_view name);
// The table at a host path, its memo file beside it (.dbt or .fpt, any case), whatever their
// names: reached under a DOS name (ReachHostFile) and opened as UseTable opens it. False when the
// file does not exist.
bool UseTable(const HostPath& table);
// Opens the index file name (.NDX or .NTX) for the table of the current area: the table keeps it
// current from then on and it becomes the controlling index; the table goes to its first record
// in the new order. An empty name returns the table to record order (its indexes stay attached).
// False when the file could not be used (its error went to the error hook).
bool UseIndex(std::string_view name);
// The index file at a host path, reached under a DOS name and used as UseIndex does.
bool UseIndex(const HostPath& index);
// Writes the index file name on expression over every record of the current area's table (with
// unique, only the first record of each key gets an entry), then uses it as UseIndex does.
bool CreateIndex(std::string_view name, std::string_view expression, bool unique);
// Exclusive use for tables opened from now on: no sharing, every lock granted without locking.
void SetExclusiveMode();
void SetSharedMode();

void GoTop();
void Skip(int32_t n);
bool AreaEof();
uint8_t AreaFieldCount();
// Sets the area error to 220 when the table has no field n, to 0 otherwise.
std::string AreaFieldName(int n);
uint16_t AreaFieldLength(int n);
char AreaFieldType(int n);
std::string AreaGetRaw(int n);
DayNumber AreaGetDate(int n);
// Needs no table.
std::string DateText(DayNumber day);
// The area error, which is then 0 again.
uint16_t TakeAreaError();

// Chains the end-of-program step that closes every area's table; UseTable does it on first use.
void StartWorkAreas();
// Closes and destroys the tables of all areas, as the end of the program does.
void CloseAllAreas();
// Every area empty, area 1 current, area error 0, default hooks.
void ResetWorkAreasForTests();

}  // namespace vx
