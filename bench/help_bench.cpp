// The help system at its largest: a source of 250 topics (all the index holds) of 100 lines each,
// about 1.7 MB, compiled into its help file; then the last topic opened, once as the reader finds
// it and reads a screenful of lines, once as the viewer window is built and drawn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/graphics.h"
#include "platform/display/host.h"
#include "platform/dos/dos.h"
#include "services/help_compiler.h"
#include "services/help_topic_file.h"
#include "services/help_viewer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTopics = 250, kLines = 100;

// The headless screen with graphics on, drive C: on a scratch folder holding C:\BENCH.TXT.
class HelpBench {
 public:
  HelpBench() : root_(fs::temp_directory_path() / ("vx_help_bench_" + std::to_string(::getpid()))) {
    fs::create_directories(root_);
    // The progress box looks for a key at every step; a long wait keeps the backend from taking
    // the empty keyboard for a program stuck without input.
    std::ofstream script(root_ / "input.script");
    for (int day = 0; day < 30; ++day) script << "wait 86400000\n";
    script.close();
    host::Settings settings;
    settings.backend = "headless";
    settings.scriptPath = (root_ / "input.script").string();
    std::string error;
    if (!host::TryStart(settings, error)) std::fprintf(stderr, "help_bench: %s\n", error.c_str());
    vx::OpenGraphics();
    dos::MountDrive('C', root_);
    std::ofstream source(root_ / "BENCH.TXT", std::ios::binary);
    for (int t = 1; t <= kTopics; ++t) {
      source << t << "@START@Topic number " << t << "\r\n";
      for (int n = 1; n <= kLines; ++n) {
        source << "Line " << n << " of topic " << t
               << ": the help text runs on in words like these.\r\n";
      }
      source << "@END@\r\n";
    }
  }
  ~HelpBench() {
    vx::CloseGraphics();
    host::Stop();
    fs::remove_all(root_);
  }
  uintmax_t Size(const char* name) const { return fs::file_size(root_ / name); }

 private:
  fs::path root_;
};

void BM_CompileHelpFile_250TopicsOf100Lines(benchmark::State& state) {
  HelpBench bench;
  for (auto _ : state) vx::CompileHelpFile("C:\\BENCH", vx::DefaultColors);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bench.Size("BENCH.TXT")));
  state.counters["hlp_bytes"] = static_cast<double>(bench.Size("BENCH.HLP"));
}
BENCHMARK(BM_CompileHelpFile_250TopicsOf100Lines)->Unit(benchmark::kMillisecond);

void BM_OpenLastTopicAndReadAScreenful(benchmark::State& state) {
  HelpBench bench;
  vx::CompileHelpFile("C:\\BENCH", vx::DefaultColors);
  for (auto _ : state) {
    vx::HelpTopicFile file;
    if (file.Open("C:\\BENCH", kTopics) != vx::hoFound)
      state.SkipWithError("the last topic is missing");
    for (uint32_t n = 1; n <= 21; ++n) benchmark::DoNotOptimize(file.Line(n));
  }
}
BENCHMARK(BM_OpenLastTopicAndReadAScreenful)->Unit(benchmark::kMicrosecond);

void BM_ShowLastTopicInTheViewer(benchmark::State& state) {
  HelpBench bench;
  vx::CompileHelpFile("C:\\BENCH", vx::DefaultColors);
  for (auto _ : state) {
    auto viewer = vx::HelpViewer::Create(20, 50, 20, 70, "C:\\BENCH", kTopics, vx::DefaultColors);
    if (!viewer) {
      state.SkipWithError("the last topic is missing");
      break;
    }
    viewer->Draw();
    viewer->Erase();
  }
}
BENCHMARK(BM_ShowLastTopicInTheViewer)->Unit(benchmark::kMicrosecond);

}  // namespace
