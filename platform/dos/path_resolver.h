#pragma once
// From a DOS path to host folders and entries. Paths are parsed without touching the host ('.' and
// '..' applied, every name checked against the 8.3 rules), then walked folder by folder with
// openat and O_NOFOLLOW from the drive's root, so that no symbolic link and no '..' can lead out of
// the drive's folder. Host entries are matched case-insensitively by their DOS names.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_name.h"
#include "platform/dos/unique_fd.h"

namespace dos::internal {

struct DosPath {
  int drive = 0;                        // 0 = A
  std::vector<std::string> components;  // normalized DOS names from the drive's root
  // Set when the last name is no valid DOS name (its component is then empty). Reported only once
  // the folders before it are found, so a missing folder still gives 3, as on DOS.
  uint16_t lastNameError = 0;
};

// What a bad last name means: a lookup reports "file not found" (2), a call that creates reports
// "path not found" (3), as DOS does for names it cannot store.
enum class NameUse { Lookup, Create };

// 3 for an unknown drive, a bad folder name, or a folder part longer than DOS allows. A bad last
// name is recorded in lastNameError: 2 or 3, see NameUse.
uint16_t ParseDosPath(std::string_view path, NameUse use, DosPath& out);

// Splits a find-first pattern into its folder (parsed as above) and its last component (raw).
uint16_t ParseSearchPattern(std::string_view pattern, DosPath& folder, std::string& lastComponent);

// The folder part as DOS shows it: names joined by '\', without drive or leading '\'.
std::string JoinComponents(const std::vector<std::string>& components, std::size_t count);

struct HostEntry {
  std::string dosName;
  std::string hostName;
  struct stat info {};
};

// The entries of a host folder the program can see: regular files and folders whose names are
// valid 8.3 names. When host names differ only in case, the byte-wise smallest wins (the all-upper
// -case spelling when it exists) and the others are hidden. Sorted by DOS name. With a search
// template only the entries whose DOS names match it are looked at and given.
std::vector<HostEntry> ListVisibleEntries(int folderFd, const FcbName* searchTemplate = nullptr);
std::optional<HostEntry> LookupEntry(int folderFd, std::string_view dosName);
// The existing host files the aliases of a drive's root (AliasHostFile) name, under their DOS
// names; with a search template only those whose DOS names match it.
std::vector<HostEntry> AliasEntries(int drive, int rootFd, const FcbName* searchTemplate = nullptr);
// The host name an alias of the drive's root gives dosName; null when it has none. Such a name
// stands for that host file alone, whether it exists or not.
const std::string* AliasedHostName(int drive, const std::string& dosName);

// The read-only attribute: the host file has no write permission bits, or we may not write it.
bool ReadOnlyOnHost(int folderFd, const HostEntry& entry);
// Why the host would refuse to write the file (EROFS, EACCES, ...); 0 when it would not.
int WriteRefusal(int folderFd, const HostEntry& entry);

struct ResolvedPath {
  UniqueFd folder;                 // the folder that holds the last component (or the root)
  bool isRoot = false;             // the path names the drive's root itself
  std::string name;                // DOS name of the last component
  std::optional<HostEntry> entry;  // its host entry, when it exists
  std::string newHostName;         // the host name a file created under the name gets
  std::filesystem::path hostFolder;
};

// 3 when the drive is not mapped or a folder on the way is missing or not a folder; then the
// path's lastNameError, if any. A name of the root that has an alias stands for the alias's host
// file alone: when that file is missing the name is missing, though another spelling of it
// exists, and a file created under it gets the alias's host name.
uint16_t ResolveDosPath(const DosPath& path, ResolvedPath& out);
// Opens the drive root or a sub-folder with the same guards.
UniqueFd OpenDriveRoot(int drive);
UniqueFd OpenSubfolder(int folderFd, const std::string& hostName);

}  // namespace dos::internal
