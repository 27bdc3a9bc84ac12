#include "tools/vxdbf/table_location.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/drive_table.h"
#include "tools/vxdbf/tool_error.h"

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

// Files beside a table are looked at from its folder, held open, where the command holds it: one
// step on a network file system, where a whole path costs a round trip for each of its folders.
// -1 when the folder is not held.
int HeldFolderOf(char drive) {
  const dos::internal::Drive* mapped = dos::internal::DriveAt(drive - 'A');
  return mapped && mapped->heldRoot ? mapped->heldRoot->Get() : -1;
}

bool EntryExistsIn(int folderFd, const std::filesystem::path& path) {
  if (folderFd < 0) return EntryExists(path);
  struct stat info {};
  return ::fstatat(folderFd, path.filename().c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

DIR* OpenFolderListing(const std::filesystem::path& folder, int folderFd) {
  if (folderFd < 0) return ::opendir(folder.c_str());
  const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* listing = ::fdopendir(fd);
  if (!listing) ::close(fd);
  return listing;
}

// The names in tableFile's folder whose stem is tableFile's but for case, sorted: every file that
// may belong to the table or to another spelling of it. One listing serves all its files; a
// folder of thousands of files is read at the cost of its directory, nothing made per entry.
std::vector<std::string> NamesOfTheStem(const std::filesystem::path& tableFile, int folderFd = -1) {
  const std::string stem = tableFile.stem().string();
  std::vector<std::string> names;
  DIR* folder = OpenFolderListing(tableFile.parent_path(), folderFd);
  if (!folder) return names;
  while (const dirent* entry = ::readdir(folder)) {
    const char* name = entry->d_name;
    if (::strncasecmp(name, stem.c_str(), stem.size()) != 0) continue;
    const char* rest = name + stem.size();
    if (*rest == '\0' || (*rest == '.' && std::strchr(rest + 1, '.') == nullptr))
      names.emplace_back(name);
  }
  ::closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}

// The names in path's folder that equal path's own but for case, path's own left out.
std::vector<std::string> OtherSpellings(const std::filesystem::path& path) {
  const std::string own = path.filename().string();
  std::vector<std::string> names = NamesOfTheStem(path);
  std::erase_if(names,
                [&](const std::string& name) { return name == own || Upper(name) != Upper(own); });
  return names;
}

// The entry of the folder whose name equals path's but for case, as the DOS layer finds it: the
// exact name first, else the byte-wise smallest that matches. Path itself when none does.
std::filesystem::path EntryIgnoringCase(const std::filesystem::path& path) {
  if (EntryExists(path)) return path;
  const std::vector<std::string> others = OtherSpellings(path);
  return others.empty() ? path : path.parent_path() / others.front();
}

bool IsLower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
bool IsUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }

// extension (lower case, without the dot) spelt letter by letter in the case of model's
// letters, the last one standing for any beyond: "dbt" after "DBF" is "DBT", after "Dbf" "Dbt".
std::string SpeltLike(std::string_view extension, std::string_view model) {
  std::string spelt(extension);
  bool upper = false;
  for (std::size_t i = 0; i < spelt.size(); ++i) {
    if (i < model.size() && (IsLower(model[i]) || IsUpper(model[i]))) upper = IsUpper(model[i]);
    if (upper) spelt[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(spelt[i])));
  }
  return spelt;
}

// The name of the file of kind extension that the table file named tableName has, spelt as the
// table is: its extension gives the case, or its name when it has none.
std::string CompanionName(const std::filesystem::path& tableName, std::string_view extension) {
  const std::string tableExtension = tableName.extension().string();
  const std::string model =
      tableExtension.empty() ? tableName.stem().string() : tableExtension.substr(1);
  return tableName.stem().string() + "." + SpeltLike(extension, model);
}

