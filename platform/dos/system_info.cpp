// Date, time, the country case map, the DOS version, and the host mapping of drives.
#include <fcntl.h>

#include <memory>

#include "platform/dos/dos.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/find.h"
#include "platform/dos/open_file.h"
#include "platform/dos/path_resolver.h"
#include "platform/dos/sharing.h"
#include "platform/rt/clock.h"

namespace dos {

Date GetDate() {
  host::LocalDateTime now = host::Clock::Now();
  return Date{static_cast<uint16_t>(now.year), static_cast<uint8_t>(now.month),
              static_cast<uint8_t>(now.day), static_cast<uint8_t>(now.dayOfWeek)};
}

Time GetTime() {
  host::LocalDateTime now = host::Clock::Now();
  // Whole hundredths, rounded down: 987 ms gives 98, so the field stays within 0..99.
  return Time{static_cast<uint8_t>(now.hour), static_cast<uint8_t>(now.minute),
              static_cast<uint8_t>(now.second), static_cast<uint8_t>(now.millisecond / 10)};
}

// Codes below 0x80 come back unchanged, so 'a' stays 'a'; only the upper half goes through the
// case map.
uint8_t CountryUpperCase(uint8_t ch) { return ch < 0x80 ? ch : internal::UpperChar(ch); }

Version GetVersion() { return Version{6, 22}; }

bool MountDrive(char letter, const std::filesystem::path& hostFolder) {
  // Zero-based drive index, the same for either case of the letter: 'c' and 'C' both give 2.
  int index = internal::UpperChar(static_cast<uint8_t>(letter)) - 'A';
  if (!internal::MountHostFolder(index, hostFolder)) return false;
  return true;
}

char MountFree(const std::filesystem::path& hostFolder) {
  // Index 2 is C, so A and B are never handed out.
  for (int index = 2; index < internal::kDriveCount; ++index) {
    if (internal::DriveAt(index) != nullptr) continue;
    // MountHostFolder runs only when MountSameFolder reports false. Only the first free letter is
    // tried: if both fail there, the result is 0 and no later letter is looked at.
    const bool mounted = internal::MountSameFolder(index, hostFolder) ||
                         internal::MountHostFolder(index, hostFolder);
    return mounted ? static_cast<char>('A' + index) : 0;
  }
  return 0;
}

void UnmountDrive(char letter) {
  internal::UnmountHostFolder(internal::UpperChar(static_cast<uint8_t>(letter)) - 'A');
}

bool AliasHostFile(char letter, std::string_view dosName, std::string_view hostName) {
  internal::Drive* drive =
      internal::DriveAt(internal::UpperChar(static_cast<uint8_t>(letter)) - 'A');
  if (drive == nullptr) return false;
  // A second alias for the same dosName replaces the first. Both names are stored exactly as
  // given.
  drive->aliases[std::string(dosName)] = std::string(hostName);
  return true;
}

bool HoldDriveRoot(char letter) {
  internal::Drive* drive =
      internal::DriveAt(internal::UpperChar(static_cast<uint8_t>(letter)) - 'A');
  if (drive == nullptr) return false;
  // Repeated calls keep the descriptor that is already open.
  if (drive->heldRoot) return true;
  // Held through a shared_ptr so that UniqueFd::SharedWith can lend the descriptor out and keep it
  // open for as long as a borrower lives. O_DIRECTORY makes the open fail when the root is not a
  // folder.
  auto root = std::make_shared<const internal::UniqueFd>(
      ::open(drive->root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root->Valid()) return false;
  drive->heldRoot = std::move(root);
  return true;
}

void SetVolumeLabel(char letter, std::string_view label) {
  internal::SetDriveLabel(internal::UpperChar(static_cast<uint8_t>(letter)) - 'A', label);
}

std::filesystem::path HostPath(std::string_view dosPath) {
  internal::DosPath parsed;
  internal::ResolvedPath target;
  // An empty path is the failure result, whether parsing or resolving failed.
  if (internal::ParseDosPath(dosPath, internal::NameUse::Create, parsed) != kOk ||
      internal::ResolveDosPath(parsed, target) != kOk) {
    return {};
  }
  if (target.isRoot) return target.hostFolder;
  // An existing entry gives its name as spelled on the host; without one, the result is built from
  // newHostName, so the path need not exist yet.
  return target.hostFolder / (target.entry ? target.entry->hostName : target.newHostName);
}

void ResetForTests() {
  internal::ReleaseAllHandles();
  internal::ForgetAllSearches();
  // Back to 3 retries with 1 ms between them.
  internal::SharingRetry() = internal::RetrySetting{};
  internal::ReloadDrivesFromEnvironment();
}

}  // namespace dos
