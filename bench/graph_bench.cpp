// Speed of the graphics library's heaviest operations: a full-screen Bar, many short texts,
// saving and restoring the whole screen as 16-row image strips, and a whole-screen flood fill.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/graph/device.h"
#include "platform/graph/framebuffer.h"
#include "platform/graph/graph.h"

namespace {

// Times drawing into the library's framebuffer in memory, over a device that opens and closes
// without doing anything. The library's state is global, so each benchmark first calls
// StartGraphics, outside its timed loop, to reset it and enter graphics mode again. The loops then
// call the drawing functions directly on that one shared screen.
class NullDevice : public graph::Device {
 public:
  bool Open(std::string&) override { return true; }
  void Close() override {}
};

void StartGraphics() {
  // Static because the library is handed its address and uses it after this function returns.
  static NullDevice device;
  graph::ResetForTests();
  graph::SetDevice(&device);
  graph::RegisterBGIdriver(graph::LinkedEgaVgaDriver());
  graph::RegisterBGIfont(graph::LinkedSmallFont());
  int driver = graph::VGA;
  int mode = graph::VGAHi;
  graph::InitGraph(driver, mode, "");
}

void BM_FullScreenBar(benchmark::State& state) {
  StartGraphics();
  int colour = 0;
  for (auto _ : state) {
    graph::SetFillStyle(graph::SolidFill, colour = (colour + 1) & 15);
    graph::Bar(0, 0, 639, 479);
    benchmark::DoNotOptimize(graph::Screen().Data());
  }
}
BENCHMARK(BM_FullScreenBar);

void BM_TenThousandOutTextXY(benchmark::State& state) {
  StartGraphics();
  const int font = static_cast<int>(state.range(0));
  graph::SetTextStyle(font, graph::HorizDir, font == graph::SmallFont ? 4 : 1);
  const std::string text = "Fields, ListBoxes";
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) graph::OutTextXY((i * 37) % 500, (i * 13) % 460, text);
    benchmark::DoNotOptimize(graph::Screen().Data());
  }
}
BENCHMARK(BM_TenThousandOutTextXY)
    ->Arg(graph::DefaultFont)
    ->Arg(graph::SmallFont)
    ->Unit(benchmark::kMillisecond);

void BM_FullScreenStripsGetAndPut(benchmark::State& state) {
  StartGraphics();
  std::vector<std::vector<uint8_t>> strips;
  // Both corners are inclusive, so a strip has 16 rows and shares its last one with the next
  // strip.
  for (int top = 0; top < 480; top += 15)
    strips.emplace_back(graph::ImageSize(0, top, 639, top + 15));
  for (auto _ : state) {
    for (size_t i = 0; i < strips.size(); ++i) {
      const int top = static_cast<int>(i) * 15;
      // The last of the 32 strips starts at 465, where top + 15 would be 480, so it is cut to row
      // 479.
      graph::GetImage(0, top, 639, std::min(top + 15, 479), strips[i].data());
    }
    for (size_t i = 0; i < strips.size(); ++i) {
      graph::PutImage(0, static_cast<int>(i) * 15, strips[i].data(), graph::NormalPut);
    }
  }
}
BENCHMARK(BM_FullScreenStripsGetAndPut)->Unit(benchmark::kMicrosecond);

void BM_WholeScreenFloodFill(benchmark::State& state) {
  StartGraphics();
  int colour = 1;
  for (auto _ : state) {
    // Neither colour is the border colour 15, so what one pass painted does not stop the next.
    colour = colour == 1 ? 2 : 1;
    graph::SetFillStyle(graph::SolidFill, colour);
    graph::FloodFill(320, 240, 15);
  }
}
BENCHMARK(BM_WholeScreenFloodFill)->Unit(benchmark::kMicrosecond);

}  // namespace
