// Shows the first records of the DBF table named on the command line, one line per record.
// The lines are static texts in a dialog; the browse control will take their place (scrolling,
// editing) once it is part of the toolkit.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include <veltix/db/work_areas.h>
#include <veltix/platform/dos/dos.h>
#include <veltix/platform/rt/program_end.h>
#include <veltix/services/toolkit_program.h>
#include <veltix/views/application.h>
#include <veltix/views/dialog_box.h>

namespace {

constexpr int kRows = 24;
constexpr uint8_t kColumns = 72;

// The work area's current record as one line, each field padded to its length.
std::string RecordLine() {
  std::string line;
  for (int n = 1; n <= vx::AreaFieldCount(); ++n) {
    std::string text = vx::AreaGetRaw(n);
    text.resize(std::max<std::size_t>(vx::AreaFieldLength(n), vx::AreaFieldName(n).size()), ' ');
    line += text + ' ';
  }
  return line;
}

std::string HeaderLine() {
  std::string line;
  for (int n = 1; n <= vx::AreaFieldCount(); ++n) {
    std::string name = vx::AreaFieldName(n);
    name.resize(std::max<std::size_t>(vx::AreaFieldLength(n), name.size()), ' ');
    line += name + ' ';
  }
  return line;
}

void ShowTable(const std::string& title) {
  vx::DialogBox dialog(10, 40, 620, 400, title, vx::DefaultColors, vx::vfNoSaveUnder);
  dialog.AddText(12, 30, kColumns, HeaderLine(), 1, 7, 0);
  int row = 0;
  for (vx::GoTop(); !vx::AreaEof() && row < kRows; vx::Skip(1), ++row) {
    dialog.AddText(12, static_cast<int16_t>(44 + 12 * row), kColumns, RecordLine(), 0, 7, 0);
  }
  dialog.AddButton(265, 360, 0, 0, "~Close", vx::kbEnter, true, 0);
  dialog.Draw();
  vx::Event e;
  do dialog.HandleEvent(e); while (!e.IsKey(vx::kbEnter) && !e.IsKey(vx::kbEsc));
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
    std::transform(text->begin(), text->end(), text->begin(), [](unsigned char c) { return std::toupper(c); });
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
  if (drive == 0 || !vx::UseTable(std::string(1, drive) + ":\\" + base)) {
    std::fprintf(stderr, "table_viewer: cannot open %s\n", file.c_str());
    return 1;
  }
  auto app = vx::StartApplication<vx::Application>("Table viewer", vx::DefaultColors, vx::vfNoSaveUnder);
  app->Draw();
  ShowTable(file.filename().string());
  return 0;
}
