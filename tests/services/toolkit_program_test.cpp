// A program's whole life through one object: the host from the environment, the modules with
// their end steps, and everything taken down again when the object goes.
#include "services/toolkit_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/date_time.h"
#include "db/data_file.h"
#include "db/work_areas.h"
#include "gfx/mouse.h"
#include "platform/display/host.h"
#include "platform/rt/program_end.h"
#include "platform/rt/test_reset.h"
#include "tests/ui/host_session.h"
#include "tests/ui/temp_folder.h"
#include "views/service_hooks.h"

namespace {

// Drive C: on a folder of the test's own, never the user's data folder.
class ToolkitProgramTest : public ::testing::Test {
 protected:
  ToolkitProgramTest() {
    setenv("VELTIX_BACKEND", "headless", 1);
    setenv("VELTIX_DRIVE_C", driveC.Root().c_str(), 1);  // before the drive table is read again
    ui_test::ResetHostModules();
  }
  ~ToolkitProgramTest() override {
    unsetenv("VELTIX_BACKEND");
    unsetenv("VELTIX_SCALE");
    unsetenv("VELTIX_DRIVE_C");
    unsetenv("VELTIX_PROGRAM");
    vx::SetMessageBoxProc(nullptr);
    ui_test::ResetHostModules();
  }
  ui_test::TempFolder driveC{"toolkit-program"};
};

TEST_F(ToolkitProgramTest, StartsTheHostAndModulesAndTakesThemDownAtItsEnd) {
  {
    vx::ToolkitProgram program;
    EXPECT_NE(host::Headless(), nullptr);
    // The mouse module's cursor step, the lock release and the closing of the work areas.
    EXPECT_GE(rt::ExitProcCount(), 3);
    EXPECT_GT(vx::DateTimeConfig().CurrentYear, 1900) << "the date module read no date";
  }
  EXPECT_EQ(host::CurrentBackend(), nullptr);
  EXPECT_EQ(rt::ExitProcCount(), 0);
}

// The swap files of dialogs too large for the heap go into the program's folder, which a program
// of one's own on a fresh drive would not have.
TEST_F(ToolkitProgramTest, MakesTheProgramsFolderWhenItIsMissing) {
  setenv("VELTIX_PROGRAM", "C:\\MINE\\TOOLS\\APP.EXE", 1);
  vx::ToolkitProgram program;
  EXPECT_TRUE(std::filesystem::is_directory(driveC.Host("MINE/TOOLS")));
}

TEST_F(ToolkitProgramTest, AConfirmedEndUnwindsOnlyForAProgramThatAskedForIt) {
  {
    vx::ToolkitProgram program({.unwindOnExit = true});
    EXPECT_EQ(rt::CurrentUserEnd(), rt::UserEnd::kUnwind);
    EXPECT_THROW(rt::EndAsAsked(1), rt::ProgramEndRequest);
  }
  vx::ToolkitProgram program;
  EXPECT_EQ(rt::CurrentUserEnd(), rt::UserEnd::kHalt) << "the default, which the demo keeps";
  EXPECT_EXIT(rt::EndAsAsked(1), ::testing::ExitedWithCode(1), "");
}

TEST_F(ToolkitProgramTest, BadHostSettingEndsTheProgramWithItsMessage) {
  setenv("VELTIX_SCALE", "99", 1);
  EXPECT_EXIT(vx::ToolkitProgram program, ::testing::ExitedWithCode(host::kBadSettingsStatus),
              "VELTIX_SCALE");
}

}  // namespace
