/*
 * Ties the help viewer, the help compiler and the built-in help text to one base name in the
 * program's folder. The viewer and the installer both use kDemoHelpBaseName, so they stay on the
 * same file set.
 */
#include "demo/demo_help.h"

#include "base/file_names.h"
#include "demo/demo_globals.h"
#include "platform/dos/dos.h"
#include "services/help_compiler.h"
#include "services/help_viewer.h"

namespace vx {

namespace {

constexpr int16_t kViewerX = 20, kViewerY = 50;
constexpr uint8_t kViewerRows = 20, kViewerCols = 70;

// Nothing is put between folder and name, so ProgramDir must end with its separator.
ShortString InProgramDir(std::string_view name) { return ProgramDir().append(name); }

}  // namespace

ShortString DemoHelpName() { return InProgramDir(kDemoHelpBaseName); }

void ShowHelpTopic(uint16_t topic) {
  ShowHelp(kViewerX, kViewerY, kViewerRows, kViewerCols, DemoHelpName(), topic, Colors);
}

void CompileDemoHelpFile(std::string_view baseName, const ColorSet& colors) {
  CompileHelpFile(InProgramDir(baseName), colors);
}

bool InstallHelpSource(std::string& error) {
  const ShortString path = InProgramDir(kDemoHelpBaseName).append(".TXT");
  if (FileExists(path)) return true;
  const std::string_view text = DemoHelpSource();
  dos::Handle handle = 0;
  uint16_t code = dos::Create(path, 0, handle);
  if (code == dos::kOk) {
    std::size_t done = 0;
    code = dos::Write(handle, text.data(), text.size(), done);
    if (code == dos::kOk && done != text.size()) code = dos::kWriteFault;
    const uint16_t closed = dos::Close(handle);
    if (code == dos::kOk) code = closed;
    // The first error is kept, and the partial file goes, because FileExists would otherwise
    // accept it at the next start.
    if (code != dos::kOk) dos::Delete(path);
  }
  if (code == dos::kOk) return true;
  error = "cannot write " + path.str() + " (DOS error " + std::to_string(code) + ")";
  return false;
}

}  // namespace vx
