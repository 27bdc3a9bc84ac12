/*
 * Sets up a known screen for control tests and offers ways to drive a dialog and compare pixels.
 * The fixture resets the toolkit's global state, paints a grey background and installs a status
 * bar; its loops then cycle a dialog until the wanted events appear. A recorder in front of the
 * host copies the screen at each wait, which makes short-lived states such as a button flash
 * testable afterwards.
 */
#include "tests/controls/controls_fixture.h"

#include <string>

#include "gfx/graphics.h"
#include "gfx/mouse.h"
#include "gfx/popups.h"
#include "gfx/screen_store.h"
#include "platform/graph/framebuffer.h"
#include "services/date_time.h"
#include "views/application.h"
#include "views/service_hooks.h"

namespace controls_test {

namespace {

// Runs before and after each test, so that neither state nor hooks pass from one test to the next.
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

std::vector<uint8_t> Rect(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) pixels.push_back(graph::Screen().Get(x, y));
  }
  return pixels;
}

}  // namespace

// The current host is taken before this object replaces it; the other way round, calls would be
// forwarded to the recorder itself.
WaitRecorder::WaitRecorder() : inner_(rt::Host()) { rt::SetHostServices(this); }

WaitRecorder::~WaitRecorder() { rt::SetHostServices(&inner_); }

void WaitRecorder::Delay(int64_t ms) {
  // The copy is made before the wait is passed on, so it shows what stands on the screen during
  // the wait.
  waits_.push_back(Wait{ms, Snapshot()});
  inner_.Delay(ms);
}

uint8_t WaitRecorder::Wait::Pixel(int x, int y) const {
  return screen[static_cast<std::size_t>(y) * graph::kScreenWidth + static_cast<std::size_t>(x)];
}

// The pointers lead into the recorder's own list, so they hold only until the next wait is
// recorded or Clear is called.
std::vector<const WaitRecorder::Wait*> WaitRecorder::Flashes() const {
  std::vector<const Wait*> flashes;
  for (const Wait& wait : waits_) {
    if (wait.ms == static_cast<int64_t>(vx::kButtonFlashMs)) flashes.push_back(&wait);
  }
  return flashes;
}

bool ShownPressed(const WaitRecorder::Wait& wait, const vx::Button& button) {
  const int bottom = button.Y + button.Height;
  const int middle = button.X + button.Width / 2;
  // Both edges are tested at the button's middle: white below and not white above means pressed,
  // as a released button has its light edge on top.
  return wait.Pixel(middle, bottom) == graph::White && wait.Pixel(middle, button.Y) != graph::White;
}

ControlsTest::ControlsTest() {
  ResetToolkitState();
  vx::MouseUnitInit();
  graph::RegisterBGIfont(graph::LinkedSmallFont());
  vx::InitMouse();
  graph::SetFillStyle(graph::SolidFill, graph::LightGray);
  graph::Bar(0, 0, graph::GetMaxX(), graph::GetMaxY());
  statusBar = std::make_unique<vx::StatusBar>(2, 463, 635, 14);
  vx::ActiveStatusBar = statusBar.get();
  statusBar->Draw();
}

ControlsTest::~ControlsTest() {
  // The global pointer is cleared first, so that it does not point to a destroyed status bar.
  vx::ActiveStatusBar = nullptr;
  statusBar.reset();
  ResetToolkitState();
}

// Drops events of other kinds and has no other way out, so the queued input must lead to a key
// event.
vx::Event ControlsTest::NextKey(vx::DialogBox& dialog) {
  vx::Event e;
  do {
    dialog.HandleEvent(e);
  } while (e.What != vx::evKeyDown);
  return e;
}

std::vector<vx::Event> ControlsTest::OwnerSees(vx::DialogBox& dialog) {
  // This must stay the same code as kEndOfInput, or the loop below would not find its end.
  screen.Key("0xFEFE");
  std::vector<vx::Event> seen;
  for (;;) {
    vx::Event e;
    dialog.HandleEvent(e);
    if (e.IsKey(kEndOfInput)) return seen;
    if (e.What != vx::evNothing) seen.push_back(e);
  }
}

std::string Click(int x, int y, std::string_view button) {
  const std::string b(button);
  // The script has no line break at its end; a caller that appends more commands has to add one.
  return "move " + std::to_string(x) + " " + std::to_string(y) + "\npress " + b + "\nwait 30\nrelease " + b;
}

bool HasKey(const std::vector<vx::Event>& events, uint16_t keyCode) {
  for (const vx::Event& e : events) {
    if (e.IsKey(keyCode)) return true;
  }
  return false;
}

std::vector<uint8_t> Snapshot() {
  const uint8_t* data = graph::Screen().Data();
  return std::vector<uint8_t>(data, data + graph::kScreenWidth * graph::kScreenHeight);
}

int ChangedPixels(const std::vector<uint8_t>& snapshot, int x1, int y1, int x2, int y2) {
  int changed = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * graph::kScreenWidth + static_cast<std::size_t>(x);
      changed += graph::Screen().Get(x, y) != snapshot[i] ? 1 : 0;
    }
  }
  return changed;
}

::testing::AssertionResult HintIs(std::string_view text) {
  // The corners count, so the box is 390 by 13 pixels.
  constexpr int x = 4, y = 464, w = 389, h = 12;
  const std::vector<uint8_t> shown = Rect(x, y, x + w, y + h);
  vx::GraphState saved;
  vx::SaveGraphState(saved);
  // The expected picture is drawn on the real screen over the hint, read back, and then replaced
  // by the pixels kept in shown.
  vx::Panel(x, y, w, h, vx::psNone, true, graph::LightGray);
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  graph::SetTextStyle(graph::SmallFont, graph::HorizDir, 4);
  graph::SetColor(graph::Black);
  if (!text.empty()) graph::OutTextXY(10, y, std::string(text));
  const std::vector<uint8_t> expected = Rect(x, y, x + w, y + h);
  vx::RestoreGraphState(saved);
  // The index runs row by row, in the same order in which Rect collected the pixels.
  std::size_t i = 0;
  for (int py = y; py <= y + h; ++py) {
    for (int px = x; px <= x + w; ++px) graph::Screen().Set(px, py, shown[i++]);
  }
  if (shown == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the status bar does not show the hint \"" << text << "\"";
}

}  // namespace controls_test
