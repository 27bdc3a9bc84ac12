#include "demo/demo_program.h"

#include <cstdio>
#include <string_view>

#include "base/file_names.h"
#include "demo/demo_actions.h"
#include "demo/demo_application.h"
#include "demo/demo_globals.h"
#include "demo/demo_help.h"
#include "demo/table_demo.h"
#include "platform/display/host.h"
#include "platform/dos/dos.h"
#include "platform/rt/program_end.h"
#include "services/screen_saver.h"
#include "services/toolkit_program.h"

namespace vx {

void InstallServices() {
  InstallToolkitServices();
  InstallScreenSaver();
}

bool EnsureProgramDirectory(std::string& error) {
  return MakeDirectories(ProgramDir().view(), error);
}

int RunDemoProgram() {
  InstallServices();
  InstallDemoActions();
  std::string error;
  // Without its folder the program has nowhere for its swap files and help: a bad setting
  // (VELTIX_PROGRAM, or a drive that cannot hold it), not something to run on without.
  if (!EnsureProgramDirectory(error)) {
    std::fprintf(stderr, "veltix-demo: %s\n", error.c_str());
    rt::Halt(host::kBadSettingsStatus);
  }
  if (!InstallHelpSource(error)) {
    std::fprintf(stderr, "veltix-demo: %s\n", error.c_str());
  }
  if (!EnsureSampleTable(error)) std::fprintf(stderr, "veltix-demo: %s\n", error.c_str());
  ResetDemoGlobals();
  auto app = StartApplication<DemoApplication>();
  TheApp = app.get();
  app->NewStatusBar();
  app->SetFillColor(7);
  app->Draw();
  app->Run(AppEvent);
  TheApp = nullptr;
  app.reset();
  return 0;
}

}  // namespace vx
