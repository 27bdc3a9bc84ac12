/*
 * Starts and clears the toolkit around each screen test, and checks drawn pixels against a fresh
 * drawing. The harness comes up first without graphics, then leftover hooks are removed, the mouse
 * module is initialised, and graphics are opened only if the options ask for it. The text checks
 * draw the expected box over the real one, compare the two snapshots and restore what was there.
 * Settings turns the graphics state into text, and UseUnusualSettings gives that state distinctive
 * values.
 */
#include "tests/ui/toolkit/toolkit_screen_test.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/builtin_texts.h"
#include "base/date_time.h"
#include "controls/dialog_box.h"
#include "gfx/graphics.h"
#include "gfx/mouse.h"
#include "gfx/popups.h"
#include "gfx/screen_store.h"
#include "platform/graph/framebuffer.h"
#include "platform/rt/test_reset.h"
#include "tests/ui/screen_pixels.h"
#include "views/application.h"
#include "views/service_hooks.h"
#include "views/status_bar.h"

namespace ui_test {
namespace {

// The harness starts the host only; graphics are opened by the toolkit's own call.
HarnessOptions HostOnly(HarnessOptions options) {
  // The parameter is a copy, so the fixture's constructor can still read the caller's own
  // startGraphics wish afterwards.
  options.startGraphics = false;
  return options;
}

// The modules' state went back when the harness started (and goes back when it stops); the hooks
// a test installed go now.
void ResetToolkitState() {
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

// Runs before the harness member is destroyed, so the hooks are gone by the time the host stops.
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
  // Both corners count: the hint area of 389 by 12 gives 390 * 13 = 5070 pixels, stored row by
  // row, the order in which the loop below puts them back.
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
  // The screen is already restored here, so a failed check does not disturb later ones.
  if (shown == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the box at (" << x << ", " << y << ") does not show \"" << text << "\"";
}

::testing::AssertionResult HintIs(std::string_view text) {
  return BoxShowsSmallText(4, 464, 389, 12, 10, 464, text, vx::psNone);
}

std::string Settings() {
  vx::GraphState s;
  vx::SaveGraphState(s);
  char text[256];
  std::snprintf(text, sizeof text,
                "colour %d bk %d view %d,%d,%d,%d clip %d text %d,%d,%d,%d,%d fill %d,%d "
                "pattern %d line %d,%04X,%d",
                s.Color, s.BkColor, s.ViewPort.X1, s.ViewPort.Y1, s.ViewPort.X2, s.ViewPort.Y2,
                s.ViewPort.Clip, s.Text.Font, s.Text.Direction, s.Text.CharSize, s.Text.Horiz,
                s.Text.Vert, s.Fill.Pattern, s.Fill.Color, s.FillPattern[1], s.Line.LineStyle,
                s.Line.Pattern, s.Line.Thickness);
  return text;
}

void UseUnusualSettings() {
  graph::SetColor(5);
  graph::SetBkColor(1);
  graph::SetViewPort(100, 50, 400, 300, graph::ClipOff);
  graph::SetTextStyle(graph::SmallFont, graph::VertDir, 4);
  graph::SetTextJustify(graph::CenterText, graph::BottomText);
  graph::SetFillPattern(graph::FillPatternType{0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, 9);
  graph::SetLineStyle(graph::DottedLn, 0, graph::ThickWidth);
}

}  // namespace ui_test
