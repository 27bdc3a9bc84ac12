#include "tests/ui/toolkit/toolkit_screen_test.h"

#include <string>
#include <vector>

#include "gfx/graphics.h"
#include "gfx/mouse.h"
#include "gfx/popups.h"
#include "gfx/screen_store.h"
#include "platform/graph/framebuffer.h"
#include "services/date_time.h"
#include "tests/ui/screen_pixels.h"
#include "views/application.h"
#include "views/dialog_box.h"
#include "views/service_hooks.h"
#include "views/status_bar.h"

namespace ui_test {
namespace {

// The harness starts the host only; graphics are opened by the toolkit's own call.
HarnessOptions HostOnly(HarnessOptions options) {
  options.startGraphics = false;
  return options;
}

void ResetToolkitState() {
  vx::ResetMouseModuleForTests();
  vx::ResetPopupsForTests();
  vx::ResetSwapCounterForTests();
  vx::ResetDateTimeForTests();
  vx::ResetEventSourceForTests();
  vx::ResetStatusBarStateForTests();
  vx::ResetApplicationStateForTests();
  vx::ResetDialogStateForTests();
  vx::SetMessageBoxProc(nullptr);
  vx::SetScreenSaverProc(nullptr);
}

}  // namespace

ToolkitScreenTest::ToolkitScreenTest(const HarnessOptions& options) : screen(HostOnly(options)) {
  ResetToolkitState();
  vx::MouseUnitInit();
  if (options.startGraphics) {
    vx::OpenGraphics();
    vx::InitMouse();
  }
}

ToolkitScreenTest::~ToolkitScreenTest() { ResetToolkitState(); }

vx::Event ToolkitScreenTest::NextInput() {
  vx::Event e;
  do {
    vx::GetRawEvent(e);
  } while (e.What == vx::evCommand);
  return e;
}

::testing::AssertionResult BoxShowsSmallText(int x, int y, int w, int h, int textX, int textY,
                                             std::string_view text, uint8_t style) {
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

::testing::AssertionResult HintIs(std::string_view text) {
  return BoxShowsSmallText(4, 464, 389, 12, 10, 464, text, vx::psNone);
}

}  // namespace ui_test
