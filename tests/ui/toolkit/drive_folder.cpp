#include "tests/ui/toolkit/drive_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/dos/dos.h"

namespace ui_test {

namespace fs = std::filesystem;

DriveFolder::DriveFolder(char letter, std::string_view name)
    // The process id keeps suites that run at the same time out of each other's folders.
    : root_(fs::path(::testing::TempDir()) /
            ("vx_drive_" + std::to_string(::getpid()) + "_" + std::string(name))) {
  fs::remove_all(root_);
  fs::create_directories(root_);
  EXPECT_TRUE(dos::MountDrive(letter, root_));
  dos::SelectDrive(static_cast<uint8_t>(letter - 'A'));
  EXPECT_EQ(dos::ChangeDir(std::string(1, letter) + ":\\"), dos::kOk);
}

DriveFolder::~DriveFolder() {
  dos::ResetForTests();
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void DriveFolder::File(const fs::path& relative, std::string_view content) const {
  fs::create_directories((root_ / relative).parent_path());
  std::ofstream(root_ / relative, std::ios::binary) << content;
}

void DriveFolder::Folder(const fs::path& relative) const { fs::create_directories(root_ / relative); }

}  // namespace ui_test