// Whether a file other than a folder has the name exactly as spelt (a link, a FIFO or a device
// counts: opening it then says what it is). One look at the entry; a second only for a link,
// to see where it leads (on a network file system every look is a round trip).
bool NonFolderExists(const std::filesystem::path& path, const std::filesystem::file_status& entry) {
  std::error_code ignored;
  if (!std::filesystem::exists(entry)) return false;
  if (!std::filesystem::is_symlink(entry)) return !std::filesystem::is_directory(entry);
  return !std::filesystem::is_directory(path, ignored);
}

// The table file a path names: the name as typed when a file has it, whatever its extension (or
// none); else the name with .dbf, then with .DBF. A table to read is then looked for in another
// case, as before, when none of these exists. A name without extension leaves the new file's
// name to vxdbf: it gets .dbf only when no other command would find another table under it,
// spelt .DBF after a name in capitals.
std::filesystem::path TableFile(const std::filesystem::path& typed, NameMatch match,
                                const std::filesystem::file_status& typedEntry) {
  if (NonFolderExists(typed, typedEntry)) return typed;
  if (typed.has_extension()) return typed;
  for (const char* extension : {".dbf", ".DBF"}) {
    std::filesystem::path candidate = typed;
    candidate += extension;
    if (EntryExists(candidate)) return candidate;
  }
  std::filesystem::path file = typed;
  file = EntryIgnoringCase(file += ".dbf");
  if (match == NameMatch::kAnyCase || EntryExists(file)) return file;
  const std::string name = typed.filename().string();
  const bool capitals = name == Upper(name) && std::any_of(name.begin(), name.end(), IsUpper);
  return file.replace_extension(capitals ? ".DBF" : ".dbf");
}

}  // namespace

namespace {

std::string KindOfEntry(const std::filesystem::file_status& status) {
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

}  // namespace

std::string SpecialFileKind(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  return error ? std::string() : KindOfEntry(status);
}

namespace {

// FileBesideTable when the file spelt as the table is does not exist: the first name of the stem
// in another case that no other spelling of the table would have as its own.
std::filesystem::path FileInAnotherCase(const std::filesystem::path& tableFile,
                                        std::string_view extension,
                                        const std::vector<std::string>& names) {
  const std::string own = tableFile.filename().string();
  const std::string spelt = CompanionName(own, extension);
  const auto tableOfAnotherSpelling = [&](const std::string& table) {
    return table != own && Upper(table) == Upper(own);
  };
  for (const std::string& name : names) {
    if (Upper(name) != Upper(spelt)) continue;
    const bool another = std::any_of(names.begin(), names.end(), [&](const std::string& table) {
      return tableOfAnotherSpelling(table) && CompanionName(table, extension) == name;
    });
    if (!another) return tableFile.parent_path() / name;
  }
  return tableFile.parent_path() / spelt;
}

// FileBesideTable with the listing of the stem made once, only when it is needed.
class FilesBesideTable {
 public:
  FilesBesideTable(const std::filesystem::path& tableFile, NameMatch match, int folderFd = -1)
      : tableFile_(tableFile), match_(match), folderFd_(folderFd) {}
  std::filesystem::path Of(std::string_view extension) {
    std::filesystem::path spelt =
        tableFile_.parent_path() / CompanionName(tableFile_.filename(), extension);
    if (match_ == NameMatch::kExact || EntryExistsIn(folderFd_, spelt)) return spelt;
    if (!listed_) names_ = NamesOfTheStem(tableFile_, folderFd_);
    listed_ = true;
    return FileInAnotherCase(tableFile_, extension, names_);
  }

