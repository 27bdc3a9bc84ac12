#pragma once
// The three commands of vxdbf. Each returns the tool's exit status; an engine error on the table
// ends the tool at once through ToolTable's error hook.
#include <string>
#include <vector>

#include "tools/vxdbf/table_location.h"

namespace vxdbf {

struct DumpOptions {
  bool raw = false;      // field bytes as stored instead of display text
  bool memo = false;     // memo text instead of "---MEMO---"
  bool deleted = false;  // deleted records too, marked in a first column
  bool century = false;  // dates with four-digit years
};

int InfoCommand(const TableLocation& table);
int DumpCommand(const TableLocation& table, const DumpOptions& options);
// assignments are NAME=VALUE texts in UTF-8.
int AppendCommand(const TableLocation& table, const std::vector<std::string>& assignments);

// Entry of the tool: parses the command line and runs a command.
int RunVxdbf(int argc, char** argv);

}  // namespace vxdbf
