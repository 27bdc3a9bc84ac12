// Every vxdbf command on a fuzzed table, memo file, index file and .cpg file, each run inside this
// process through the tool's own command line. A refusal ends a command by an exception instead
// of the end of the process. Beyond crashes, bare run-time errors and writes outside the files,
// the run stops (abort, with the reason on standard error) when
// - a command that only reads changed a file, or a write that was refused left a file changed,
//   added or taken away;
// - a delete or recall that succeeded changed more than a deletion mark in the records, or an
//   append that succeeded wrote over a live memo;
// - a walk of an index printed more rows than the index file's pages can hold, or a walk that
//   named no damage left out records of the table;
// - an index vxdbf has just written fails vxdbf's own check, or a table it has just created
//   cannot be read.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/tool_write_checks.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/tool_error.h"

namespace vx::fuzz {

namespace {

struct CommandEnded {};

[[noreturn]] void EndCommand() { throw CommandEnded{}; }

[[noreturn]] void Violated(const std::string& what) {
  std::fprintf(stderr, "tool fuzz target: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// The folder of this target's files, emptied for every input. A folder of its own keeps the
// other targets' files (the replay test runs them all in one process) out of the comparisons.
const std::filesystem::path& ToolFolder() {
  static const std::filesystem::path folder = [] {
    // The tool's messages go nowhere; the fuzzer's own reports stay on standard error.
    vxdbf::SetMessageStream(std::fopen("/dev/null", "w"));
    vxdbf::SetFailureEnd(EndCommand);
    return Drive().Folder() / "tool";
  }();
  return folder;
}

std::string HostPath(const char* name) { return (ToolFolder() / name).string(); }

// ---- The input ----------------------------------------------------------------------------

// One command of the input: its letter and the text after it.
struct ScriptLine {
  char command;
  std::string text;
};

struct ToolInput {
  uint8_t dumpFlags = 0;
  uint8_t toolFlags = 0;
  std::string_view table, memo, index;
  std::vector<ScriptLine> script;
  std::string codePageFile;  // the text of the .cpg file; none when empty

  bool Has(uint8_t toolFlag) const { return (toolFlags & toolFlag) != 0; }
};

// Byte 1 of the input.
constexpr uint8_t kNtx = 1, kNoIndexFile = 2, kUnique = 4, kCreateEncoded = 8, kInfoJson = 0x10,
                  kDumpFormatBits = 0x60, kLenient = 0x80;
constexpr int kDumpFormatShift = 5;

// The letters of the commands; a line with any other letter is passed over.
constexpr std::string_view kCommandLetters = "iumwskdraxecIPZUXQ";
// So many commands at most on one input, so that one run stays quick.
constexpr std::size_t kMostCommands = 10;
constexpr std::size_t kHeaderSize = 8;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

std::string_view TakeFile(const uint8_t* data, std::size_t size, std::size_t& at,
                          std::size_t lengthAt) {
  const std::size_t length = std::min<std::size_t>(Le16(data + lengthAt), size - at);
  const std::string_view file(reinterpret_cast<const char*>(data + at), length);
  at += length;
  return file;
}

void AddLine(ToolInput& input, std::string_view line) {
  if (line.empty()) return;
  if (line[0] == 'p') {
    if (input.codePageFile.empty()) input.codePageFile = line.substr(1);
  } else if (kCommandLetters.find(line[0]) != std::string_view::npos &&
             input.script.size() < kMostCommands) {
    input.script.push_back({line[0], std::string(line.substr(1))});
  }
}

ToolInput ParseInput(const uint8_t* data, std::size_t size) {
  ToolInput input;
  input.dumpFlags = data[0];
  input.toolFlags = data[1];
  std::size_t at = kHeaderSize;
  input.table = TakeFile(data, size, at, 2);
  input.memo = TakeFile(data, size, at, 4);
  input.index = TakeFile(data, size, at, 6);
  const std::string_view rest(reinterpret_cast<const char*>(data + at), size - at);
  for (std::size_t start = 0; start < rest.size();) {
    const std::size_t end = std::min(rest.find('\n', start), rest.size());
    AddLine(input, rest.substr(start, end - start));
    start = end + 1;
  }
  return input;
}

// The texts of one line that are separated by tabs (the assignments of an append, the fields of
// a create); none for an empty line.
std::vector<std::string> Tabbed(const std::string& text) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\t', start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

const char* IndexName(const ToolInput& input) { return input.Has(kNtx) ? "FUZZ.NTX" : "FUZZ.NDX"; }
const char* NewIndexName(const ToolInput& input) {
  return input.Has(kNtx) ? "FUZZNEW.NTX" : "FUZZNEW.NDX";
}

void Put(const char* name, std::string_view bytes) {
  std::ofstream out(ToolFolder() / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteFiles(const ToolInput& input) {
  std::error_code ignored;
  std::filesystem::remove_all(ToolFolder(), ignored);
  std::filesystem::create_directories(ToolFolder());
  Put("FUZZ.DBF", input.table);
  // Flag 0x10 leaves the memo file out; 0x80 makes it the FoxPro memo file.
  if (!(input.dumpFlags & 0x10))
    Put((input.dumpFlags & 0x80) ? "FUZZ.FPT" : "FUZZ.DBT", input.memo);
  if (!input.Has(kNoIndexFile)) Put(IndexName(input), input.index);
  if (!input.codePageFile.empty()) Put("FUZZ.cpg", input.codePageFile);
}

// ---- Running a command --------------------------------------------------------------------

// Read with plain system calls: this runs twice for every command.
std::string Contents(const std::filesystem::path& file) {
  std::string bytes;
  const int fd = open(file.c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  char buffer[16384];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  return bytes;
}

FolderImage ImageOfFolder() {
  FolderImage image;
  for (const auto& entry : std::filesystem::directory_iterator(ToolFolder())) {
    image[entry.path().filename().string()] = Contents(entry.path());
  }
  return image;
}

std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

void ExpectSameFolder(const FolderImage& before, const FolderImage& after,
                      const std::vector<std::string>& args, const char* why) {
  if (after == before) return;
  for (const auto& [name, bytes] : before) {
    const auto found = after.find(name);
    if (found == after.end()) Violated(std::string(why) + " removed " + name + ": " + Joined(args));
    if (found->second != bytes)
      Violated(std::string(why) + " changed " + name + ": " + Joined(args));
  }
  Violated(std::string(why) + " left a new file: " + Joined(args));
}

// The drives a command mounts for the folders it reaches are given back after it, as the end of
// the process gives them back for the tool: there are only so many letters.
class MountedDrives {
 public:
  MountedDrives() {
    for (char letter = 'C'; letter <= 'Z'; ++letter) mounted_[letter - 'A'] = Mounted(letter);
  }
  ~MountedDrives() {
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
      if (!mounted_[letter - 'A'] && Mounted(letter)) dos::UnmountDrive(letter);
    }
  }
  MountedDrives(const MountedDrives&) = delete;
  MountedDrives& operator=(const MountedDrives&) = delete;

 private:
  static bool Mounted(char letter) {
    return !dos::HostPath(std::string(1, letter) + ":\\").empty();
  }
  bool mounted_[26] = {};
};

// How a command's rows (its lines of standard output) are counted: not at all, or up to most of
// them, the run stopping as soon as there are more (so an endless or exponential walk is caught
// while it prints, not after), the count given in counted and the text, when wanted, in printed.
struct Rows {
  static constexpr std::size_t kNoLimit = SIZE_MAX;
  std::size_t most = kNoLimit;
  std::size_t* counted = nullptr;
  std::string* printed = nullptr;

  bool Counting() const { return most != kNoLimit || counted != nullptr || printed != nullptr; }
};

// Standard output of a command: nowhere, or through a pipe whose lines a reader counts.
class CommandOutput {
 public:
  CommandOutput(const Rows& rows, const std::vector<std::string>& args)
      : rows_(rows), command_(Joined(args)) {
    std::fflush(stdout);
    saved_ = dup(1);
    if (!rows.Counting()) {
      static const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      return;
    }
    int ends[2];
    if (pipe(ends) != 0) std::abort();
    dup2(ends[1], 1);
    close(ends[1]);
    reader_ = std::thread([this, read = ends[0]] { ReadRows(read); });
  }
  ~CommandOutput() {
    std::fflush(stdout);
    dup2(saved_, 1);  // closes the pipe's last writing end: the reader sees its end
    close(saved_);
    if (reader_.joinable()) reader_.join();
    if (rows_.counted) *rows_.counted = lines_;
  }
  CommandOutput(const CommandOutput&) = delete;
  CommandOutput& operator=(const CommandOutput&) = delete;

 private:
  void ReadRows(int read) {
    char buffer[4096];
    for (ssize_t got; (got = ::read(read, buffer, sizeof buffer)) > 0;) {
      lines_ += static_cast<std::size_t>(std::count(buffer, buffer + got, '\n'));
      if (lines_ > rows_.most) {
        Violated("more than " + std::to_string(rows_.most) +
                 " rows, more than the index file can hold: " + command_);
      }
      if (rows_.printed) rows_.printed->append(buffer, static_cast<std::size_t>(got));
    }
    close(read);
  }

  Rows rows_;
  std::string command_;
  int saved_ = -1;
  std::size_t lines_ = 0;
  std::thread reader_;
};

enum class Effect { kReads, kWrites };

// What a write that succeeded changed that it must not have (the folder before and after it);
// empty when all is well.
using SuccessCheck = std::function<std::string(const FolderImage&, const FolderImage&)>;

// VX_TOOL_FUZZ_TRACE=1 lists every command run, its status and its time on standard error, to see
// what a finding does.
bool Tracing() {
  static const bool tracing = std::getenv("VX_TOOL_FUZZ_TRACE") != nullptr;
  return tracing;
}

// Runs vxdbf with args; its exit status, or -1 when it ended through a failure. A command that
// only reads must leave every file as it was, and so must a write that did not succeed; a write
// that succeeded must pass its check, when it has one.
int Vxdbf(std::vector<std::string> args, Effect effect, const Rows& rows = {},
          const SuccessCheck& check = nullptr) {
  const FolderImage before = ImageOfFolder();
  args.insert(args.begin(), "vxdbf");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int status = -1;
  const auto start = std::chrono::steady_clock::now();
  {
    const MountedDrives drives;
    const CommandOutput output(rows, args);
    try {
      status = vxdbf::RunVxdbf(static_cast<int>(args.size()), argv.data());
    } catch (const CommandEnded&) {}
  }
  if (Tracing()) {
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "%s -> %d (%.1f ms)\n", Joined(args).c_str(), status, took.count());
  }
  if (effect == Effect::kWrites && status == vxdbf::kSuccess) {
    if (!check) return status;
    if (const std::string wrong = check(before, ImageOfFolder()); !wrong.empty()) {
      Violated("a write that succeeded " + wrong + ": " + Joined(args));
    }
    return status;
  }
  ExpectSameFolder(before, ImageOfFolder(), args,
                   effect == Effect::kReads ? "a command that only reads" : "a refused write");
  return status;
}

// ---- The commands -------------------------------------------------------------------------

// The most entries an index file of this size can hold: every page full of the smallest entries
// its format has (a one-byte key: 12 bytes with its pointers in NDX, 11 with its offset in NTX).
std::size_t MostIndexEntries(const char* name, bool ntx) {
  std::error_code error;
  const std::size_t size = std::filesystem::file_size(ToolFolder() / name, error);
  if (error) return 0;
  const std::size_t page = ntx ? 1024 : 512;
  const std::size_t perPage = ntx ? (1024 - 2) / 11 : (512 - 4) / 12;
  return (size + page - 1) / page * perPage;
}

std::vector<std::string> DumpOptions(const ToolInput& input) {
  std::vector<std::string> options;
  const uint8_t flags = input.dumpFlags;
  if (flags & 1) options.push_back("--raw");
  if (flags & 2) options.push_back("--memo");
  if (flags & 4) options.push_back("--deleted");
  if (flags & 8) options.push_back("--century");
  if (flags & 0x20) options.push_back("--date-format=german");
  if (input.Has(kLenient)) options.push_back("--lenient");
  return options;
}

// A command line: the options first, then "--", so that a fuzzed key or value that begins with
// a dash stays what it is.
std::vector<std::string> Line(const char* command, std::vector<std::string> options,
                              const std::vector<std::string>& positional) {
  options.insert(options.begin(), command);
  options.push_back("--");
  options.insert(options.end(), positional.begin(), positional.end());
  return options;
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The name of the table's first memo field as its descriptor holds it, for the memo lines.
std::string FirstMemoField(const std::string& table) {
  std::ifstream in(table, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  for (std::size_t at = 32; at + 32 <= bytes.size() && bytes[at] != '\r'; at += 32) {
    if (bytes[at + 11] == 'M')
      return std::string(bytes.data() + at, strnlen(bytes.data() + at, 11));
  }
  return {};
}

void Info(const ToolInput& input) {
  Vxdbf(Line("info",
             input.Has(kInfoJson) ? std::vector<std::string>{"--json"} : std::vector<std::string>{},
             {HostPath("FUZZ.DBF")}),
        Effect::kReads);
}

void Dump(const ToolInput& input) {
  static const char* const kFormats[] = {"csv", "tsv", "json", "ndjson"};
  const char* format = kFormats[(input.toolFlags & kDumpFormatBits) >> kDumpFormatShift];
  Vxdbf(Line("dump", With({"--format", format}, DumpOptions(input)), {HostPath("FUZZ.DBF")}),
        Effect::kReads);
}

void Memo(const ToolInput& input, const std::string& record) {
  const std::string table = HostPath("FUZZ.DBF");
  const std::string field = FirstMemoField(table);
  if (field.empty()) return;
  const std::vector<std::string> options =
      (input.dumpFlags & 0x40) ? std::vector<std::string>{"--raw"} : std::vector<std::string>{};
  Vxdbf(Line("memo", options, {table, record, field}), Effect::kReads);
}

// ---- What a seek found ------------------------------------------------------------------

std::string TrimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool IsFieldName(const std::string& name) {
  if (name.empty() || name.size() > 10 || !std::isalpha(static_cast<unsigned char>(name[0])))
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A character field of the table: its name as stored and its length.
struct CharacterField {
  std::string name;
  std::size_t length = 0;
};

// The field an index's key is when its expression is one character field of the table alone;
// no name otherwise.
CharacterField CharacterKeyField(const char* index, bool ntx) {
  const std::string header = Contents(ToolFolder() / index);
  const std::size_t at = ntx ? 22 : 24;
  if (header.size() <= at) return {};
  std::string expression = header.substr(at, strnlen(header.data() + at, header.size() - at));
  expression = Upper(TrimmedRight(
      expression.substr(std::min(expression.find_first_not_of(' '), expression.size()))));
  if (!IsFieldName(expression)) return {};
  const std::string table = Contents(ToolFolder() / "FUZZ.DBF");
  for (std::size_t d = 32; d + 32 <= table.size() && table[d] != '\r'; d += 32) {
    const std::string name(table.data() + d, strnlen(table.data() + d, 11));
    if (Upper(name) == expression && table[d + 11] == 'C')
      return {name, static_cast<uint8_t>(table[d + 16])};
  }
  return {};
}

// The text of the string member name in a JSON object row; false when there is none or it holds
// escapes other than \" and \\.
bool JsonText(const std::string& row, const std::string& name, std::string& text) {
  const std::string member = "\"" + name + "\":";
  std::size_t at = row.find(member);
  if (at == std::string::npos) return false;
  at = row.find_first_not_of(' ', at + member.size());
  if (at == std::string::npos || row[at] != '"') return false;
  text.clear();
  for (++at; at < row.size() && row[at] != '"'; ++at) {
    if (row[at] == '\\') {
      if (++at >= row.size() || (row[at] != '"' && row[at] != '\\')) return false;
    }
    text.push_back(row[at]);
  }
  return at < row.size();
}

// A seek that found a record prints one whose key is the key sought: for a key of one character
// field, its value matched as if the key were padded with blanks.
void ExpectSoughtKey(const char* index, bool ntx, const std::string& key,
                     const std::string& printed, const std::vector<std::string>& args) {
  const CharacterField field = CharacterKeyField(index, ntx);
  const bool plain =
      std::all_of(key.begin(), key.end(), [](char c) { return c >= ' ' && c < 0x7F; });
  std::string found;
  if (field.name.empty() || !plain || key.size() > field.length ||
      !JsonText(printed, field.name, found))
    return;
  if (TrimmedRight(found) != TrimmedRight(key)) {
    Violated("a seek for '" + key + "' printed a record whose " + field.name + " is '" + found +
             "': " + Joined(args));
  }
}

void Seek(const ToolInput& input, const char* name, const std::string& key) {
  const std::vector<std::string> args =
      Line("seek", With({"--index", HostPath(name), "--format", "ndjson"}, DumpOptions(input)),
           {HostPath("FUZZ.DBF"), key});
  std::string printed;
  std::size_t rows = 0;
  if (Vxdbf(args, Effect::kReads, Rows{MostIndexEntries(name, input.Has(kNtx)), &rows, &printed}) ==
          vxdbf::kSuccess &&
      rows == 1) {
    ExpectSoughtKey(name, input.Has(kNtx), key, printed, args);
  }
}

int Check(const char* name) {
  return Vxdbf(Line("check", {"--index", HostPath(name)}, {HostPath("FUZZ.DBF")}), Effect::kReads);
}

void Mark(const char* command, const std::string& record) {
  Vxdbf(Line(command, {}, {HostPath("FUZZ.DBF"), record}), Effect::kWrites, {},
        [](const FolderImage& before, const FolderImage& after) {
          return WrongMarkChange(before, after, "FUZZ.DBF");
        });
}

void Append(const std::string& assignments) {
  Vxdbf(Line("append", {}, With({HostPath("FUZZ.DBF")}, Tabbed(assignments))), Effect::kWrites, {},
        [](const FolderImage& before, const FolderImage& after) {
          return OverwrittenMemo(before, after, "FUZZ.DBF", "FUZZ.DBT");
        });
}

// The unique flag in an index file's header.
bool UniqueIndex(const char* name, bool ntx) {
  const std::string bytes = Contents(ToolFolder() / name);
  const std::size_t at = ntx ? 278 : 23;
  return at < bytes.size() && bytes[at] != 0;
}

// dump --index and seek print one line a row as ndjson. The walk shows deleted records too, so
// that every entry it walks is a line; one that ends well (exit 0 without --lenient) has named no
// damage, so an index that is not unique has listed every record of the table once: as many
// rows as the dump of every record has.
void WalkIndex(const ToolInput& input, const char* name, const std::vector<std::string>& options) {
  const std::string table = HostPath("FUZZ.DBF");
  std::size_t walked = 0, dumped = 0;
  const std::vector<std::string> args =
      Line("dump", With({"--index", HostPath(name), "--format", "ndjson", "--deleted"}, options),
           {table});
  if (Vxdbf(args, Effect::kReads, Rows{MostIndexEntries(name, input.Has(kNtx)), &walked}) !=
          vxdbf::kSuccess ||
      std::find(options.begin(), options.end(), "--lenient") != options.end() ||
      UniqueIndex(name, input.Has(kNtx)) ||
      Vxdbf(Line("dump", {"--format", "ndjson", "--deleted"}, {table}), Effect::kReads,
            Rows{Rows::kNoLimit, &dumped}) != vxdbf::kSuccess) {
    return;
  }
  if (walked != dumped) {
    Violated("a walk that ended well gave " + std::to_string(walked) + " rows for " +
             std::to_string(dumped) + " records: " + Joined(args));
  }
}

// Writes an index; one that was written must pass check, and its walk must end well.
void WriteIndex(const ToolInput& input, const std::vector<std::string>& args, const char* name) {
  if (Vxdbf(args, Effect::kWrites) != vxdbf::kSuccess) return;
  if (Check(name) != vxdbf::kSuccess)
    Violated("the index just written fails check: " + Joined(args));
  WalkIndex(input, name, {});
}

void Index(const ToolInput& input, const std::string& expression) {
  const char* made = NewIndexName(input);
  const std::vector<std::string> unique =
      input.Has(kUnique) ? std::vector<std::string>{"--unique"} : std::vector<std::string>{};
  WriteIndex(input, Line("index", unique, {HostPath("FUZZ.DBF"), HostPath(made), expression}),
             made);
}

void Reindex(const ToolInput& input) {
  WriteIndex(input, Line("reindex", {}, {HostPath("FUZZ.DBF"), HostPath(IndexName(input))}),
             IndexName(input));
}

void CreateTable(const ToolInput& input, const std::string& fields) {
  const std::string made = HostPath("NEWTABLE.DBF");
  const std::vector<std::string> args =
      Line("create",
           input.Has(kCreateEncoded) ? std::vector<std::string>{"--encoding=UTF-8"}
                                     : std::vector<std::string>{},
           With({made}, Tabbed(fields)));
  if (Vxdbf(args, Effect::kWrites) == vxdbf::kSuccess &&
      Vxdbf(Line("info", {}, {made}), Effect::kReads) != vxdbf::kSuccess) {
    Violated("the table just created cannot be read: " + Joined(args));
  }
  for (const char* name : {"NEWTABLE.DBF", "NEWTABLE.DBT", "NEWTABLE.cpg"})
    std::filesystem::remove(ToolFolder() / name);
}

// The commands that keep a table rewrite it with its index: what they wrote must pass check.
void KeepIndexSound(const ToolInput& input, const std::vector<std::string>& args) {
  if (input.Has(kNoIndexFile) || Vxdbf(args, Effect::kWrites) != vxdbf::kSuccess) return;
  if (Check(IndexName(input)) != vxdbf::kSuccess)
    Violated("the index a table was rewritten with fails check: " + Joined(args));
}

// import of the line's text as CSV (| separating its lines, so one script line holds them all).
void Import(const ToolInput& input, std::string rows) {
  std::replace(rows.begin(), rows.end(), '|', '\n');
  Put("ROWS.CSV", rows);
  std::vector<std::string> options = {"--index", HostPath(IndexName(input))};
  if (input.Has(kUnique)) options.push_back("--skip-bad");
  KeepIndexSound(input, Line("import", options, {HostPath("FUZZ.DBF"), HostPath("ROWS.CSV")}));
  std::filesystem::remove(ToolFolder() / "ROWS.CSV");
}

void Pack(const ToolInput& input, bool zap) {
  const std::vector<std::string> options =
      zap ? std::vector<std::string>{"--yes", "--index", HostPath(IndexName(input))}
          : std::vector<std::string>{"--index", HostPath(IndexName(input))};
  KeepIndexSound(input, Line(zap ? "zap" : "pack", options, {HostPath("FUZZ.DBF")}));
}

// update RECNO NAME=VALUE ... (separated by tabs).
void Update(const ToolInput& input, const std::string& text) {
  KeepIndexSound(input, Line("update", {"--index", HostPath(IndexName(input))},
                             With({HostPath("FUZZ.DBF")}, Tabbed(text))));
}

void Export(const ToolInput& input) {
  const std::vector<std::string> options =
      input.Has(kNoIndexFile) ? std::vector<std::string>{}
                              : std::vector<std::string>{"--index", HostPath(IndexName(input))};
  Vxdbf(Line("export", input.Has(kLenient) ? With(options, {"--lenient"}) : options,
             {HostPath("FUZZ.DBF"), HostPath("FUZZ.SQLITE")}),
        Effect::kWrites);
  std::filesystem::remove(ToolFolder() / "FUZZ.SQLITE");
}

void SqlDump(const ToolInput& input) {
  const char* dialect = input.Has(kNtx) ? "sqlite" : "postgresql";
  Vxdbf(Line("dump", {"--format", "sql", "--dialect", dialect}, {HostPath("FUZZ.DBF")}),
        Effect::kReads);
}

void RunLine(const ToolInput& input, const ScriptLine& line) {
  const char* index = IndexName(input);
  switch (line.command) {
    case 'i': return Info(input);
    case 'u': return Dump(input);
    case 'm': return Memo(input, line.text);
    case 'w': return WalkIndex(input, index, DumpOptions(input));
    case 's': return Seek(input, index, line.text);
    case 'k': Check(index); return;
    case 'd': return Mark("delete", line.text);
    case 'r': return Mark("recall", line.text);
    case 'a': return Append(line.text);
    case 'x': return Index(input, line.text);
    case 'e': return Reindex(input);
    case 'c': return CreateTable(input, line.text);
    case 'I': return Import(input, line.text);
    case 'P': return Pack(input, false);
    case 'Z': return Pack(input, true);
    case 'U': return Update(input, line.text);
    case 'X': return Export(input);
    case 'Q': return SqlDump(input);
  }
}

}  // namespace

void RunToolInput(const uint8_t* data, std::size_t size) {
  if (size < kHeaderSize) return;
  const ToolInput input = ParseInput(data, size);
  WriteFiles(input);
  for (const ScriptLine& line : input.script) RunLine(input, line);
}

}  // namespace vx::fuzz
