/*
 * Holds one path string, filled from StartupProgramPath on first use; a reference from ProgramPath
 * shows later SetProgramPath changes.
 */
#include "platform/rt/program_info.h"

#include "platform/rt/settings.h"
#include "platform/rt/test_reset.h"

namespace rt {
namespace {

std::string& Path() {
  static std::string path = StartupProgramPath();
  return path;
}

}  // namespace

const std::string& ProgramPath() { return Path(); }

void SetProgramPath(std::string_view dosPath) { Path() = std::string(dosPath); }

const rt::TestReset kTestReset(rt::kRunTimeLevel, [] { SetProgramPath(StartupProgramPath()); });

}  // namespace rt
