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

namespace {

bool IsDirectory(std::string_view path) {
  uint8_t attributes = 0;
  return dos::GetAttributes(path, attributes) == dos::kOk && (attributes & dos::faDirectory);
}

}  // namespace

bool MakeDirectories(std::string_view dir, std::string& error) {
  // Each level from the drive's root down: "C:\VELTIX", then "C:\VELTIX\BIN" ...
  const std::string path = std::string(dir) + (dir.ends_with('\\') ? "" : "\\");
  for (std::size_t pos = path.find('\\', 3); pos != std::string::npos;
       pos = path.find('\\', pos + 1)) {
    const std::string level = path.substr(0, pos);
    if (IsDirectory(level)) continue;
    const uint16_t code = dos::MakeDir(level);
    if (code != dos::kOk) {
      error = "cannot create " + level + " (DOS error " + std::to_string(code) + ")";
      return false;
    }
  }
  return true;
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
