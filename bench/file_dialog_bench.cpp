// What opening the file dialog on a directory of 10,000 files costs: reading and sorting the
// file list, building and drawing the dialog with its first page of names, and paging through
// the list. One frame at this screen size is 16 ms.
//   build/bench/file_dialog_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/headless_screen.h"
#include "platform/dos/dos.h"
#include "services/file_dialog.h"
#include "views/event.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFileCount = 10000;

// The headless screen with graphics on, and C: on a folder of kFileCount empty files written in
// an order unlike their names', made once for every benchmark.
class Setting {
 public:
  Setting() : root_(fs::temp_directory_path() / "vx_file_dialog_bench") {
    if (!fs::exists(root_ / ".complete")) {
      fs::remove_all(root_);
      fs::create_directories(root_);
      for (int i = kFileCount - 1; i >= 0; --i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.DAT", (i * 7919) % kFileCount);
        std::ofstream(root_ / name);
      }
      std::ofstream(root_ / ".complete");  // a dot-file DOS does not see
    }
    dos::MountDrive('C', root_);
    dos::SelectDrive(2);
    dos::ChangeDir("C:\\");
  }
  ~Setting() { dos::ResetForTests(); }

 private:
  bench::HeadlessScreen screen_;
  fs::path root_;
};

void BM_ReadAndSortFiles(benchmark::State& state) {
  Setting setting;
  vx::file_dialog::CurDir = "C:\\";
  for (auto _ : state) {
    vx::file_dialog::ReadFiles("*.*");
    benchmark::DoNotOptimize(vx::file_dialog::FileList.Count());
  }
  state.counters["files"] = static_cast<double>(vx::file_dialog::FileList.Count());
  vx::file_dialog::FileList.Clear();
}
BENCHMARK(BM_ReadAndSortFiles)->Unit(benchmark::kMillisecond);

// Everything between the user's command and the dialog on the screen: the current directory,
// the files, the directories and the drives read, the items built, the window drawn.
void BM_OpenAndDrawFirstPage(benchmark::State& state) {
  Setting setting;
  for (auto _ : state) {
    vx::FileDialog dialog(60, 60, "Select File", "*.*", vx::DefaultColors);
    dialog.Draw();
    dialog.Erase();
  }
}
BENCHMARK(BM_OpenAndDrawFirstPage)->Unit(benchmark::kMillisecond);

// The dialog drawn on the folder, its file list already read.
struct DrawnDialog {
  DrawnDialog() { dialog.Draw(); }
  ~DrawnDialog() { dialog.Erase(); }
  vx::ComboBox& Files() { return *static_cast<vx::ComboBox*>(dialog.ItemAt(4)); }

  Setting setting;
  vx::FileDialog dialog{60, 60, "Select File", "*.*", vx::DefaultColors};
};

// The first page alone.
void BM_DrawFirstPage(benchmark::State& state) {
  DrawnDialog drawn;
  for (auto _ : state) drawn.Files().DrawRows();
}
BENCHMARK(BM_DrawFirstPage)->Unit(benchmark::kMicrosecond);

// One PgDn at a time through the file list (Home again at its end, so no beep is timed).
void BM_PgDnThroughFiles(benchmark::State& state) {
  DrawnDialog drawn;
  vx::ComboBox& files = drawn.Files();
  vx::Event e;
  vx::MakeKeyEvent(e, vx::kbDown);  // the typing into the list
  files.HandleEvent(e);
  for (auto _ : state) {
    vx::MakeKeyEvent(e, files.CurrentItem == files.Count ? vx::kbHome : vx::kbPgDn);
    files.HandleEvent(e);
    benchmark::DoNotOptimize(files.TopItem);
  }
}
BENCHMARK(BM_PgDnThroughFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
