// Current drive and directories, making and removing folders, disk figures.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/host_error.h"
#include "platform/dos/path_resolver.h"

namespace dos {
namespace {

// DOS keeps a current directory of at most 63 characters (a 64-byte buffer with its zero).
constexpr std::size_t kMaxDirectoryText = 63;

// 0 = default drive, 1 = A.
int DriveIndexOf(uint8_t drive) { return drive == 0 ? internal::CurrentDriveIndex() : drive - 1; }

// Counts the joined text without drive letter or leading backslash, the form GetCurrentDir hands
// out: 63 characters pass, 64 do not.
bool TooLongForDos(const internal::DosPath& path) {
  return internal::JoinComponents(path.components, path.components.size()).size() >
         kMaxDirectoryText;
}

// Parses and resolves a path that must name an existing folder (or a drive's root).
uint16_t ResolveFolder(std::string_view path, internal::DosPath& parsed,
                       internal::ResolvedPath& target) {
  // Every parse or resolve error is folded into kPathNotFound here, whereas MakeDir passes the
  // original codes on.
  if (internal::ParseDosPath(path, internal::NameUse::Create, parsed) != kOk) return kPathNotFound;
  if (internal::ResolveDosPath(parsed, target) != kOk) return kPathNotFound;
  // A root is accepted before target.entry is looked at, so after kOk callers may dereference
  // target.entry only when isRoot is false.
  if (target.isRoot) return kOk;
  if (!target.entry || !S_ISDIR(target.entry->info.st_mode)) return kPathNotFound;
  return kOk;
}

// Block counts are in units of f_frsize, so 1000 blocks of 4096 bytes give 4096000. The free
// figure uses f_bavail, which leaves out blocks reserved for privileged users. An unmapped drive
// or a failed statvfs gives -1.
int64_t DiskFigure(uint8_t drive, bool freeSpace) {
  const internal::Drive* mapped = internal::DriveAt(DriveIndexOf(drive));
  struct statvfs figures {};
  if (mapped == nullptr || ::statvfs(mapped->root.c_str(), &figures) != 0) return -1;
  uint64_t blocks = freeSpace ? figures.f_bavail : figures.f_blocks;
  return static_cast<int64_t>(blocks * figures.f_frsize);
}

}  // namespace

uint16_t GetCurrentDir(uint8_t drive, std::string& path) {
  path.clear();
  const internal::Drive* mapped = internal::DriveAt(DriveIndexOf(drive));
  if (mapped == nullptr) return kInvalidDrive;
  path = internal::JoinComponents(mapped->currentDir, mapped->currentDir.size());
  return kOk;
}

uint16_t ChangeDir(std::string_view path) {
  internal::DosPath parsed;
  internal::ResolvedPath target;
  if (uint16_t error = ResolveFolder(path, parsed, target)) return error;
  if (TooLongForDos(parsed)) return kPathNotFound;
  // Opening the folder is the test for access. It comes before currentDir is assigned, so a
  // refusal leaves the drive's previous directory in force.
  if (!target.isRoot &&
      !internal::OpenSubfolder(target.folder.Get(), target.entry->hostName).Valid()) {
    return kPathNotFound;  // a folder the host does not let us enter
  }
  internal::DriveAt(parsed.drive)->currentDir = parsed.components;
  return kOk;
}

uint16_t MakeDir(std::string_view path) {
  internal::DosPath parsed;
  if (uint16_t error = internal::ParseDosPath(path, internal::NameUse::Create, parsed))
    return error;
  if (TooLongForDos(parsed)) return kPathNotFound;
  internal::ResolvedPath target;
  if (uint16_t error = internal::ResolveDosPath(parsed, target)) return error;
  // An existing file or folder gives kAccessDenied, not kFileExists. Device names are refused even
  // when no such entry exists, since NUL or CON stands for a device in any folder.
  if (target.isRoot || target.entry || internal::IsDeviceName(target.name)) return kAccessDenied;
  std::string hostName = internal::HostNameOfDosName(target.name);
  // The name is taken relative to the open parent folder, and the process umask narrows the 0777
  // permissions.
  if (::mkdirat(target.folder.Get(), hostName.c_str(), 0777) != 0) {
    return internal::DosErrorOfErrno(errno, kPathNotFound);
  }
  return kOk;
}

uint16_t RemoveDir(std::string_view path) {
  internal::DosPath parsed;
  internal::ResolvedPath target;
  if (uint16_t error = ResolveFolder(path, parsed, target)) return error;
  if (target.isRoot) return kAccessDenied;
  // Only an exact match with this drive's current directory is caught here. A parent of it passes
  // this test, but the host then refuses to remove it because it is not empty.
  const auto& current = internal::DriveAt(parsed.drive)->currentDir;
  if (current == parsed.components) return kRemoveCurrentDirectory;
  // Host entries the program cannot see (long names, say) also keep a folder from being removed.
  if (::unlinkat(target.folder.Get(), target.entry->hostName.c_str(), AT_REMOVEDIR) != 0) {
    return internal::DosErrorOfErrno(errno, kPathNotFound);
  }
  return kOk;
}

uint8_t GetCurrentDrive() { return static_cast<uint8_t>(internal::CurrentDriveIndex()); }

// An unmapped number leaves the current drive as it was and reports no error; GetCurrentDrive
// shows whether the switch took place. The result is at least 5: with C (2) as the highest mapped
// drive it is max(5, 3) = 5, with H (7) it is 8.
uint8_t SelectDrive(uint8_t drive) {
  internal::SetCurrentDriveIndex(drive);
  return static_cast<uint8_t>(std::max(5, internal::HighestMappedDrive() + 1));
}

int64_t DiskSize(uint8_t drive) { return DiskFigure(drive, false); }

int64_t DiskFree(uint8_t drive) { return DiskFigure(drive, true); }

int FloppyCount() {
  return (internal::DriveAt(0) != nullptr ? 1 : 0) + (internal::DriveAt(1) != nullptr ? 1 : 0);
}

}  // namespace dos
