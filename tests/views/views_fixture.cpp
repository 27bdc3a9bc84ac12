/*
 * Gives each screen test a fresh toolkit on a headless screen and lets it compare what was drawn.
 * The toolkit keeps state for the whole program, so it is reset both before and after a test. Text
 * is checked by drawing the expected box over the real one, comparing the two pixel copies and
 * putting the real one back.
 */
#include "tests/views/views_fixture.h"

#include <string>

#include "gfx/graphics.h"
#include "gfx/mouse.h"
#include "gfx/popups.h"
#include "gfx/screen_store.h"
#include "platform/graph/framebuffer.h"
#include "services/date_time.h"
#include "views/application.h"
#include "views/service_hooks.h"
#include "views/status_bar.h"

namespace views_test {

namespace {

ui_test::HarnessOptions HarnessOptionsFor(const FixtureOptions& options) {
  ui_test::HarnessOptions harness;
  harness.clockStart = options.clockStart;
  harness.mouse = options.mouse;
  harness.startGraphics = options.startGraphics;
  return harness;
}

// The hooks are cleared as well, so that a procedure set by one test is not called in the next.
void ResetToolkitState() {
  vx::ResetMouseModuleForTests();
  vx::ResetPopupsForTests();
  vx::ResetSwapCounterForTests();
  vx::ResetDateTimeForTests();
  vx::ResetEventSourceForTests();
  vx::ResetStatusBarStateForTests();
  vx::ResetApplicationStateForTests();
  vx::SetMessageBoxProc(nullptr);
  vx::SetScreenSaverProc(nullptr);
}

}  // namespace

// The screen member is built first, then old state is cleared before the mouse unit starts.
// Without graphics, the font and mouse setup are left to the test.
ScreenTest::ScreenTest(const FixtureOptions& options) : screen(HarnessOptionsFor(options)) {
  ResetToolkitState();
  vx::MouseUnitInit();
  if (options.startGraphics) {
    // The harness registers the driver only; the status bar and small labels need the font.
    graph::RegisterBGIfont(graph::LinkedSmallFont());
    vx::InitMouse();
  }
}

ScreenTest::~ScreenTest() { ResetToolkitState(); }

// Commands alone are skipped; an event of another kind, evNothing included, ends the loop.
vx::Event ScreenTest::NextInput() {
  vx::Event e;
  do {
    vx::GetRawEvent(e);
  } while (e.What == vx::evCommand);
  return e;
}

// Pixels are stored row by row, the order in which BoxShowsSmallText writes them back.
std::vector<uint8_t> Snapshot(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) pixels.push_back(graph::Screen().Get(x, y));
  }
  return pixels;
}

::testing::AssertionResult BoxShowsSmallText(int x, int y, int w, int h, int textX, int textY,
                                             std::string_view text, uint8_t style) {
  // Only the box is saved and put back, so the text must fit inside it.
  const std::vector<uint8_t> shown = Snapshot(x, y, x + w, y + h);
  vx::GraphState saved;
  vx::SaveGraphState(saved);
  vx::Panel(x, y, w, h, style, true, graph::LightGray);
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  graph::SetTextStyle(graph::SmallFont, graph::HorizDir, 4);
  graph::SetColor(graph::Black);
  if (!text.empty()) graph::OutTextXY(textX, textY, std::string(text));
  const std::vector<uint8_t> expected = Snapshot(x, y, x + w, y + h);
  vx::RestoreGraphState(saved);
  std::size_t i = 0;
  for (int py = y; py <= y + h; ++py) {
    for (int px = x; px <= x + w; ++px) graph::Screen().Set(px, py, shown[i++]);
  }
  if (shown == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the box at (" << x << ", " << y << ") does not show \""
                                       << text << "\"";
}

}  // namespace views_test
