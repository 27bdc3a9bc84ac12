#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/tool_error.h"
#include "veltix/version.h"

namespace vxdbf {

namespace {

constexpr const char* kUsageText =
    "usage: vxdbf info TABLE\n"
    "       vxdbf dump TABLE [--raw] [--memo] [--deleted] [--century]\n"
    "       vxdbf append TABLE NAME=VALUE ...\n"
    "       vxdbf --version\n"
    "\n"
    "Reads and writes dBase tables (.DBF, versions 0x03, 0x83, 0x8B, 0xF5) and their memo files.\n"
    "TABLE is a host path such as data/people.dbf; the .dbf may be left out. The file name must be\n"
    "a DOS 8.3 name (at most 8 characters before .DBF).\n"
    "\n"
    "  info     version, record count, lengths, last update and the fields\n"
    "  dump     the records as CSV (RFC 4180, UTF-8, a header row of field names); deleted\n"
    "           records are left out\n"
    "    --raw      field bytes as stored instead of display text\n"
    "    --memo     memo text instead of ---MEMO---\n"
    "    --deleted  deleted records too, with a first column 'deleted' holding * for them\n"
    "    --century  dates with four-digit years\n"
    "  append   adds a record with the given values (UTF-8, stored in code page 437) and prints\n"
    "           its record number; dates as YYYYMMDD, YYYY-MM-DD or MM/DD/YYYY; a memo field's\n"
    "           value becomes a memo (lines separated by LF); the table's own locks keep other\n"
    "           programs appending at the same time apart\n"
    "\n"
    "Exit status: 0 done, 1 the table could not be read or written (the message says why),\n"
    "2 the command line is wrong.\n";

int UsageError(const std::string& message) {
  std::fprintf(stderr, "vxdbf: %s\n%s", message.c_str(), kUsageText);
  return ExitStatus::kUsage;
}

int Dump(const TableLocation& location, const std::vector<std::string>& options) {
  DumpOptions dump;
  for (const std::string& option : options) {
    if (option == "--raw") {
      dump.raw = true;
    } else if (option == "--memo") {
      dump.memo = true;
    } else if (option == "--deleted") {
      dump.deleted = true;
    } else if (option == "--century") {
      dump.century = true;
    } else {
      return UsageError("unknown option for dump: " + option);
    }
  }
  return DumpCommand(location, dump);
}

}  // namespace

int RunVxdbf(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    std::fputs(kUsageText, stdout);
    return kSuccess;
  }
  if (!args.empty() && args[0] == "--version") {
    std::puts("vxdbf " VELTIX_VERSION);
    return kSuccess;
  }
  if (args.size() < 2) return UsageError(args.empty() ? "no command given" : "no table given");
  const std::string& command = args[0];
  if (command != "info" && command != "dump" && command != "append") {
    return UsageError("unknown command: " + command);
  }
  const std::vector<std::string> rest(args.begin() + 2, args.end());
  if (command == "info" && !rest.empty()) return UsageError("info takes only the table");

  TableLocation location;
  std::string problem;
  if (!LocateTable(args[1], location, problem)) Fail(args[1], problem);
  if (command == "info") return InfoCommand(location);
  if (command == "dump") return Dump(location, rest);
  return AppendCommand(location, rest);
}

}  // namespace vxdbf
