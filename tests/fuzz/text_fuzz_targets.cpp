// The readers of texts that come from outside the program: headless scripts, file names and
// patterns typed into dialogs, date, time and number texts (from fields, dialogs and the
// settings), and key expressions. Each runs on the input as it is and must never crash, hang or
// read outside its buffers; results are used so nothing is optimised away.
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "base/file_names.h"
#include "db/day_number.h"
#include "db/dbf_table.h"
#include "db/field_conversions.h"
#include "db/key_expression.h"
#include "platform/display/headless/script.h"
#include "platform/display/host.h"
#include "platform/dos/dos.h"
#include "platform/rt/settings.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace vx::fuzz {

namespace {

// A view, not a copy: it has no closing NUL and is valid just as long as data is.
std::string_view Text(const uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The first line is a pattern, the rest the text read with it.
std::pair<std::string_view, std::string_view> PatternAndText(std::string_view input) {
  const std::size_t newline = input.find('\n');
  // Without a line break the whole input serves as both pattern and text, so such inputs still
  // give the readers something for each argument.
  if (newline == std::string_view::npos) return {input, input};
  return {input.substr(0, newline), input.substr(newline + 1)};
}

// Volatile, so each store must happen and the work whose result reaches it cannot be dropped.
volatile std::size_t sink;

void Use(std::string_view s) { sink = sink + s.size(); }

// A table with one field of every type the key expressions name, and one record.
DbfTable& KeyTable() {
  // Built once, at the first call; later inputs reuse the open table.
  static DbfTable& table = [&]() -> DbfTable& {
    const std::vector<std::pair<std::string, std::pair<char, uint8_t>>> fields = {
        {"NAME", {'C', 10}},
        {"AMOUNT", {'N', 8}},
        {"BORN", {'D', 8}},
        {"OK", {'L', 1}},
        {"NOTE", {'M', 10}}};
    std::vector<uint8_t> bytes(32, 0);
    bytes[0] = 0x03;
    // Five 32-byte descriptors plus 33 for the file header and the closing 0x0D: 193. recordLength
    // starts at 1 for the deletion mark and grows to 38.
    const uint16_t headerLength = static_cast<uint16_t>(32 * fields.size() + 33);
    uint16_t recordLength = 1;
    for (const auto& f : fields)
      recordLength = static_cast<uint16_t>(recordLength + f.second.second);
    bytes[8] = static_cast<uint8_t>(headerLength),
    bytes[9] = static_cast<uint8_t>(headerLength >> 8);
    bytes[10] = static_cast<uint8_t>(recordLength),
    bytes[11] = static_cast<uint8_t>(recordLength >> 8);
    for (const auto& [name, shape] : fields) {
      uint8_t d[32] = {};
      // Names must stay under 11 characters: byte 11 is the type, and the zeros left over end the
      // name.
      for (std::size_t i = 0; i < name.size(); ++i) d[i] = static_cast<uint8_t>(name[i]);
      d[11] = static_cast<uint8_t>(shape.first);
      d[16] = shape.second;
      if (shape.first == 'N') d[17] = 2;
      bytes.insert(bytes.end(), d, d + 32);
    }
    bytes.push_back(0x0D);
    // Must match the lengths above, with no separators: a blank deletion mark, then 10, 8, 8, 1
    // and 10 characters, 38 in all.
    const std::string record = " M\xFCller       12.5019950131T         1";
    bytes.insert(bytes.end(), record.begin(), record.end());
    bytes.push_back(0x1A);
    Drive().Put("KEYS.DBF", bytes.data(), bytes.size());
    // Static, so that the table outlives the lambda that returns a reference to it.
    static auto owned = Create<Quiet<DbfTable>>(Drive().Prefix() + "KEYS");
    owned->Open();
    owned->Go(1);
    return *owned;
  }();
  return table;
}

}  // namespace

void RunScriptInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return;
  const bios::Layout layout = (data[0] & 1) ? bios::Layout::German : bios::Layout::Us;
  std::vector<display::ScriptAction> actions;
  std::string error;
  display::ParseScript(Text(data + 1, size - 1), layout, actions, error);
  Use(error);
  sink = sink + actions.size();
}

void RunFileNameInput(const uint8_t* data, std::size_t size) {
  // A static initialiser, so the folders and the mount are made once per process, at the first
  // input. SUB has to exist before a file is put into it.
  static const bool drives = [] {
    std::filesystem::create_directories(Drive().Folder() / "SUB" / "DEEPER");
    Drive().Put("SUB/FILE.TXT", nullptr, 0);
    return dos::MountDrive('C', Drive().Folder());
  }();
  (void)drives;
  const std::string_view input = Text(data, size);
  ShortString mask, dir;
  ParseFileSpec(input, mask, dir);
  // The same input again with room for 12 and 40 characters, where long names meet the bounds
  // sooner.
  BoundedString<12> shortMask;
  BoundedString<40> shortDir;
  ParseFileSpec(input, shortMask, shortDir);
  Use(mask.str());
  Use(StripExt(input).str());
  sink = sink + IsDirSpec(input) + ValidFileChars(input) + DriveValid(input) + FileExists(input);
  Use(dos::HostPath(input).string());
  dos::SearchRec found;
  if (dos::FindFirst(input, dos::faAnyFile, found) == dos::kOk) dos::FindClose(found);
}

void RunDateTimeInput(const uint8_t* data, std::size_t size) {
  const auto [pattern, text] = PatternAndText(Text(data, size));
  const DayNumber day = TextToDay(text);
  if (day > 0) Use(DayToText(day));
  Use(DayToDTOS(FieldDate(text)));
  const DayIndex index = DayIndexFromText(pattern, text);
  // Formatted even when the text was not a date, so the formatter also meets whatever index such a
  // text gives.
  Use(FormatDayIndex(pattern, index).str());
  int d = 0, m = 0, y = 0;
  if (ScanDate(pattern, text, d, m, y)) Use(FormatDMY(pattern, d, m, y).str());
  const int32_t seconds = SecondsFromText(pattern, text);
  Use(FormatSeconds(pattern, seconds).str());
  host::LocalDateTime start;
  host::ParseClockStart(std::string(text), start);
  int64_t bytes = 0;
  rt::ParseHeapSize(text, bytes);
  int64_t whole = 0;
  TextToWhole(text, whole);
  // The real is compared with 0, not converted: casting a value beyond the range of size_t, such
  // as 1e300, is undefined behaviour.
  sink = sink + static_cast<std::size_t>(TextToReal(text) != 0) + TextToBool(text);
}

void RunKeyExpressionInput(const uint8_t* data, std::size_t size) {
  DbfTable& table = KeyTable();
  KeyDescriptor key;
  // The outcome is not tested, so KeyText also runs on the key a refused expression leaves behind.
  ParseKeyExpression(table, Text(data, size), key);
  Use(KeyText(table, key));
}

}  // namespace vx::fuzz
