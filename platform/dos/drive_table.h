#pragma once
// The drive letters: which host folder each stands for, its volume label, its current directory,
// and which drive is current. Loaded from the VELTIX_DRIVE_<L> and VELTIX_LABEL_<L> settings on
// first use; MountDrive and friends change it at run time.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/unique_fd.h"

namespace dos::internal {

constexpr int kDriveCount = 26;

struct Drive {
  std::filesystem::path root;           // absolute, symbolic links resolved
  std::vector<std::string> currentDir;  // DOS names from the root
  std::string label;                    // code page 437, upper case, at most 11 characters
  // Host files of the root reached by a DOS name other than their own (AliasHostFile).
  std::map<std::string, std::string> aliases;  // DOS name -> host name
  // The root folder held open (HoldDriveRoot): every path of the drive starts from it.
  std::shared_ptr<const UniqueFd> heldRoot;
  // The folder as the program named it when it mounted the drive.
  std::filesystem::path mountedAs;
};

// 0 = A. Null when the letter is not mapped.
Drive* DriveAt(int index);
int CurrentDriveIndex();
void SetCurrentDriveIndex(int index);
// Index of the highest mapped letter, -1 when none is.
int HighestMappedDrive();

bool MountHostFolder(int index, const std::filesystem::path& hostFolder);
// Maps the letter to the folder of a drive that was mounted as hostFolder, its held root with it;
// false when there is none.
bool MountSameFolder(int index, const std::filesystem::path& hostFolder);
void UnmountHostFolder(int index);
void SetDriveLabel(int index, std::string_view label);

// Forgets every run-time change and reads the settings again.
void ReloadDrivesFromEnvironment();

}  // namespace dos::internal
