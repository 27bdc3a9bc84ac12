#include "services/toolkit_program.h"

#include "base/case_map.h"
#include "base/date_time.h"
#include "base/file_names.h"
#include "controls/message_box.h"
#include "db/data_file.h"
#include "db/work_areas.h"
#include "gfx/mouse.h"
#include "platform/display/host.h"
#include "platform/rt/program_end.h"

namespace vx {

// The run time, the graphics library, the keyboard driver and the text-screen services are the
// host layer, started before this. The table-date module needs no start; its settings take their
// defaults on first use.
void StartToolkitModules() {
  MouseUnitInit();
  InitCaseTables();
  InitDateTime();
  StartFileModule();
  StartWorkAreas();
}

void InstallToolkitServices() { InstallMessageBox(); }

ToolkitProgram::ToolkitProgram(ProgramOptions options) {
  rt::SetUserEnd(options.unwindOnExit ? rt::UserEnd::kUnwind : rt::UserEnd::kHalt);
  host::Start();
  StartToolkitModules();
  InstallToolkitServices();
  // A program is started from its folder, which holds the swap files of large screen saves: a
  // program of one's own on a fresh drive would have none, and every dialog too large for the
  // heap would lose what it covers. Where it cannot be made the saves say so themselves.
  std::string ignored;
  MakeDirectories(ProgramDir().view(), ignored);
}

ToolkitProgram::~ToolkitProgram() {
  rt::RunExitProcs();
  host::Stop();
}

}  // namespace vx
