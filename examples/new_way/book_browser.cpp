// A browse grid on a table with a long host name, in a form run with Execute.
#include <cstdio>

#include <veltix/base/utf8_text.h>
#include <veltix/controls/browse_control.h>
#include <veltix/controls/dialog_box.h>
#include <veltix/services/toolkit_program.h>
#include <veltix/views/application.h>

// Exit code 2 means wrong arguments, 1 a table that did not open or a dialog left without Enter,
// and 0 a normal close.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: book_browser TABLE.dbf\n");
    return 2;
  }
  vx::ToolkitProgram program;
  auto app = vx::StartApplication<vx::Application>("Books", vx::DefaultColors, 0);
  app->Draw();
  vx::DialogBox dialog(10, 40, 620, 400, vx::FromUtf8(argv[1]), vx::DefaultColors, 0);
  vx::DBEdit* grid = dialog.AddDBEdit(10, 30, 24, 74, vx::HostPath(argv[1]), vx::vfSunken);
  dialog.AddButton(265, 360, 0, 0, "~Close", vx::kbEnter, true, 0);
  // The grid can be missing, or exist without an open table; both are tested before Execute, so
  // the dialog never runs without data.
  if (grid == nullptr || !grid->TableOpened()) {
    std::fprintf(stderr, "book_browser: %s cannot be opened\n", argv[1]);
    return 1;
  }
  return dialog.Execute() == vx::kbEnter ? 0 : 1;
}
