// One keystroke in the text editor with its buffer full: the row geometry is walked again over
// the whole text and every visible row from the cursor's down is redrawn, which is what typing
// near the top of a full text costs. The demo's editor (20 x 60 in its 6000-byte buffer) and one
// whose grid holds 6000 characters (75 x 80, partly off the screen, where drawing is clipped).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "controls/text_editor.h"
#include "gfx/graphics.h"
#include "platform/bios/key_words.h"
#include "platform/bios/keyboard.h"
#include "platform/display/host.h"

namespace {

class Screen {
 public:
  Screen() {
    host::Settings settings;
    settings.backend = "headless";
    std::string error;
    host::TryStart(settings, error);
    vx::OpenGraphics();
  }
  ~Screen() {
    vx::CloseGraphics();
    host::Stop();
  }
};

void Press(vx::TextEditor& editor, uint16_t keyCode) {
  vx::Event e;
  vx::MakeKeyEvent(e, keyCode);
  editor.HandleEvent(e);
}

// Each iteration types a character at row 1, column 1 (the full text gives up its last one) and
// takes it back with Backspace: two keystrokes, each redrawing every row.
void KeystrokeInFullText(benchmark::State& state) {
  Screen screen;
  const auto rows = static_cast<uint8_t>(state.range(0));
  const auto cols = static_cast<uint8_t>(state.range(1));
  const std::size_t capacity = std::size_t{rows} * cols + 1;
  std::vector<uint8_t> buffer(std::max<std::size_t>(6000, capacity + 1), 0);
  for (std::size_t k = 0; k < capacity; ++k) {
    buffer[k] = k % 50 == 49 ? vx::LineBreak : static_cast<uint8_t>('a' + k % 26);
  }
  vx::TextEditor editor(2, 2, rows, cols, buffer.data(), vx::DefaultColors, vx::vfSunken);
  editor.SetShowStatus(true);
  editor.SetFocus(true);
  bios::SetShiftFlags(bios::kInsert);
  for (auto _ : state) {
    Press(editor, 'x');
    Press(editor, vx::kbBackspace);
    benchmark::DoNotOptimize(buffer.data());
  }
  // The first Backspace may leave the text one short of Capacity (a break before the one cut).
  if (editor.TextLength() + 1 < static_cast<int>(capacity) || editor.Offset != 0) {
    state.SkipWithError("the text did not stay full or the cursor moved");
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.SetLabel("items = keystrokes");
}
BENCHMARK(KeystrokeInFullText)->Args({20, 60})->Args({75, 80})->Unit(benchmark::kMicrosecond);

}  // namespace
