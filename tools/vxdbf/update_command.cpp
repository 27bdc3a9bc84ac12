// update: new values for fields of records picked by number or by a field's value, each record
// written under its lock, the indexes given kept current by the engine's record write.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/strings.h"
#include "tools/vxdbf/append_table.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/field_named.h"
#include "tools/vxdbf/field_value.h"
#include "tools/vxdbf/output_file.h"
#include "tools/vxdbf/record_number.h"
#include "tools/vxdbf/table_kind.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

namespace {

struct NewValue {
  const vx::FieldDescriptor* field = nullptr;
  FieldValue value;
};

// NAME=VALUE as the field stores it; ends the tool when it cannot be.
NewValue ParsePair(vx::DbfTable& table, const CodePage& codePage, const std::string& text,
                   const std::string& subject, const std::string& what) {
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0)
    Fail(subject, "'" + text + "' is no NAME=VALUE pair" + what);
  const std::string typedName = text.substr(0, equals);
  std::string name, bad;
  NewValue pair;
  if (codePage.FromUtf8(typedName, name, bad)) pair.field = FieldNamed(table, name);
  if (!pair.field) Fail(subject, "the table has no field " + typedName + what);
  const std::string problem = FieldValueProblem(
      table, codePage, *pair.field, std::string_view(text).substr(equals + 1), pair.value);
  if (!problem.empty()) Fail(subject, "the value of " + typedName + " " + problem + what);
  return pair;
}

std::string Trimmed(std::string_view text) { return vx::Trim(text).str(); }

// The records to change: the one numbered, or every live one whose field holds the value.
std::vector<uint32_t> PickRecords(vx::DbfTable& table, const std::string& recordNumber,
                                  const NewValue* where, const std::string& subject) {
  std::vector<uint32_t> picked;
  if (!where) {
    const unsigned long n = std::stoul(recordNumber);
    if (n == 0 || n > table.RecCount()) {
      Fail(subject, "has no record " + recordNumber + " (it holds " +
                        std::to_string(table.RecCount()) + "); nothing changed");
    }
    picked.push_back(static_cast<uint32_t>(n));
    return picked;
  }
  const std::string wanted = Trimmed(where->value.stored);
  for (table.Go(vx::goTop); !table.Eof(); table.Go(vx::goNext)) {
    if (!table.Deleted() && Trimmed(table.GetRawN(where->field->number)) == wanted)
      picked.push_back(table.RecNo());
  }
  return picked;
}

// The memo file for new memo values, with its lock held; null when no value needs one.
std::unique_ptr<ToolMemo> MemoFor(const TableLocation& location, vx::DbfTable& table,
                                  const std::vector<NewValue>& values) {
  for (const NewValue& v : values) {
    if (v.field->type != 'M' || v.value.memoLines.empty()) continue;
    auto memo = vx::Create<ToolMemo>(location.dosName, table.Version());
    if (memo->MemoState() == vx::msMissing)
      Fail(location.hostFile.string(), "its memo file is missing; nothing changed");
    memo->Open();
    memo->BeginChange();
    if (memo->ErrorCount() > 0)
      Fail(location.hostFile.string(), "its memo file cannot be written; nothing changed");
    return memo;
  }
  return nullptr;
}

// Writes the memo values of the current record (in place of its old memos where they fit).
void WriteMemoValues(vx::DbfTable& table, ToolMemo* memo, std::vector<NewValue>& values,
                     const std::string& subject) {
  for (NewValue& v : values) {
    if (v.field->type != 'M') continue;
    if (v.value.memoLines.empty()) {
      v.value.stored.clear();
      continue;
    }
    uint32_t old = 0;
    const std::string stored = Trimmed(table.GetRawN(v.field->number));
    if (!stored.empty() && stored.find_first_not_of("0123456789") == std::string::npos &&
        stored.size() < 10) {
      old = static_cast<uint32_t>(std::stoul(stored));
    }
    memo->ClearLines();
    for (const MemoLine& line : v.value.memoLines) memo->Lines()->AddString(line.tag, line.text);
    const uint32_t block = memo->WriteMemo(old);
    if (memo->ErrorCount() > 0) {
      memo->GiveBack();
      Fail(subject, "the memo of " + v.field->name + " in record " + std::to_string(table.RecNo()) +
                        " was not written; that record is unchanged");
    }
    v.value.stored = std::to_string(block);
  }
}

// A record write changes its entries in the indexes after the record: an index found damaged on
// the way would leave the record changed and the index half so. Each is checked first.
void RefuseFaultyIndexes(AppendTable& table, const std::string& subject) {
  for (int slot = 1; slot <= vx::IndexedTable::kMaxIndexes; ++slot) {
    auto* index = dynamic_cast<vx::TreeIndex*>(table.Index(slot));
    if (!index) continue;
    const std::vector<std::string> problems = table.CheckIndex(*index);
    if (!problems.empty()) {
      Fail(HostName(index->FileName()), InWords(problems.front()) +
                                            "; nothing changed (rebuild it with: vxdbf reindex " +
                                            subject + " " + HostName(index->FileName()) + ")");
    }
  }
}

}  // namespace

int UpdateCommand(const TableLocation& location, const std::string& recordNumber,
                  const std::vector<std::string>& assignments, const std::string& where,
                  const std::vector<std::string>& indexes) {
  const std::string subject = location.hostFile.string();
  auto table = vx::Create<AppendTable>(location.dosName, subject);
  if (const std::string why = WhyNotWritable(table->Version()); !why.empty()) Fail(subject, why);
  table->Open();
  std::vector<NewValue> values;
  for (const std::string& text : assignments)
    values.push_back(ParsePair(*table, *location.codePage, text, subject, "; nothing changed"));
  NewValue condition;
  if (!where.empty())
    condition =
        ParsePair(*table, *location.codePage, where, subject, " (--where); nothing changed");
  for (const std::string& index : indexes) table->KeepIndex(index);
  RefuseFaultyIndexes(*table, subject);
  const std::vector<uint32_t> picked =
      PickRecords(*table, recordNumber, where.empty() ? nullptr : &condition, subject);
  std::unique_ptr<ToolMemo> memo = MemoFor(location, *table, values);
  std::size_t changed = 0;
  for (const uint32_t n : picked) {
    table->Go(n);
    if (!table->LockRecord()) {
      Fail(subject, "record " + std::to_string(n) + " is locked by another program; " +
                        std::to_string(changed) + " records were updated before it");
    }
    table->Go(n);  // read again under the lock: another program may have just written it
    WriteMemoValues(*table, memo.get(), values, subject);
    for (const NewValue& v : values) table->PutTextN(v.field->number, v.value.stored);
    table->WriteRecord(n);
    table->UnlockRecord();
    ++changed;
  }
  if (memo) memo->EndChange();
  table->Close();
  std::printf("%zu %s updated\n", changed, changed == 1 ? "record" : "records");
  return EndOfChange();
}

}  // namespace vxdbf
