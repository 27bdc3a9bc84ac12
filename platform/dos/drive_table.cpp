#include "platform/dos/drive_table.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>

#include <unistd.h>

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/dos/dos_name.h"
#include "platform/rt/test_reset.h"

extern char** environ;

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

// Where the per-user folder of C: lies when VELTIX_DRIVE_C is not set: in the user's data folder,
// XDG_DATA_HOME or else the one below HOME.
std::filesystem::path DriveCInDataHome(const std::filesystem::path& dataHome) {
  return dataHome / "veltix" / "C";
}
std::filesystem::path DataHomeInHome(const std::filesystem::path& home) {
  return home / ".local" / "share";
}

// The per-user folder that C: stands for when VELTIX_DRIVE_C is not set.
std::optional<std::filesystem::path> DefaultDriveCFolder() {
  std::filesystem::path base;
  const char* xdg = Setting("XDG_DATA_HOME");
  const char* home = Setting("HOME");
  if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
    base = xdg;
  } else if (home != nullptr) {
    base = DataHomeInHome(home);
  } else {
    return std::nullopt;
  }
  std::filesystem::path folder = DriveCInDataHome(base);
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
  std::optional<Drive> drive = MakeDrive(hostFolder);
  if (!drive) return false;
  drive->mountedAs = hostFolder;
  Table().drives[index] = std::move(drive);
  return true;
}

// Resolving a folder and opening it cost a round trip for each of its components on a network
// file system; a second drive of the same folder (a command that reaches several files there, each
// under a name of its own) takes them from the first.
bool MountSameFolder(int index, const std::filesystem::path& hostFolder) {
  if (!ValidIndex(index) || hostFolder.empty()) return false;
  for (const std::optional<Drive>& other : Table().drives) {
    if (!other || other->mountedAs != hostFolder || !other->heldRoot) continue;
    Drive drive;
    drive.root = other->root;
    drive.heldRoot = other->heldRoot;
    drive.mountedAs = hostFolder;
    Table().drives[index] = std::move(drive);
    return true;
  }
  return false;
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
  if (mustBeWritable && !FolderIsWritable(folder))
    return "is a folder the program cannot write into";
  return {};
}

bool Refuse(const std::string& variable, const char* value, const std::string& problem,
            std::string& message) {
  message = variable + "=" + value + ": " + problem;
  return false;
}

// Names that look like drive settings but name no drive ("VELTIX_DRIVE_c", "VELTIX_LABEL_1") would
// otherwise be taken without a word and the drive left as it was.
bool CheckLetterSuffixes(std::string& problem) {
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    const std::size_t equals = text.find('=');
    const std::string name(text.substr(0, equals));
    for (const char* prefix : {"VELTIX_DRIVE_", "VELTIX_LABEL_"}) {
      if (!name.starts_with(prefix) || Setting(name) == nullptr) continue;
      const std::string_view letter =
          std::string_view(name).substr(std::string_view(prefix).size());
      if (letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z') continue;
      return Refuse(name, Setting(name),
                    std::string("names no drive (") + prefix + "A to " + prefix + "Z)", problem);
    }
  }
  return true;
}

bool CheckLabels(std::string& problem) {
  constexpr std::size_t kLongestLabel = 11;
  for (int index = 0; index < internal::kDriveCount; ++index) {
    const std::string variable = internal::LetterVariable("VELTIX_LABEL_", index);
    const char* value = Setting(variable);
    // One code page 437 character for each character of the host's text.
    const std::size_t length = value != nullptr ? internal::Cp437OfUtf8Lossy(value).size() : 0;
    if (length <= kLongestLabel) continue;
    return Refuse(variable, value,
                  "a volume label has at most 11 characters, not " + std::to_string(length),
                  problem);
  }
  return true;
}

