// Shows the DBF table named on the command line in the browse control.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include <veltix/controls/browse_control.h>
#include <veltix/controls/dialog_box.h>
#include <veltix/db/work_areas.h>
#include <veltix/platform/dos/dos.h>
#include <veltix/platform/rt/program_end.h>
#include <veltix/services/toolkit_program.h>
#include <veltix/views/application.h>

namespace {

// The table in the browse control: arrows, PgUp/PgDn and the mouse move through its records.
void ShowTable(const std::string& dosName, const std::string& title) {
  vx::DialogBox dialog(10, 40, 620, 400, title, vx::DefaultColors, vx::vfNoSaveUnder);
  dialog.AddButton(265, 360, 0, 0, "~Close", vx::kbEnter, true, 0);
  if (dialog.AddDBEdit(10, 30, 24, 74, dosName, vx::vfSunken) != nullptr) dialog.SetFocusIndex(2);
  dialog.Draw();
  vx::Event e;
  do dialog.HandleEvent(e);
  while (!e.IsKey(vx::kbEnter) && !e.IsKey(vx::kbEsc));
  dialog.Erase();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: table_viewer TABLE.DBF\n");
    return 2;
  }
  const std::filesystem::path file = std::filesystem::absolute(argv[1]);
  std::string base = file.stem().string(), extension = file.extension().string();
  for (std::string* text : {&base, &extension}) {
    std::transform(text->begin(), text->end(), text->begin(),
                   [](unsigned char c) { return std::toupper(c); });
  }
  if (!std::filesystem::is_regular_file(file) || extension != ".DBF") {
    std::fprintf(stderr, "table_viewer: %s is no .DBF file\n", file.c_str());
    return 1;
  }
  vx::ToolkitProgram program;
  // A file that is no table ends the program with a message rather than a run-time error.
  vx::SetErrorHook([](uint16_t code, uint16_t where) {
    std::fprintf(stderr, "table_viewer: the table cannot be read (error %u at %u)\n", code, where);
    rt::Halt(1);
  });
  // The table's folder becomes a DOS drive; the engine opens tables by their DOS names.
  const char drive = dos::MountFree(file.parent_path());
  if (drive == 0) {
    std::fprintf(stderr, "table_viewer: no drive letter is left for %s\n",
                 file.parent_path().c_str());
    return 1;
  }
  auto app =
      vx::StartApplication<vx::Application>("Table viewer", vx::DefaultColors, vx::vfNoSaveUnder);
  app->Draw();
  ShowTable(std::string(1, drive) + ":\\" + base, file.filename().string());
  return 0;
}
