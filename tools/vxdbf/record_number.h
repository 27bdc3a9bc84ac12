#pragma once
// A record number as a user types it on the command line.
#include <cstdint>
#include <string>

#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

// Whether typed is written as a record number: 1 to 10 digits, nothing else. A text that is not
// is a mistake of the command line, known before any table is opened.
bool IsRecordNumberText(const std::string& typed);

// typed as a record of table: digits only, and a record the table has; ends the tool with a
// message naming subject otherwise.
uint32_t RecordNumber(ToolTable& table, const std::string& typed, const std::string& subject);

}  // namespace vxdbf
