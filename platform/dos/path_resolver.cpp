#include "platform/dos/path_resolver.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/drive_table.h"

namespace dos::internal {
namespace {

// DOS keeps a current directory of at most 63 characters; longer folder parts cannot be reached.
constexpr std::size_t kMaxFolderText = 63;
// Longer input is no DOS path at all; refusing it early keeps parsing cheap.
constexpr std::size_t kMaxPathInput = 260;

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Takes a leading "X:" off the path and gives the drive it names (the current one without it).
uint16_t TakeDrive(std::string_view& path, int& drive) {
  drive = CurrentDriveIndex();
  if (path.size() >= 2 && path[1] == ':') {
    char letter = static_cast<char>(UpperChar(static_cast<uint8_t>(path[0])));
    if (letter < 'A' || letter > 'Z') return kPathNotFound;
    drive = letter - 'A';
    path.remove_prefix(2);
  }
  return DriveAt(drive) != nullptr ? kOk : kPathNotFound;
}

// Applies one component to the list; false when it is no valid name.
bool ApplyComponent(std::string_view raw, std::vector<std::string>& components) {
  if (raw == ".") return true;
  if (raw == "..") {
    if (!components.empty()) components.pop_back();  // '..' at the root stays at the root
    return true;
  }
  std::string name = NormalizeDosName(raw);
  if (name.empty()) return false;
  components.push_back(std::move(name));
  return true;
}

bool IsVisibleKind(const struct stat& info) {
  return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
}

// A fresh descriptor of the same folder, so listing it never moves another reader's position.
DIR* OpenListing(int folderFd) {
  int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) ::close(fd);
  return listing;
}

// Calls visit(hostName, dosName) for every host entry with a valid DOS name.
template <typename Visit>
void ForEachNamedEntry(int folderFd, Visit visit) {
  DIR* listing = OpenListing(folderFd);
  if (listing == nullptr) return;
  while (dirent* item = ::readdir(listing)) {
    std::string_view hostName = item->d_name;
    if (hostName == "." || hostName == "..") continue;
    std::optional<std::string> dosName = DosNameOfHostName(hostName);
    if (dosName) visit(hostName, *dosName);
  }
  ::closedir(listing);
}

bool StatEntry(int folderFd, std::string_view hostName, struct stat& info) {
  std::string name(hostName);
  return ::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && IsVisibleKind(info);
}

bool Precedes(const HostEntry& a, const HostEntry& b) {
  return a.dosName != b.dosName ? a.dosName < b.dosName : a.hostName < b.hostName;
}

}  // namespace

uint16_t ParseDosPath(std::string_view path, NameUse use, DosPath& out) {
  path = path.substr(0, path.find('\0'));  // DOS reads names up to their terminating zero
  if (path.size() > kMaxPathInput) return kPathNotFound;
  if (uint16_t error = TakeDrive(path, out.drive)) return error;
  out.components.clear();
  out.lastNameError = kOk;
  if (path.empty() || !IsSeparator(path.front())) {
    out.components = DriveAt(out.drive)->currentDir;
  } else {
    path.remove_prefix(1);
  }
  if (!path.empty() && IsSeparator(path.back())) path.remove_suffix(1);
  if (path.empty()) return kOk;
  std::vector<std::string_view> parts = SplitComponents(path);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    if (!ApplyComponent(parts[i], out.components)) {
      if (!last) return kPathNotFound;
      out.lastNameError = use == NameUse::Lookup ? kFileNotFound : kPathNotFound;
      out.components.emplace_back();
    }
    if (!last && JoinComponents(out.components, out.components.size()).size() > kMaxFolderText) {
      return kPathNotFound;
    }
  }
  return kOk;
}

uint16_t ParseSearchPattern(std::string_view pattern, DosPath& folder, std::string& lastComponent) {
  pattern = pattern.substr(0, pattern.find('\0'));
  std::size_t split = pattern.find_last_of("\\/");
  std::size_t folderEnd = 0;
  if (split != std::string_view::npos) {
    folderEnd = split == 0 || (split == 2 && pattern[1] == ':') ? split + 1 : split;
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    folderEnd = 2;
  }
  lastComponent = pattern.substr(split == std::string_view::npos ? folderEnd : split + 1);
  std::string_view folderText = pattern.substr(0, folderEnd);
  if (folderText.empty()) folderText = ".";
  return ParseDosPath(folderText, NameUse::Create, folder);
}

std::string JoinComponents(const std::vector<std::string>& components, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count && i < components.size(); ++i) {
    if (i > 0) text += '\\';
    text += components[i];
  }
  return text;
}

