/*
 * Runs a file dialog in a hand-written event loop: the dialog handles each event first, then
 * Answered looks at the same event and either stores the choice in DatabasePath or keeps the loop
 * going.
 */
#include "demo/select_file_demo.h"

#include <memory>

#include "base/file_names.h"
#include "demo/demo_actions.h"
#include "demo/demo_globals.h"
#include "services/file_dialog.h"
#include "views/service_hooks.h"

namespace vx {

namespace {

// True when the user chose a file that exists or cancelled; false keeps the dialog open.
bool Answered(const Event& e, const FileDialog& dialog) {
  if (e.IsKey(kbEsc)) return true;
  // After the help the Enter test below returns false, so F1 never closes the dialog.
  if (e.IsKey(kbF1)) ShowDemoHelp(kSelectFileTopic);
  if (!e.IsKey(kbEnter)) return false;
  const ShortString name = dialog.FullFileName();
  if (FileExists(name)) {
    // Esc has returned earlier, so cancelling leaves DatabasePath unchanged.
    DatabasePath = name;
    return true;
  }
  AskMessageBox("E", kNotAValidFilename, name, Colors);
  return false;
}

}  // namespace

void ShowSelectFileDemo() {
  const BoundedString<79> before = CurrentDirectory();
  {
    const auto dialog = std::make_unique<FileDialog>(60, 60, "Select File", "*.*", Colors);
    dialog->Draw();
    Event e;
    do dialog->HandleEvent(e);
    while (!Answered(e, *dialog));
    dialog->Erase();
  }
  ChangeDirectory(before);
}

}  // namespace vx
