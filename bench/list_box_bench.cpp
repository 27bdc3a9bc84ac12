// What a list box costs per keystroke: redrawing a full page of rows, and stepping through a long
// list by PgDn (each step redraws the page and moves the scroll bar's thumb). One frame at this
// screen size is 16 ms; both should stay far below it.
//   build/bench/list_box_bench
#include <benchmark/benchmark.h>

#include <string>

#include "controls/list_box.h"
#include "gfx/graphics.h"
#include "gfx/mouse.h"
#include "gfx/strings.h"
#include "platform/display/host.h"
#include "views/event.h"

namespace {

// The headless screen with graphics on and the mouse module started, as the program has them.
class Screen {
 public:
  Screen() {
    host::Settings settings;
    settings.backend = "headless";
    std::string error;
    host::TryStart(settings, error);
    vx::MouseUnitInit();
    vx::OpenGraphics();
    vx::InitMouse();
  }
  ~Screen() {
    vx::CloseGraphics();
    vx::ResetMouseModuleForTests();
    host::Stop();
  }
};

vx::ItemSource DemoItems() {
  return [](uint16_t index, vx::ShortString& s, uint16_t) { s = " ListBox Item # " + vx::IntToStr(index); };
}

vx::Event Key(uint16_t code) {
  vx::Event e;
  vx::MakeKeyEvent(e, code);
  return e;
}

void BM_RedrawPage(benchmark::State& state) {
  Screen screen;
  const auto rows = static_cast<uint8_t>(state.range(0));
  vx::ListBox list(20, 20, 2000, rows, 30, DemoItems(), nullptr, vx::DefaultColors,
                   vx::vfSunken | vx::vfCheckMarks | vx::vfNoSaveUnder);
  list.Draw();
  list.SetFocus(true);
  for (auto _ : state) list.DrawRows();
  state.counters["rows"] = rows;
}
BENCHMARK(BM_RedrawPage)->Arg(8)->Arg(25)->Unit(benchmark::kMicrosecond);

// One PgDn at a time through 2000 items; at the end Home starts again (a page redraw as well), so
// the beep past the end is never timed.
void BM_PgDnThroughList(benchmark::State& state) {
  Screen screen;
  const auto rows = static_cast<uint8_t>(state.range(0));
  vx::ListBox list(20, 20, 2000, rows, 30, DemoItems(), nullptr, vx::DefaultColors,
                   vx::vfSunken | vx::vfNoSaveUnder);
  list.Draw();
  list.SetFocus(true);
  for (auto _ : state) {
    vx::Event e = Key(list.CurrentItem == list.Count ? vx::kbHome : vx::kbPgDn);
    list.HandleEvent(e);
    benchmark::DoNotOptimize(list.TopItem);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_PgDnThroughList)->Arg(8)->Arg(25)->Unit(benchmark::kMicrosecond);

}  // namespace
