#include "tools/vxdbf/table_location.h"

#include <cctype>
#include <cstring>
#include <system_error>

#include "platform/dos/dos.h"

namespace vxdbf {

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The table file a path names: as typed, or with .dbf added when it has no extension.
std::filesystem::path TableFile(const std::filesystem::path& typed) {
  if (typed.has_extension()) return typed;
  for (const char* extension : {".dbf", ".DBF", ".Dbf"}) {
    std::filesystem::path candidate = typed;
    candidate += extension;
    std::error_code ignored;
    if (std::filesystem::exists(candidate, ignored)) return candidate;
  }
  std::filesystem::path candidate = typed;
  return candidate += ".dbf";
}

}  // namespace

bool IsDosBaseName(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) || (b != 0 && std::strchr("!#$%&'()-@^_`{}~", b) != nullptr)) continue;
    return false;
  }
  return true;
}

bool MountFolder(const std::filesystem::path& folder, char& drive, std::string& problem) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    problem = "the folder " + folder.string() + " does not exist";
    return false;
  }
  drive = dos::MountFree(folder);
  if (drive == 0) {
    problem = "no free DOS drive letter is left to reach the folder " + folder.string();
    return false;
  }
  return true;
}

bool LocateTable(const std::string& typed, TableLocation& location, std::string& problem) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::absolute(TableFile(typed), error);
  if (error) {
    problem = "not a usable path";
    return false;
  }
  if (Upper(file.extension().string()) != ".DBF") {
    problem = "a table's file name must end in .DBF (its memo file then ends in .DBT)";
    return false;
  }
  const std::string base = file.stem().string();
  if (!IsDosBaseName(base)) {
    problem = "the file name is no DOS 8.3 name (at most 8 letters, digits or - _ before .DBF), "
              "so the table cannot be opened; copy or rename it to such a name";
    return false;
  }
  char drive = 0;
  if (!MountFolder(file.parent_path(), drive, problem)) return false;
  location.hostFile = file;
  location.dosName = std::string(1, drive) + ":\\" + Upper(base);
  return true;
}

}  // namespace vxdbf