// Entries of other names never meet the template's in the choice between spellings, so leaving
// them out before their stat changes nothing but the cost of a search in a large folder.
std::vector<HostEntry> ListVisibleEntries(int folderFd, const FcbName* searchTemplate) {
  std::vector<HostEntry> entries;
  ForEachNamedEntry(folderFd, [&](std::string_view hostName, const std::string& dosName) {
    if (searchTemplate && !MatchesTemplate(*searchTemplate, ToFcbName(dosName))) return;
    HostEntry entry;
    if (!StatEntry(folderFd, hostName, entry.info)) return;
    entry.dosName = dosName;
    entry.hostName = hostName;
    entries.push_back(std::move(entry));
  });
  std::sort(entries.begin(), entries.end(), Precedes);
  auto sameDosName = [](const HostEntry& a, const HostEntry& b) { return a.dosName == b.dosName; };
  entries.erase(std::unique(entries.begin(), entries.end(), sameDosName), entries.end());
  return entries;
}

std::optional<HostEntry> LookupEntry(int folderFd, std::string_view dosName) {
  if (IsDeviceName(dosName)) return std::nullopt;
  HostEntry found;
  found.dosName = dosName;
  // The all-upper-case spelling is the byte-wise smallest of all spellings, so when it exists it
  // is the one a listing would choose; most names the program wrote itself are found this way.
  std::string exact = HostNameOfDosName(dosName);
  if (StatEntry(folderFd, exact, found.info)) {
    found.hostName = exact;
    return found;
  }
  bool any = false;
  ForEachNamedEntry(folderFd, [&](std::string_view hostName, const std::string& name) {
    if (name != dosName || (any && hostName >= found.hostName)) return;
    struct stat info {};
    if (!StatEntry(folderFd, hostName, info)) return;
    found.hostName = hostName;
    found.info = info;
    any = true;
  });
  if (!any) return std::nullopt;
  return found;
}

int WriteRefusal(int folderFd, const HostEntry& entry) {
  const bool writable =
      ::faccessat(folderFd, entry.hostName.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
  if (!writable) return errno;
  return (entry.info.st_mode & 0222) == 0 ? EACCES : 0;
}

// The mode bits answer most listings without a call to the host.
bool ReadOnlyOnHost(int folderFd, const HostEntry& entry) {
  return (entry.info.st_mode & 0222) == 0 || WriteRefusal(folderFd, entry) != 0;
}

UniqueFd OpenDriveRoot(int drive) {
  Drive* mapped = DriveAt(drive);
  if (mapped == nullptr) return UniqueFd();
  if (mapped->heldRoot) return UniqueFd::SharedWith(mapped->heldRoot);
  return UniqueFd(::open(mapped->root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

UniqueFd OpenSubfolder(int folderFd, const std::string& hostName) {
  return UniqueFd(
      ::openat(folderFd, hostName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::vector<HostEntry> AliasEntries(int drive, int rootFd, const FcbName* searchTemplate) {
  std::vector<HostEntry> entries;
  for (const auto& [dosName, hostName] : DriveAt(drive)->aliases) {
    if (searchTemplate && !MatchesTemplate(*searchTemplate, ToFcbName(dosName))) continue;
    HostEntry entry;
    entry.dosName = dosName;
    entry.hostName = hostName;
    if (StatEntry(rootFd, entry.hostName, entry.info)) entries.push_back(std::move(entry));
  }
  return entries;
}

const std::string* AliasedHostName(int drive, const std::string& dosName) {
  const auto& aliases = DriveAt(drive)->aliases;
  const auto found = aliases.find(dosName);
  return found == aliases.end() ? nullptr : &found->second;
}

namespace {

// The last component's entry and the host name a new file would get there.
void ResolveLastName(const DosPath& path, int folderFd, ResolvedPath& out) {
  const std::string* alias =
      path.components.size() == 1 ? AliasedHostName(path.drive, out.name) : nullptr;
  if (!alias) {
    out.entry = LookupEntry(folderFd, out.name);
    out.newHostName = HostNameOfDosName(out.name);
    return;
  }
  out.newHostName = *alias;
  HostEntry entry;
  entry.dosName = out.name;
  entry.hostName = *alias;
  if (StatEntry(folderFd, entry.hostName, entry.info)) out.entry = std::move(entry);
}

}  // namespace

uint16_t ResolveDosPath(const DosPath& path, ResolvedPath& out) {
  out = ResolvedPath{};
  UniqueFd folder = OpenDriveRoot(path.drive);
  if (!folder.Valid()) return kPathNotFound;
  out.hostFolder = DriveAt(path.drive)->root;
  if (path.components.empty()) {
    out.isRoot = true;
    out.folder = std::move(folder);
    return kOk;
  }
  for (std::size_t i = 0; i + 1 < path.components.size(); ++i) {
    std::optional<HostEntry> entry = LookupEntry(folder.Get(), path.components[i]);
    if (!entry || !S_ISDIR(entry->info.st_mode)) return kPathNotFound;
    UniqueFd next = OpenSubfolder(folder.Get(), entry->hostName);
    if (!next.Valid()) return kPathNotFound;
    folder = std::move(next);
    out.hostFolder /= entry->hostName;
  }
  if (path.lastNameError != kOk) return path.lastNameError;
  out.name = path.components.back();
  ResolveLastName(path, folder.Get(), out);
  out.folder = std::move(folder);
  return kOk;
}

}  // namespace dos::internal