// The user's folder in which drive C: lies when VELTIX_DRIVE_C is not set (variable=value), and
// drive C:'s folder in it. A missing XDG_DATA_HOME is made, as programs using it are expected to;
// a missing HOME is a mistake, not a folder to make.
bool CheckDefaultDriveC(const std::string& variable, const char* value,
                        const std::filesystem::path& folder, bool mayBeMissing,
                        std::string& problem) {
  std::string wrong = FolderProblem(value, mayBeMissing, false);
  if (!wrong.empty()) return Refuse(variable, value, wrong + " (drive C: lies in it)", problem);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    return Refuse(variable, value, "cannot create " + folder.string() + " for drive C:", problem);
  wrong = FolderProblem(folder.c_str(), false, true);
  if (!wrong.empty())
    return Refuse(variable, value, folder.string() + " for drive C: " + wrong, problem);
  return true;
}

bool IsMappedBySettings(char letter) {
  return letter == 'C' ||
         Setting(internal::LetterVariable("VELTIX_DRIVE_", letter - 'A')) != nullptr;
}

// Empty when path is a full DOS path of a file on a drive the settings map; otherwise what is
// wrong.
std::string ProgramPathProblem(std::string_view path) {
  constexpr std::size_t kLongestFolderText = 63;  // DOS's limit for a current directory
  const char letter =
      path.empty() ? '\0' : static_cast<char>(internal::UpperChar(static_cast<uint8_t>(path[0])));
  if (path.size() < 4 || letter < 'A' || letter > 'Z' || path.substr(1, 2) != ":\\") {
    return "must be a full DOS path such as C:\\VELTIX\\VXDEMO.EXE";
  }
  if (!IsMappedBySettings(letter)) {
    return std::string("drive ") + letter + ": is not mapped (VELTIX_DRIVE_" + letter +
           " is not set)";
  }
  const std::string_view names = path.substr(3);
  for (std::size_t start = 0; start <= names.size();) {
    const std::size_t end = std::min(names.find('\\', start), names.size());
    const std::string_view name = names.substr(start, end - start);
    if (name.empty()) return "holds an empty name (a backslash too many, or one at the end)";
    const std::string normal = internal::NormalizeDosName(name);
    if (normal.empty() || internal::IsDeviceName(normal)) {
      return "'" + std::string(name) + "' is no DOS file name (8.3 characters, no blanks)";
    }
    start = end + 1;
  }
  if (std::max<std::size_t>(path.rfind('\\'), 3) - 3 > kLongestFolderText) {
    return "the folder part is longer than DOS's 63 characters";
  }
  return {};
}

}  // namespace

bool CheckDriveSettings(std::string& problem) {
  if (!CheckLetterSuffixes(problem)) return false;
  for (int index = 0; index < internal::kDriveCount; ++index) {
    const std::string variable = internal::LetterVariable("VELTIX_DRIVE_", index);
    const char* value = Setting(variable);
    if (value == nullptr) continue;
    const std::string wrong = FolderProblem(value, false, index == internal::kDriveC);
    if (!wrong.empty()) return Refuse(variable, value, wrong, problem);
  }
  if (!CheckLabels(problem)) return false;
  if (Setting("VELTIX_DRIVE_C") != nullptr) return true;
  if (const char* xdg = Setting("XDG_DATA_HOME")) {
    return CheckDefaultDriveC("XDG_DATA_HOME", xdg, internal::DriveCInDataHome(xdg), true, problem);
  }
  if (const char* home = Setting("HOME")) {
    return CheckDefaultDriveC(
        "HOME", home, internal::DriveCInDataHome(internal::DataHomeInHome(home)), false, problem);
  }
  problem =
      "HOME is not set, and drive C: is the folder .local/share/veltix/C in it "
      "(or set XDG_DATA_HOME or VELTIX_DRIVE_C)";
  return false;
}

bool CheckProgramSetting(std::string& problem) {
  const char* value = Setting("VELTIX_PROGRAM");
  if (value == nullptr) return true;
  const std::string wrong = ProgramPathProblem(value);
  return wrong.empty() || Refuse("VELTIX_PROGRAM", value, wrong, problem);
}

const rt::TestReset kTestReset(rt::kDosLevel, &ResetForTests);

}  // namespace dos
