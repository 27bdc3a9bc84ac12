// The vxdbf commands on a fuzzed table and memo file: info, dump (with the input's options), the
// memo of the first memo field in the first two records (as text or raw) and an append of the
// input's NAME=VALUE texts, each run inside this process. A refusal ends a command by an
// exception instead of the end of the process; what must never happen is a crash, a bare
// run-time error or a write outside the files.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/tool_error.h"

namespace vx::fuzz {

namespace {

struct CommandEnded {};

[[noreturn]] void EndCommand() { throw CommandEnded{}; }

// The tool's messages go nowhere; the fuzzer's own reports stay on standard error.
const vxdbf::TableLocation& ToolSetUp() {
  static const vxdbf::TableLocation location = [] {
    vxdbf::SetMessageStream(std::fopen("/dev/null", "w"));
    vxdbf::SetFailureEnd(EndCommand);
    vxdbf::TableLocation found;
    std::string problem;
    if (!vxdbf::LocateTable((Drive().Folder() / "FUZZ.DBF").string(), found, problem)) std::abort();
    return found;
  }();
  return location;
}

// Runs a command with its standard output going nowhere for the while.
template <class Command>
void Run(Command command) {
  std::fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  close(null);
  try {
    command();
  } catch (const CommandEnded&) {
  }
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The name of the table's first memo field, for the memo command; empty when it has none.
std::string FirstMemoField(const vxdbf::TableLocation& location) {
  std::string name;
  Run([&] {
    auto table = vx::Create<vxdbf::ToolTable>(location.dosName, "fuzz");
    table->Open();
    for (int n = 1; n <= table->FieldCount() && name.empty(); ++n) {
      if (table->Field(n)->type == 'M') name = location.codePage->ToUtf8(table->Field(n)->name);
    }
  });
  return name;
}

}  // namespace

void RunToolInput(const uint8_t* data, std::size_t size) {
  if (size < 5) return;
  const vxdbf::TableLocation& location = ToolSetUp();
  const uint8_t flags = data[0];
  std::size_t at = 5;
  const std::size_t tableSize = std::min<std::size_t>(Le16(data + 1), size - at);
  Drive().Put("FUZZ.DBF", data + at, tableSize);
  at += tableSize;
  const std::size_t memoSize = std::min<std::size_t>(Le16(data + 3), size - at);
  if (flags & 0x10) {
    std::filesystem::remove(Drive().Folder() / "FUZZ.DBT");
  } else {
    Drive().Put("FUZZ.DBT", data + at, memoSize);
  }
  at += memoSize;
  std::vector<std::string> assignments;
  const std::string rest(reinterpret_cast<const char*>(data + at), size - at);
  for (std::size_t start = 0; start < rest.size();) {
    std::size_t end = rest.find('\n', start);
    if (end == std::string::npos) end = rest.size();
    assignments.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  vxdbf::DumpOptions options;
  options.raw = (flags & 1) != 0;
  options.memo = (flags & 2) != 0;
  options.deleted = (flags & 4) != 0;
  options.dateStyle = vxdbf::DateStyleOf((flags & 0x20) != 0 ? "german" : "", (flags & 8) != 0);
  Run([&] { vxdbf::InfoCommand(location); });
  Run([&] { vxdbf::DumpCommand(location, options); });
  if (const std::string field = FirstMemoField(location); !field.empty()) {
    for (const char* record : {"1", "2"}) Run([&] { vxdbf::MemoCommand(location, record, field, (flags & 0x40) != 0); });
  }
  Run([&] { vxdbf::AppendCommand(location, assignments); });
}

}  // namespace vx::fuzz
