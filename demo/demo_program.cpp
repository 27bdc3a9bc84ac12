#include "demo/demo_program.h"

#include <cstdio>
#include <string_view>

#include "demo/demo_actions.h"
#include "demo/demo_application.h"
#include "demo/demo_globals.h"
#include "demo/demo_help.h"
#include "gfx/file_names.h"
#include "platform/dos/dos.h"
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

bool EnsureProgramDirectory(std::string& error) {
  const ShortString dir = ProgramDir();
  // Each level from the drive's root down: "C:\VELTIX", then "C:\VELTIX\BIN" ...
  for (std::size_t pos = dir.find('\\', 3); pos != ShortString::npos; pos = dir.find('\\', pos + 1)) {
    const std::string level = dir.substr(0, pos).str();
    if (IsDirectory(level)) continue;
    const uint16_t code = dos::MakeDir(level);
    if (code != dos::kOk) {
      error = "cannot create " + level + " (DOS error " + std::to_string(code) + ")";
      return false;
    }
  }
  return true;
}

int RunDemoProgram() {
  InstallServices();
  InstallDemoActions();
  std::string error;
  if (!EnsureProgramDirectory(error) || !InstallHelpSource(error)) {
    std::fprintf(stderr, "veltix-demo: %s\n", error.c_str());
  }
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