 private:
  std::filesystem::path tableFile_;
  NameMatch match_;
  int folderFd_;
  bool listed_ = false;
  std::vector<std::string> names_;
};

}  // namespace

std::filesystem::path FileBesideTable(const std::filesystem::path& tableFile,
                                      std::string_view extension, NameMatch match) {
  return FilesBesideTable(tableFile, match).Of(extension);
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
  // Mounting looks at the folder itself; only a refusal needs telling which way it failed.
  drive = dos::MountFree(folder);
  if (drive == 0) {
    std::error_code error;
    problem = std::filesystem::is_directory(folder, error)
                  ? "no free DOS drive letter is left to reach the folder " + folder.string()
                  : "the folder " + folder.string() + " does not exist";
    return false;
  }
  // A command works in the folder for a moment: it is opened once, not for every file's lookup.
  dos::HoldDriveRoot(drive);
  return true;
}

bool AbsolutePath(const std::string& typed, std::filesystem::path& absolute, std::string& problem) {
  std::error_code error;
  // Absolute first: the entry is looked for in its folder, which a bare name leaves empty.
  absolute = std::filesystem::absolute(typed, error);
  if (error) problem = "not a usable path";
  return !error;
}

namespace {

// PlainFileNamed with the path's entry looked at already.
bool PlainFileOfEntry(const std::filesystem::path& absolute, std::filesystem::file_status entry,
                      std::error_code error, const std::string& what, std::filesystem::path& file,
                      std::string& problem, NameMatch match) {
  file = absolute;
  // Another spelling is looked for only when the name as typed names nothing.
  if (match == NameMatch::kAnyCase && !std::filesystem::exists(entry)) {
    file = EntryIgnoringCase(absolute);
    if (file != absolute) entry = std::filesystem::symlink_status(file, error);
  }
  // A symbolic link the user names is followed to the file it stands for.
  if (std::filesystem::is_symlink(entry)) {
    file = std::filesystem::canonical(file, error);
    if (error) {
      problem = "is a symbolic link to nothing that exists";
      return false;
    }
    entry = std::filesystem::symlink_status(file, error);
  }
  if (const std::string kind = error ? std::string() : KindOfEntry(entry); !kind.empty()) {
    problem = "is " + kind + ", not " + what + " (only plain files are opened)";
    return false;
  }
  return true;
}

}  // namespace

bool PlainFileNamed(const std::filesystem::path& absolute, const std::string& what,
                    std::filesystem::path& file, std::string& problem, NameMatch match) {
  std::error_code error;
  const std::filesystem::file_status entry = std::filesystem::symlink_status(absolute, error);
  return PlainFileOfEntry(absolute, entry, error, what, file, problem, match);
}

bool LocateTable(const std::string& typed, TableLocation& location, std::string& problem,
                 NameMatch match) {
  std::filesystem::path absolute, file;
  if (!AbsolutePath(typed, absolute, problem)) return false;
  // The entry as typed is looked at once, for the choice of the table's name and for its kind.
  std::error_code error;
  const std::filesystem::file_status typedEntry = std::filesystem::symlink_status(absolute, error);
  const std::filesystem::path named = TableFile(absolute, match, typedEntry);
  const bool plain =
      named == absolute
          ? PlainFileOfEntry(absolute, typedEntry, error, "a table file", file, problem, match)
          : PlainFileNamed(named, "a table file", file, problem, match);
  if (!plain) return false;
  char drive = 0;
  if (!MountFolder(file.parent_path(), drive, problem)) return false;
  location.hostFile = file;
  FilesBesideTable beside(file, match, HeldFolderOf(drive));
  location.memoFile = beside.Of("dbt");
  location.foxMemoFile = beside.Of("fpt");
  location.cpgFile = beside.Of("cpg");
  // A host name that is no DOS name is reached through one the drive gives it. Every file of the
  // table gets an alias, even one whose name is a DOS name: the DOS layer matches names in any
  // case, and the file it would find may be another table's when the folder holds the name in
  // more than one spelling (or only another's). A missing file stays missing under its alias.
  const std::string base = file.stem().string();
  const bool dosNamed = IsDosBaseName(base) && Upper(file.extension().string()) == ".DBF";
  const std::string dosBase = dosNamed ? Upper(base) : "VXDBF~1";
  location.dosName = std::string(1, drive) + ":\\" + dosBase;
  for (const auto& [extension, host] :
       {std::pair{".DBF", file}, std::pair{".DBT", location.memoFile},
        std::pair{".FPT", location.foxMemoFile}}) {
    dos::AliasHostFile(drive, dosBase + extension, host.filename().string());
    NameHostFile(location.dosName + extension, host);
  }
  return true;
}

}  // namespace vxdbf
