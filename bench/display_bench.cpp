// Presenting a frame, idling in an event loop, and the waits the toolkit times its feedback with.
//   build-host/bench/display_bench                     the conversion and the headless script
//   xvfb-run -a build-host/bench/display_bench         also the window: idle CPU, Delay accuracy
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/display/frame.h"
#include "platform/display/headless/headless_backend.h"
#include "platform/display/host.h"
#include "platform/graph/framebuffer.h"
#include "platform/graph/graph.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/rt/rt.h"

namespace {

void FillWithPattern() {
  for (int y = 0; y < graph::kScreenHeight; ++y) {
    for (int x = 0; x < graph::kScreenWidth; ++x)
      graph::Screen().Row(y)[x] = static_cast<uint8_t>((x / 7 + y / 5) & 15);
  }
  graph::Screen().MarkChanged();
}

// The work of one presented frame: the framebuffer through the palette into a 32-bit window
// surface at the scale, and the mouse cursor over it.
void BM_PresentFrame(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  FillWithPattern();
  mouse::ResetMouseForTests();
  bios::SetVideoMode(bios::kVgaGraphicsMode, 80, 29);
  mouse::Reset();
  mouse::ShowCursor();
  std::vector<uint32_t> surface(static_cast<std::size_t>(640 * scale) * 480 * scale);
  display::PixelLut lut =
      display::MakeLut([](graph::Rgb c) { return 0xFF000000u | c.r << 16 | c.g << 8 | c.b; });
  for (auto _ : state) {
    auto* pixels = reinterpret_cast<uint8_t*>(surface.data());
    display::ConvertFrame(graph::Screen(), lut, scale, pixels, 640 * scale * 4);
    display::DrawCursor(graph::Screen(), lut, mouse::Cursor(), scale, pixels, 640 * scale * 4);
    benchmark::DoNotOptimize(surface.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(surface.size()) * 4);
}
BENCHMARK(BM_PresentFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// A script with 10 seconds of waits and 20 keys, run by a polling loop on the headless backend.
void BM_HeadlessScriptWithTenSecondsOfWaits(benchmark::State& state) {
  for (auto _ : state) {
    host::Settings settings;
    settings.backend = "headless";
    settings.clockStart = host::LocalDateTime{};
    std::string error;
    if (!host::TryStart(settings, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::string script;
    for (int i = 0; i < 20; ++i) script += "wait 500\nkey A\n";
    host::Headless()->AddScript(script, error);
    int64_t start = host::Clock::MonotonicMs();
    for (int keys = 0; keys < 20;) {
      uint16_t code = 0;
      if (bios::GetKeyEvent(code)) ++keys;
      mouse::GetPositionAndButtons();
    }
    state.counters["virtual_ms"] = static_cast<double>(host::Clock::MonotonicMs() - start);
    host::Stop();
  }
}
BENCHMARK(BM_HeadlessScriptWithTenSecondsOfWaits)->Unit(benchmark::kMillisecond)->Iterations(3);

bool StartWindow(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("needs a display: run under xvfb-run -a");
    return false;
  }
  host::Settings settings;
  std::string error;
  if (!host::TryStart(settings, error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  graph::ResetForTests();
  graph::RegisterBGIdriver(graph::LinkedEgaVgaDriver());
  int driver = graph::VGA, mode = graph::VGAHi;
  graph::InitGraph(driver, mode, "");
  if (driver < 0) {
    state.SkipWithError(graph::DeviceFailureReason().c_str());
    host::Stop();
    return false;
  }
  rt::Delay(300);  // let the window appear and settle before measuring
  return true;
}

void StopWindow() {
  graph::CloseGraph();
  host::Stop();
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A program waiting at its desktop: the event source's loop (shift flags, clock, keyboard, mouse)
// with nothing to find, for five seconds of real time. Reports the share of one core it used.
void BM_IdleEventLoopCpu(benchmark::State& state) {
  if (!StartWindow(state)) return;
  mouse::Reset();
  mouse::ShowCursor();
  for (auto _ : state) {
    double cpuStart = ProcessCpuSeconds();
    auto wallStart = std::chrono::steady_clock::now();
    auto end = wallStart + std::chrono::seconds(5);
    int64_t rounds = 0;
    while (std::chrono::steady_clock::now() < end) {
      benchmark::DoNotOptimize(bios::ShiftFlags());
      benchmark::DoNotOptimize(host::Clock::Now());
      uint16_t code = 0;
      if (bios::GetKeyEvent(code)) continue;
      mouse::GetPositionAndButtons();
      ++rounds;
    }
    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["cpu_percent_of_core"] = 100.0 * (ProcessCpuSeconds() - cpuStart) / wall;
    state.counters["polling_rounds_per_s"] = static_cast<double>(rounds) / wall;
  }
  StopWindow();
}
BENCHMARK(BM_IdleEventLoopCpu)->Iterations(1)->Unit(benchmark::kSecond);

// How long rt::Delay(ms) really takes in the window backend, which keeps the window alive while
// it waits.
void BM_DelayAccuracy(benchmark::State& state) {
  if (!StartWindow(state)) return;
  const int ms = static_cast<int>(state.range(0));
  double worstOver = 0, worstUnder = 0, total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    rt::Delay(ms);
    double took =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    worstOver = std::max(worstOver, took - ms);
    worstUnder = std::max(worstUnder, ms - took);
    total += took;
    ++n;
  }
  state.counters["mean_ms"] = total / static_cast<double>(n);
  state.counters["worst_late_ms"] = worstOver;
  state.counters["worst_early_ms"] = worstUnder;
  StopWindow();
}
BENCHMARK(BM_DelayAccuracy)
    ->Arg(2)
    ->Arg(20)
    ->Arg(150)
    ->Arg(500)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
