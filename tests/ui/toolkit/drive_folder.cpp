/*
 * Mounts the folder made by the base class and makes it the current drive. The destructor body
 * runs before the base destructor, so the drives are reset while the host folder still exists.
 */
#include "tests/ui/toolkit/drive_folder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/dos.h"

namespace ui_test {

DriveFolder::DriveFolder(char letter, std::string_view name)
    : TempFolder("vx_drive_" + std::string(name)) {
  EXPECT_TRUE(dos::MountDrive(letter, Root()));
  // Drive numbers start at zero, so 'C' gives 2; the letter must be upper case.
  dos::SelectDrive(static_cast<uint8_t>(letter - 'A'));
  EXPECT_EQ(dos::ChangeDir(std::string(1, letter) + ":\\"), dos::kOk);
}

DriveFolder::~DriveFolder() { dos::ResetForTests(); }

}  // namespace ui_test
