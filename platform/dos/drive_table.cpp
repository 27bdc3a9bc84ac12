/*
 * Keeps one process-wide table that maps drive letters to host folders, filled from environment
 * settings the first time it is needed. Lookups and changes reach it through Table(), so a mount
 * made first thing in the program lands on a loaded table and is not wiped by a later first load.
 * Loading and mounting both build their drives with MakeDrive, which admits existing folders only.
 * CheckDriveSettings stands apart: it reads the same settings and reports the first unusable one
 * as text, without touching the table.
 */
#include "platform/dos/drive_table.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>

#include <unistd.h>

#include "platform/dos/dos_name.h"

namespace dos::internal {
namespace {

constexpr int kDriveC = 2;

// A slot without a value is an unmapped letter. The current index is not tied to the slots: it
// starts at C: and may name a letter that has no drive.
struct DriveTable {
  bool loaded = false;
  std::array<std::optional<Drive>, kDriveCount> drives;
  int current = kDriveC;
};

bool ValidIndex(int index) { return index >= 0 && index < kDriveCount; }

// Labels are shown as DOS shows them: code page 437, upper case, at most 11 characters.
std::string LabelText(std::string_view label) {
  // Converting before cutting makes 11 count code page 437 characters: "é" is two bytes in UTF-8
  // but one here, and cutting first could split it.
  std::string text = Cp437OfUtf8Lossy(label).substr(0, 11);
  for (char& ch : text) ch = static_cast<char>(UpperChar(static_cast<uint8_t>(ch)));
  return text;
}

std::string LetterVariable(const char* prefix, int index) {
  return std::string(prefix) + static_cast<char>('A' + index);
}

// An empty variable counts as unset. The result points into the environment, so it holds only
// until that variable changes.
const char* Setting(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// The per-user folder that C: stands for when VELTIX_DRIVE_C is not set.
std::optional<std::filesystem::path> DefaultDriveCFolder() {
  std::filesystem::path base;
  const char* xdg = Setting("XDG_DATA_HOME");
  const char* home = Setting("HOME");
  // A relative XDG_DATA_HOME is passed over in favour of HOME; HOME=/home/u gives
  // /home/u/.local/share/veltix/C.
  if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
    base = xdg;
  } else if (home != nullptr) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    return std::nullopt;
  }
  std::filesystem::path folder = base / "veltix" / "C";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::nullopt;
  return folder;
}

std::optional<Drive> MakeDrive(const std::filesystem::path& hostFolder) {
  std::error_code error;
  // Fails on a missing path, so a root exists at the time its drive is made.
  std::filesystem::path root = std::filesystem::canonical(hostFolder, error);
  if (error || !std::filesystem::is_directory(root, error)) return std::nullopt;
  Drive drive;
  drive.root = root;
  return drive;
}

void LoadFromEnvironment(DriveTable& table) {
  table = DriveTable{};
  // The reset above cleared this flag too; left false, it would make Table() reload on each call
  // and drop run-time mounts.
  table.loaded = true;
  for (int index = 0; index < kDriveCount; ++index) {
    const char* folder = Setting(LetterVariable("VELTIX_DRIVE_", index));
    std::optional<std::filesystem::path> hostFolder;
    if (folder != nullptr) {
      hostFolder = folder;
    } else if (index == kDriveC) {
      hostFolder = DefaultDriveCFolder();
    }
    if (!hostFolder) continue;
    // A configured folder that cannot be used leaves its letter unmapped, C: included: the default
    // folder is not tried then.
    table.drives[index] = MakeDrive(*hostFolder);
    if (!table.drives[index]) {
      std::fprintf(stderr, "veltix: %s is not a folder; drive %c: is not available\n",
                   hostFolder->c_str(), 'A' + index);
      continue;
    }
    if (const char* label = Setting(LetterVariable("VELTIX_LABEL_", index))) {
      table.drives[index]->label = LabelText(label);
    }
  }
}

DriveTable& Table() {
  // Never destroyed: exit procedures (closing tables, releasing locks) still resolve paths.
  static DriveTable& table = *new DriveTable;
  if (!table.loaded) LoadFromEnvironment(table);
  return table;
}


}  // namespace

