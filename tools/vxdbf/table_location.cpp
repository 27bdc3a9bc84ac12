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

bool EntryExists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// The entry of the folder whose name equals path's but for case, as the DOS layer finds it: the
// exact name first, else the byte-wise smallest that matches. Path itself when none does.
std::filesystem::path EntryIgnoringCase(const std::filesystem::path& path) {
  if (EntryExists(path)) return path;
  const std::string wanted = Upper(path.filename().string());
  std::error_code error;
  std::filesystem::path found = path;
  std::string best;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (Upper(name) == wanted && (best.empty() || name < best)) {
      best = name;
      found = entry.path();
    }
  }
  return found;
}

// The entry for stem with the extension in any case; stem with the first spelling otherwise.
std::filesystem::path WithExtension(std::filesystem::path stem, std::initializer_list<const char*> spellings) {
  for (const char* extension : spellings) {
    std::filesystem::path candidate = stem;
    candidate += extension;
    if (EntryExists(candidate)) return candidate;
  }
  stem += *spellings.begin();
  return EntryIgnoringCase(stem);
}

// The table file a path names: as typed, or with .dbf added when it has no extension.
std::filesystem::path TableFile(const std::filesystem::path& typed) {
  if (typed.has_extension()) return typed;
  return WithExtension(typed, {".dbf", ".DBF", ".Dbf"});
}

}  // namespace

std::string SpecialFileKind(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (error) return {};
  switch (status.type()) {
    case std::filesystem::file_type::directory: return "a directory";
    case std::filesystem::file_type::fifo: return "a FIFO";
    case std::filesystem::file_type::symlink: return "a symbolic link";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character: return "a device";
    case std::filesystem::file_type::socket: return "a socket";
    default: return {};
  }
}

namespace {

// The file beside a table with the extension in lower case, upper case or capitalised.
std::filesystem::path FileBeside(const std::filesystem::path& tableFile, const char* lower, const char* upper,
                                 const char* capitalised) {
  std::filesystem::path stem = tableFile;
  stem.replace_extension();
  // A memo file still to be made is spelt as the table's extension is.
  if (tableFile.extension() == ".dbf") return WithExtension(stem, {lower, upper, capitalised});
  return WithExtension(stem, {upper, lower, capitalised});
}

}  // namespace

std::filesystem::path MemoFileBeside(const std::filesystem::path& tableFile) {
  return FileBeside(tableFile, ".dbt", ".DBT", ".Dbt");
}

std::filesystem::path FoxMemoFileBeside(const std::filesystem::path& tableFile) {
  return FileBeside(tableFile, ".fpt", ".FPT", ".Fpt");
}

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

namespace {

// A table whose host name is no DOS name: its folder gets a drive, and the table and its memo
// file get DOS names there that lead to them.
bool AliasTable(const std::filesystem::path& file, TableLocation& location, std::string& problem) {
  constexpr const char* kAlias = "VXDBF~1";
  char drive = 0;
  if (!MountFolder(file.parent_path(), drive, problem)) return false;
  dos::AliasHostFile(drive, std::string(kAlias) + ".DBF", file.filename().string());
  dos::AliasHostFile(drive, std::string(kAlias) + ".DBT", MemoFileBeside(file).filename().string());
  dos::AliasHostFile(drive, std::string(kAlias) + ".FPT", FoxMemoFileBeside(file).filename().string());
  location.hostFile = file;
  location.dosName = std::string(1, drive) + ":\\" + kAlias;
  return true;
}

}  // namespace

bool AbsolutePath(const std::string& typed, std::filesystem::path& absolute, std::string& problem) {
  std::error_code error;
  // Absolute first: the entry is looked for in its folder, which a bare name leaves empty.
  absolute = std::filesystem::absolute(typed, error);
  if (error) problem = "not a usable path";
  return !error;
}

bool PlainFileNamed(const std::filesystem::path& absolute, const std::string& what, std::filesystem::path& file,
                    std::string& problem) {
  std::error_code error;
  file = EntryIgnoringCase(absolute);
  // A symbolic link the user names is followed to the file it stands for.
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) {
    file = std::filesystem::canonical(file, error);
    if (error) {
      problem = "is a symbolic link to nothing that exists";
      return false;
    }
  }
  if (const std::string kind = SpecialFileKind(file); !kind.empty()) {
    problem = "is " + kind + ", not " + what + " (only plain files are opened)";
    return false;
  }
  return true;
}

bool LocateTable(const std::string& typed, TableLocation& location, std::string& problem) {
  std::filesystem::path absolute, file;
  if (!AbsolutePath(typed, absolute, problem) || !PlainFileNamed(TableFile(absolute), "a table file", file, problem)) {
    return false;
  }
  const std::string base = file.stem().string();
  if (!IsDosBaseName(base) || Upper(file.extension().string()) != ".DBF") return AliasTable(file, location, problem);
  char drive = 0;
  if (!MountFolder(file.parent_path(), drive, problem)) return false;
  location.hostFile = file;
  location.dosName = std::string(1, drive) + ":\\" + Upper(base);
  // The DOS layer finds a name spelt in another case by listing the folder, at every open; the
  // alias leads it straight to the file, and to the one the user named when the folder holds the
  // name in more than one spelling.
  const std::string hostName = file.filename().string();
  if (hostName != Upper(hostName)) dos::AliasHostFile(drive, Upper(hostName), hostName);
  return true;
}

}  // namespace vxdbf
