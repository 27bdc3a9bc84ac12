#include <cstdio>
#include <string>

#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/output_file.h"
#include "tools/vxdbf/record_number.h"
#include "tools/vxdbf/table_kind.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

// Only the deletion mark changes; the record keeps its place and its values, as a pack would not.
int MarkCommand(const TableLocation& location, const std::string& recordNumber, bool deleted) {
  const std::string subject = location.hostFile.string();
  auto table = vx::Create<ToolTable>(location.dosName, subject);
  if (const std::string why = WhyNotWritable(table->Version()); !why.empty()) Fail(subject, why);
  table->Open();
  table->Go(RecordNumber(*table, recordNumber, subject));
  if (!table->LockRecord())
    Fail(subject, "record " + recordNumber + " is locked by another program; nothing changed");
  if (deleted) {
    table->MarkDeleted();
  } else {
    table->Recall();
  }
  table->UnlockRecord();
  table->Close();
  return EndOfChange();
}

}  // namespace vxdbf