Drive* DriveAt(int index) {
  if (!ValidIndex(index)) return nullptr;
  std::optional<Drive>& drive = Table().drives[index];
  // Points into the table, so callers change the drive itself. Do not keep the pointer across an
  // unmount or a reload, which destroy the drive.
  return drive ? &*drive : nullptr;
}

int CurrentDriveIndex() { return Table().current; }

void SetCurrentDriveIndex(int index) {
  if (DriveAt(index) != nullptr) Table().current = index;
}

int HighestMappedDrive() {
  DriveTable& table = Table();
  // With A:, C: and E: mapped the result is 4.
  for (int index = kDriveCount - 1; index >= 0; --index) {
    if (table.drives[index]) return index;
  }
  return -1;
}

bool MountHostFolder(int index, const std::filesystem::path& hostFolder) {
  if (!ValidIndex(index)) return false;
  // Built before the slot is touched, so a bad folder leaves the old drive in place. Success
  // replaces the whole drive, so label, current directory and aliases start empty.
  std::optional<Drive> drive = MakeDrive(hostFolder);
  if (!drive) return false;
  Table().drives[index] = std::move(drive);
  return true;
}

// The current index stays even when it names this letter, so DriveAt(CurrentDriveIndex()) can be
// null afterwards.
void UnmountHostFolder(int index) {
  if (ValidIndex(index)) Table().drives[index].reset();
}

void SetDriveLabel(int index, std::string_view label) {
  Drive* drive = DriveAt(index);
  if (drive != nullptr) drive->label = LabelText(label);
}

void ReloadDrivesFromEnvironment() { LoadFromEnvironment(Table()); }

}  // namespace dos::internal

namespace dos {
namespace {

using internal::Setting;

// Whether a file can be made in the folder, tried with a probe that is removed again: the
// permission bits alone do not tell (a read-only mount, or a user for whom they do not count).
bool FolderIsWritable(const std::filesystem::path& folder) {
  // mkstemp fills in the six X in place, so probe then holds the real name that unlink needs.
  std::string probe = (folder / ".veltix-probe-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

// Empty when value names a folder a drive can stand for; otherwise what is wrong with it.
std::string FolderProblem(const char* value, bool mayBeMissing, bool mustBeWritable) {
  const std::filesystem::path folder(value);
  if (!folder.is_absolute()) return "is a relative path; give the folder's absolute path";
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (!std::filesystem::exists(status)) return mayBeMissing ? std::string() : "does not exist";
  if (!std::filesystem::is_directory(status)) return "is not a folder";
  // Tried last, since the probe needs an existing folder.
  if (mustBeWritable && !FolderIsWritable(folder)) return "is a folder the program cannot write into";
  return {};
}

// Returns false so that a caller can fill the message and fail in one statement.
bool Refuse(const std::string& variable, const char* value, const std::string& problem, std::string& message) {
  message = variable + "=" + value + ": " + problem;
  return false;
}

}  // namespace

bool CheckDriveSettings(std::string& problem) {
  for (int index = 0; index < internal::kDriveCount; ++index) {
    const std::string variable = internal::LetterVariable("VELTIX_DRIVE_", index);
    const char* value = Setting(variable);
    if (value == nullptr) continue;
    // Only C: has to be writable; other letters may stand for read-only folders.
    const std::string wrong = FolderProblem(value, false, index == internal::kDriveC);
    if (!wrong.empty()) return Refuse(variable, value, wrong, problem);
  }
  if (Setting("VELTIX_DRIVE_C") != nullptr) return true;
  const char* xdg = Setting("XDG_DATA_HOME");
  if (xdg == nullptr) return true;
  // A missing data folder is made, as programs using it are expected to; drive C: lies inside.
  std::string wrong = FolderProblem(xdg, true, false);
  if (!wrong.empty()) return Refuse("XDG_DATA_HOME", xdg, wrong + " (drive C: lies in it)", problem);
  const std::filesystem::path folder = std::filesystem::path(xdg) / "veltix" / "C";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Refuse("XDG_DATA_HOME", xdg, "cannot create " + folder.string() + " for drive C:", problem);
  // Asked of the C folder itself: if it already exists and is writable, its parent need not be.
  wrong = FolderProblem(folder.c_str(), false, true);
  if (!wrong.empty()) return Refuse("XDG_DATA_HOME", xdg, folder.string() + " for drive C: " + wrong, problem);
  return true;
}

}  // namespace dos
