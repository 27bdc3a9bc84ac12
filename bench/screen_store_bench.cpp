// Saving and restoring screen areas: what every dialog, menu and the screen saver pay when they
// open and close. The full screen is the worst case: 32 strips on the heap, or a 164 KB swap file
// written and read back when the heap is short.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "gfx/graphics.h"
#include "gfx/screen_store.h"
#include "platform/display/host.h"
#include "platform/dos/dos.h"
#include "platform/graph/framebuffer.h"
#include "platform/rt/heap.h"
#include "platform/rt/program_info.h"

namespace {

namespace fs = std::filesystem;

// The headless screen with graphics on and drive C: on a scratch folder for the swap files.
class Screen {
 public:
  Screen() : root_(fs::temp_directory_path() / ("vx_store_bench_" + std::to_string(::getpid()))) {
    host::Settings settings;
    settings.backend = "headless";
    std::string error;
    host::TryStart(settings, error);
    vx::OpenGraphics();
    fs::create_directories(root_ / "VELTIX");
    dos::MountDrive('C', root_);
    rt::SetProgramPath("C:\\VELTIX\\VXDEMO.EXE");
    for (int y = 0; y < graph::kScreenHeight; ++y) {
      for (int x = 0; x < graph::kScreenWidth; ++x) {
        graph::Screen().Row(y)[x] = static_cast<uint8_t>((x ^ y) & 15);
      }
    }
  }
  ~Screen() {
    vx::CloseGraphics();
    host::Stop();
    fs::remove_all(root_);
  }

 private:
  fs::path root_;
};

void SaveAndRestore(benchmark::State& state, int64_t heap, int w, int h, uint8_t expectedMode) {
  Screen screen;
  rt::SetHeapBudget(heap);
  vx::ScreenStore store;
  for (auto _ : state) {
    vx::SaveRegion(0, 0, w, h, store);
    vx::RestoreRegion(0, 0, store);
    benchmark::DoNotOptimize(store.Count);
  }
  if (store.Mode != expectedMode) state.SkipWithError("the store did not take the expected path");
  state.SetBytesProcessed(state.iterations() * int64_t{w + 1} * (h + 1));
}

void BM_FullScreenOnHeap(benchmark::State& state) {
  SaveAndRestore(state, 400 * 1024, 639, 479, vx::smHeap);
}
void BM_FullScreenThroughSwapFile(benchmark::State& state) {
  SaveAndRestore(state, 200000, 639, 479, vx::smSwap);
}
void BM_DialogAsOneImage(benchmark::State& state) {
  SaveAndRestore(state, 400 * 1024, 300, 200, vx::smHeap);
}

BENCHMARK(BM_FullScreenOnHeap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullScreenThroughSwapFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialogAsOneImage)->Unit(benchmark::kMicrosecond);

}  // namespace
