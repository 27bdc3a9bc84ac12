/*
 * Keeps one program-wide state, reached through Areas(), that owns the open tables and the shared
 * hooks. UseTable fills the current slot, UseIndex and CreateIndex attach an index to the table
 * there, and the small Area functions pass their work to that table through Checked(), which first
 * makes sure there is one. In the other direction, a table's virtual calls for errors, progress,
 * keys and filtering come back through AreaTable and go on to a hook or to the default.
 * StartWorkAreas must run before the first table opens, so that the exit step is in place to close
 * it.
 */
#include "db/work_areas.h"

#include <array>
#include <memory>

#include "db/dbf_format.h"
#include "db/engine_exit.h"
#include "db/field_conversions.h"
#include "db/tree_index.h"
#include "platform/rt/program_end.h"
#include "platform/rt/test_reset.h"

namespace vx {

namespace {

// An area's number is its index in tables. Each entry owns its table, so resetting an entry also
// closes the table, through ~AreaTable.
struct AreaState {
  std::array<std::unique_ptr<AreaTable>, kAreaCount + 1> tables;  // 0 unused
  int current = 1;
  uint16_t areaError = 0;
  ErrorProc errorHook;
  ProgressProc progressHook;
  bool exitStepChained = false;
};

// Never destroyed: the end-of-program step closes the tables after static objects may be gone.
AreaState& Areas() {
  static AreaState* state = new AreaState;
  return *state;
}

void CallErrorHook(uint16_t code, uint16_t where) {
  const AreaState& areas = Areas();
  if (areas.errorHook) {
    areas.errorHook(code, where);
  } else {
    ReportEngineError(code, where);
  }
}

bool ValidArea(int n) { return n >= 1 && n <= kAreaCount; }

// Ordered moves start from the index position, which a move by record number leaves behind.
void BringIndexToRecord(AreaTable& table) {
  // Record number 0 means the table stands on no record, so there is no entry the index could be
  // moved to.
  if (table.RecNo() == 0) {
    table.Go(goTop);
    return;
  }
  table.IndexOnRecord();
}

AreaTable& Checked() {
  CheckArea();
  return *CurrentTable();
}

}  // namespace

// --- AreaTable -----------------------------------------------------------------------------------

AreaTable::AreaTable(std::string_view name) : IndexedTable(name) {}

// Closed here so that errors while closing still reach the error hook.
AreaTable::~AreaTable() { Close(); }

void AreaTable::Error(uint16_t code, uint16_t where) { CallErrorHook(code, where); }

// When the hook returns false, the table's own parser gets the same d, with whatever the hook
// already wrote into it.
void AreaTable::ParseKey(std::string_view expression, KeyDescriptor& d) {
  if (parseKeyHook_ && parseKeyHook_(*this, expression, d)) return;
  IndexedTable::ParseKey(expression, d);
}

std::string AreaTable::KeyValue(const KeyDescriptor& d) {
  std::string key;
  if (keyValueHook_ && keyValueHook_(*this, key, d)) {
    // Only a hook's key is cut here, to kMaxKeyText. What a hook wrote before returning false is
    // dropped, since the default starts a key of its own.
    if (key.size() > kMaxKeyText) key.resize(kMaxKeyText);
    return key;
  }
  return IndexedTable::KeyValue(d);
}

void AreaTable::Progress(const ProgressValues& values) {
  if (Areas().progressHook) Areas().progressHook(values);
}

// Both tests must pass. The filter runs first, and when it rejects the record,
// IndexedTable::Accept is not called.
bool AreaTable::Accept() { return (!filterHook_ || filterHook_(*this)) && IndexedTable::Accept(); }

void AreaTable::SetAlias(std::string_view alias) {
  alias_ = std::string(alias.substr(0, kMaxAlias));
}

// --- Hooks and state -----------------------------------------------------------------------------

void SetErrorHook(ErrorProc hook) { Areas().errorHook = std::move(hook); }
void SetProgressHook(ProgressProc hook) { Areas().progressHook = std::move(hook); }

// The blanks go first and the cut to length comes last, so a long path costs the alias nothing:
// "c:\data\customers24  " becomes "C:\DATA\CUSTOMERS24", then "CUSTOMERS24", then "CUSTOMERS2".
// find_last_of looks for either character, so "b:stock" gives "STOCK".
std::string AliasOf(std::string_view name) {
  std::string alias = UpperStr(TrimRight(name));
  const std::size_t separator = alias.find_last_of(":\\");
  if (separator != std::string::npos) alias.erase(0, separator + 1);
  return alias.substr(0, AreaTable::kMaxAlias);
}

int CurrentArea() { return Areas().current; }

AreaTable* CurrentTable() {
  return Areas().tables[static_cast<std::size_t>(Areas().current)].get();
}

AreaTable* AreaTableAt(int n) {
  return ValidArea(n) ? Areas().tables[static_cast<std::size_t>(n)].get() : nullptr;
}

void CheckArea() {
  if (!CurrentTable()) rt::RunError(erNoTableInArea);
}

// --- Procedural operations -----------------------------------------------------------------------

void SelectArea(int n) {
  if (!ValidArea(n)) return;
  Areas().current = n;
  AreaTable* table = CurrentTable();
  if (table && table->MasterIndex()) BringIndexToRecord(*table);
}

bool UseTable(std::string_view name) {
  StartWorkAreas();
  std::unique_ptr<AreaTable>& entry = Areas().tables[static_cast<std::size_t>(Areas().current)];
  // The old table closes before the new one is built, so the same file can be opened again here.
  // It also means that an empty name, or a failed Create, leaves the area empty.
  entry.reset();
  if (name.empty()) return false;
  std::unique_ptr<AreaTable> table = Create<AreaTable>(name);
  if (!table) return false;
  // The result of opening is judged through the error hook, not here. A hook called during Open
  // still finds the area empty, because the table moves into it last.
  table->Open();
  table->SetAlias(AliasOf(name));
  entry = std::move(table);
  return true;
}

namespace {

// The order matters: attaching yields the slot that SetMasterIndex needs, and going to the top
// only afterwards finds the first record of the new order. A null index or slot 0 returns before
// the controlling index or the table's position is changed here.
bool AttachControlling(AreaTable& table, std::unique_ptr<TreeIndex> index) {
  if (!index) return false;
  const int slot = table.AttachIndex(std::move(index));
  if (slot == 0) return false;
  table.SetMasterIndex(slot);
  table.Go(goTop);
  return true;
}

}  // namespace

bool UseIndex(std::string_view name) {
  AreaTable& table = Checked();
  if (name.empty()) return table.SetMasterIndex(0);
  return AttachControlling(table, OpenIndexFile(table, name));
}

bool UseTable(const HostPath& table) {
  const std::optional<std::string> name = ReachHostTable(table);
  return name && UseTable(*name);
}

bool UseIndex(const HostPath& index) {
  const std::optional<std::string> dosPath = ReachHostFile(index, {});
  return dosPath && UseIndex(*dosPath);
}

bool CreateIndex(std::string_view name, std::string_view expression, bool unique) {
  AreaTable& table = Checked();
  return AttachControlling(table, CreateIndexFile(table, name, expression, unique));
}

void SetExclusiveMode() { SetExclusive(true); }
void SetSharedMode() { SetExclusive(false); }

void GoTop() { Checked().Go(goTop); }
void Skip(int32_t n) { Checked().Skip(n); }
bool AreaEof() { return Checked().Eof(); }
uint8_t AreaFieldCount() { return static_cast<uint8_t>(Checked().FieldCount()); }

std::string AreaFieldName(int n) {
  std::string name = Checked().FieldName(n);
  // An empty name is taken as "no such field". Success writes 0 over an earlier error, so
  // TakeAreaError tells only about the latest call.
  Areas().areaError = name.empty() ? erMissingField : 0;
  return name;
}

uint16_t AreaFieldLength(int n) { return Checked().FieldLength(n); }
char AreaFieldType(int n) { return Checked().FieldType(n); }
std::string AreaGetRaw(int n) { return Checked().GetRawN(n); }
DayNumber AreaGetDate(int n) { return Checked().GetDateN(n); }
std::string DateText(DayNumber day) { return DayToText(day); }

uint16_t TakeAreaError() {
  const uint16_t error = Areas().areaError;
  Areas().areaError = 0;
  return error;
}

// --- Start and end -------------------------------------------------------------------------------

void StartWorkAreas() {
  AreaState& areas = Areas();
  // UseTable calls this each time; the flag keeps the exit step from being chained again.
  if (areas.exitStepChained) return;
  areas.exitStepChained = true;
  // Closing the tables writes their headers under their own locks, so it must run before the file
  // module releases whatever is still locked: exit steps run newest first.
  StartFileModule();
  rt::AddExitProc(CloseAllAreas);
}

void CloseAllAreas() {
  // The hooks and the current area number stay as they are, so errors met while closing still
  // reach the program's hook. Running this again finds empty entries and does nothing.
  for (int n = 1; n <= kAreaCount; ++n) Areas().tables[static_cast<std::size_t>(n)].reset();
}

void ResetWorkAreasForTests() {
  // Closing comes before the hooks are cleared: an error while closing then goes to the hook the
  // test set, not to the default, which would end the program.
  CloseAllAreas();
  AreaState& areas = Areas();
  areas.current = 1;
  areas.areaError = 0;
  areas.errorHook = nullptr;
  areas.progressHook = nullptr;
  // The test may have emptied the exit chain; chaining again is harmless, closing twice is too.
  areas.exitStepChained = false;
}

const rt::TestReset kTestReset(rt::kWorkAreaLevel, &ResetWorkAreasForTests);

}  // namespace vx
