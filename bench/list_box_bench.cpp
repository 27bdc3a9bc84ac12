// What a list box costs per keystroke: redrawing a full page of rows, and stepping through a long
// list by PgDn (each step redraws the page and moves the scroll bar's thumb); and the same for the
// fields demo's combo box, whose every step also copies the new item into its field. One frame at
// this screen size is 16 ms; all should stay far below it.
//   build/bench/list_box_bench
#include <benchmark/benchmark.h>

#include <string>

#include "base/strings.h"
#include "bench/headless_screen.h"
#include "controls/combo_box.h"
#include "controls/list_box.h"
#include "views/event.h"

namespace {

using Screen = bench::HeadlessScreen;

vx::ItemSource DemoItems() {
  return [](uint16_t index, vx::ShortString& s, uint16_t) {
    s = " ListBox Item # " + vx::IntToStr(index);
  };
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

// The fields demo's combo box: 2000 items in 10 rows, dropped by Down, then PgDn as above.
void BM_PgDnThroughComboList(benchmark::State& state) {
  Screen screen;
  vx::ShortString text("Hello world");
  const vx::ItemSource items = [](uint16_t index, vx::ShortString& s, uint16_t) {
    s = "ComboBox Item # " + vx::IntToStr(index);
  };
  vx::ComboBox combo(20, 20, text, 21, nullptr, 2000, 10, items, nullptr, vx::DefaultColors,
                     vx::vfDropDown | vx::vfCheckOnLeave | vx::vfSunken);
  combo.Draw();
  combo.SetFocus(true);
  vx::Event open = Key(vx::kbDown);
  combo.HandleEvent(open);
  if (!combo.ListHasTyping()) state.SkipWithError("Down did not drop the list");
  for (auto _ : state) {
    vx::Event e = Key(combo.CurrentItem == combo.Count ? vx::kbHome : vx::kbPgDn);
    combo.HandleEvent(e);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_PgDnThroughComboList)->Unit(benchmark::kMicrosecond);

}  // namespace
