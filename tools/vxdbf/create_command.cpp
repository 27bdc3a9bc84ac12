#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "db/new_table.h"
#include "tools/vxdbf/code_page.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/output_file.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

namespace {

bool IsFieldName(const std::string& name) {
  if (name.empty() || name.size() > 10 || !std::isalpha(static_cast<unsigned char>(name[0])))
    return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

bool ParseSmall(const std::string& text, int& value) {
  if (text.empty() || text.size() > 3) return false;
  value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// NAME:TYPE[:LENGTH[:DECIMALS]] as a field; why it is none, empty when it is one. D, L and M
// fields have the one length they can have, so theirs may be left out.
std::string ParseField(const std::string& text, vx::NewField& field) {
  const std::vector<std::string> parts = Split(text, ':');
  if (parts.size() < 2 || parts.size() > 4 || parts[1].size() != 1)
    return "is no NAME:TYPE:LENGTH[:DECIMALS]";
  field.name = parts[0];
  for (char& c : field.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!IsFieldName(field.name))
    return "has no field name of 1 to 10 letters, digits and _ (a letter first)";
  field.type = static_cast<char>(std::toupper(static_cast<unsigned char>(parts[1][0])));
  const int fixed = field.type == 'D' ? 8 : field.type == 'L' ? 1 : field.type == 'M' ? 10 : 0;
  if (fixed == 0 && field.type != 'C' && field.type != 'N' && field.type != 'F') {
    return "has the type " + parts[1] + " (C, N, F, D, L or M)";
  }
  int length = fixed, decimals = 0;
  if (parts.size() >= 3 && !ParseSmall(parts[2], length)) return "has a length that is no number";
  if (parts.size() == 4 && !ParseSmall(parts[3], decimals))
    return "has decimals that are no number";
  if (parts.size() < 3 && fixed == 0) return "needs a length";
  if (fixed != 0 && (length != fixed || decimals != 0)) {
    return "is of type " + std::string(1, field.type) + ", whose length is " +
           std::to_string(fixed);
  }
  const int most = field.type == 'C' ? 254 : 20;
  if (length < 1 || length > most)
    return "has the length " + std::to_string(length) + " (1 to " + std::to_string(most) + ")";
  if (decimals != 0 && (field.type == 'C' || decimals > length - 2 || decimals > 15)) {
    return "has more decimals than its length leaves room for";
  }
  field.length = static_cast<uint8_t>(length);
  field.decimals = static_cast<uint8_t>(decimals);
  return {};
}

// A new empty host file at path, so the DOS name the table was given leads to it; false with
// errno when it cannot be made (or a file of that name has come meanwhile).
bool MakeEmptyFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  return fd >= 0 && ::close(fd) == 0;
}

// Marks the new table as holding text in page: its language driver byte where one names the page,
// else a .cpg file beside it (UTF-8, ISO 8859, KOI8-R), which is how other programs learn those.
bool MarkCodePage(const std::filesystem::path& table, const std::filesystem::path& cpgFile,
                  const CodePage& page) {
  if (const uint8_t driver = CodePage::LanguageDriverOf(page); driver != 0) {
    constexpr std::streamoff kDriverOffset = 29;
    std::fstream file(table, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(kDriverOffset);
    file.put(static_cast<char>(driver));
    return static_cast<bool>(file.flush());
  }
  std::ofstream cpg(cpgFile, std::ios::binary);
  cpg << page.CpgName() << "\r\n";
  return static_cast<bool>(cpg.flush());
}

}  // namespace

int CreateCommand(const TableLocation& location, const std::vector<std::string>& fieldTexts,
                  bool markCodePage) {
  const std::string subject = location.hostFile.string();
  std::vector<vx::NewField> fields;
  bool memo = false;
  for (const std::string& fieldText : fieldTexts) {
    vx::NewField field;
    if (const std::string problem = ParseField(fieldText, field); !problem.empty()) {
      Fail(subject, "'" + fieldText + "' " + problem);
    }
    for (const vx::NewField& earlier : fields) {
      if (earlier.name == field.name) Fail(subject, "the field " + field.name + " is given twice");
    }
    memo = memo || field.type == 'M';
    fields.push_back(field);
  }
  // The files this table may leave: a .cpg file left beside it would name the code page of a
  // table that is no more, so an existing one is refused like the others.
  std::vector<std::filesystem::path> files = {location.hostFile};
  if (memo) files.push_back(location.memoFile);
  if (markCodePage) files.push_back(location.cpgFile);
  std::error_code error;
  for (const std::filesystem::path& file : files) {
    if (std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
      Fail(file.string(),
           "already exists; nothing was created (remove it first to make the table anew)");
    }
  }
  // From here a failure takes every file made with it: a table cut short by a full disk would be
  // called damaged by every later command, and refused by create as existing.
  for (const std::filesystem::path& file : files) {
    if (file == location.cpgFile) continue;  // made by MarkCodePage
    if (!MakeEmptyFile(file))
      Fail(file.string(), "cannot be created: " + std::string(std::strerror(errno)));
    RemoveOnFailure(file);
  }
  dos::ClearLastHostError();
  if (const uint16_t code =
          vx::CreateTableFiles(location.dosName, memo ? 0x83 : 0x03, fields, dos::GetDate())) {
    const std::string cause = FileFaultCause(code);
    Fail(subject, (cause.empty() ? DescribeEngineError(code, 0)
                                 : cause + " (error " + std::to_string(code) + ")") +
                      "; nothing was created");
  }
  if (markCodePage) {
    RemoveOnFailure(location.cpgFile);
    if (!MarkCodePage(location.hostFile, location.cpgFile, *location.codePage)) {
      Fail(subject, "its code page could not be marked: " + std::string(std::strerror(errno)) +
                        "; nothing was created");
    }
  }
  for (const std::filesystem::path& file : files) KeepAfterFailure(file);
  return EndOfChange();
}

}  // namespace vxdbf
