/*
 * Resets the DOS drives, mounts the temporary folder as C: and points the program path into it.
 */
#include "tests/ui/program_drive.h"

#include "platform/dos/dos.h"
#include "platform/rt/program_info.h"

namespace ui_test {

ProgramDrive::ProgramDrive(std::string_view prefix) : TempFolder(prefix) {
  dos::ResetForTests();
  Folder("VELTIX");
  mounted_ = dos::MountDrive('C', Root());
  rt::SetProgramPath("C:\\VELTIX\\VXDEMO.EXE");
}

ProgramDrive::~ProgramDrive() { dos::ResetForTests(); }

}  // namespace ui_test
