/*
 * Mounts the temporary folder on whichever drive letter is free, records a test failure if there
 * is none, and unmounts before the base class goes.
 */
#include "tests/ui/scratch_drive.h"

#include <gtest/gtest.h>

#include "platform/dos/dos.h"

namespace ui_test {

ScratchDrive::ScratchDrive() : TempFolder("vxdrive") {
  letter_ = dos::MountFree(Root());
  if (letter_ == 0) ADD_FAILURE() << "no free drive letter for " << Root();
}

ScratchDrive::~ScratchDrive() {
  if (letter_ != 0) dos::UnmountDrive(letter_);
}

std::string ScratchDrive::Dos(std::string_view name) const {
  return std::string(1, letter_) + ":\\" + std::string(name);
}

}  // namespace ui_test
