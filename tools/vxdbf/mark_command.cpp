#include <cstdio>
#include <string>

#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/table_kind.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

namespace {

// A record number as typed: digits only, and a record the table has.
uint32_t RecordNumber(ToolTable& table, const std::string& typed, const std::string& subject) {
  uint64_t number = 0;
  bool digits = !typed.empty() && typed.size() <= 10;
  for (char c : typed) {
    digits = digits && c >= '0' && c <= '9';
    if (digits) number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  if (!digits) Fail(subject, "'" + typed + "' is no record number");
  if (number < 1 || number > table.RecCount()) {
    Fail(subject, "there is no record " + typed + " (the table has " + std::to_string(table.RecCount()) + ")");
  }
  return static_cast<uint32_t>(number);
}

}  // namespace

// Only the deletion mark changes; the record keeps its place and its values, as a pack would not.
int MarkCommand(const TableLocation& location, const std::string& recordNumber, bool deleted) {
  const std::string subject = location.hostFile.string();
  auto table = vx::Create<ToolTable>(location.dosName, subject);
  if (const std::string why = WhyNotWritable(table->Version()); !why.empty()) Fail(subject, why);
  table->Open();
  table->Go(RecordNumber(*table, recordNumber, subject));
  if (!table->LockRecord()) Fail(subject, "record " + recordNumber + " is locked by another program; nothing changed");
  if (deleted) {
    table->MarkDeleted();
  } else {
    table->Recall();
  }
  table->UnlockRecord();
  table->Close();
  return kSuccess;
}

}  // namespace vxdbf
