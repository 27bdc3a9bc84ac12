#include "tests/ui/program_drive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/dos/dos.h"
#include "platform/rt/program_info.h"

namespace ui_test {

namespace fs = std::filesystem;

ProgramDrive::ProgramDrive(std::string_view prefix) {
  dos::ResetForTests();
  root_ = fs::temp_directory_path() / (std::string(prefix) + "_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(root_);
  fs::create_directories(ProgramDir());
  mounted_ = dos::MountDrive('C', root_);
  rt::SetProgramPath("C:\\VELTIX\\VXDEMO.EXE");
}

ProgramDrive::~ProgramDrive() {
  dos::ResetForTests();
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

}  // namespace ui_test
