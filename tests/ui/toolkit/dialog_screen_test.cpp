/*
 * Drives a dialog by hand and judges it by the events it returns and by what was on screen during
 * its waits. Input is queued on the harness first, then HandleEvent is called in a loop until a
 * key or the end marker comes back. Short-lived drawing, such as flash messages and pressed
 * buttons, is read from the screens the wait recorder kept. The free functions build mouse scripts
 * for that queue or pick events and waits out of the results.
 */
#include "tests/ui/toolkit/dialog_screen_test.h"

#include "platform/graph/graph.h"
#include "tests/ui/screen_pixels.h"

namespace ui_test {

DialogScreenTest::DialogScreenTest() {
  graph::SetFillStyle(graph::SolidFill, graph::LightGray);
  graph::Bar(0, 0, graph::GetMaxX(), graph::GetMaxY());
  statusBar = std::make_unique<vx::StatusBar>(2, 463, 635, 14);
  vx::ActiveStatusBar = statusBar.get();
  statusBar->Draw();
}

DialogScreenTest::~DialogScreenTest() {
  // The global is cleared before the bar is destroyed, so it never points at a freed object.
  vx::ActiveStatusBar = nullptr;
  statusBar.reset();
}

vx::Event DialogScreenTest::NextKey(vx::DialogBox& dialog) {
  vx::Event e;
  // Only a key event ends the loop, so the queued input must hold one that the dialog hands back.
  do {
    dialog.HandleEvent(e);
  } while (e.What != vx::evKeyDown);
  return e;
}

std::vector<vx::Event> DialogScreenTest::OwnerSees(vx::DialogBox& dialog) {
  screen.Key("0xFEFE");
  std::vector<vx::Event> seen;
  for (;;) {
    vx::Event e;
    dialog.HandleEvent(e);
    if (e.IsKey(kEndOfInput)) return seen;
    if (e.What != vx::evNothing) seen.push_back(e);
  }
}

int DialogScreenTest::TimesFlashed(std::string_view text) {
  // A flash message is a red box at the bottom left, shown for 300 ms, its text in white.
  constexpr int64_t kFlashMessageMs = 300;
  const int textY = graph::GetMaxY() - 45 + 7;
  // Eight pixels a character and 20 of margin: five characters give 60, so column 59 must be red
  // and column 61 must not, which rejects a longer message that begins with the same text.
  const int width = static_cast<int>(text.size()) * 8 + 20;
  const std::vector<uint8_t> now = Snapshot();
  int count = 0;
  for (const WaitRecorder::Wait* wait : waits.WaitsOf(kFlashMessageMs)) {
    // The readers work on the live screen, so each kept screen is loaded over it and the present
    // one is put back after the loop.
    LoadSnapshot(wait->screen);
    const bool shown =
        screen.TextAt(10, textY, static_cast<int>(text.size()), graph::White) == text &&
        screen.Pixel(width - 1, textY) == graph::Red &&
        screen.Pixel(width + 1, textY) != graph::Red;
    count += shown ? 1 : 0;
  }
  LoadSnapshot(now);
  return count;
}

std::vector<vx::Event> DialogScreenTest::OwnerSees(vx::DialogBox& dialog, std::string_view keys) {
  screen.Key(keys);
  return OwnerSees(dialog);
}

std::string HeldClick(int x, int y, std::string_view button) {
  const std::string b(button);
  return "move " + std::to_string(x) + " " + std::to_string(y) + "\npress " + b +
         "\nwait 30\nrelease " + b;
}

std::string QuickClick(int x, int y) {
  return "move " + std::to_string(x) + " " + std::to_string(y) + "\npress left\nrelease left";
}

std::string Drag(int x, int y, const std::vector<std::pair<int, int>>& points, int holdMs) {
  std::string script =
      "move " + std::to_string(x) + " " + std::to_string(y) + "\npress left\nwait 20\n";
  for (auto [px, py] : points)
    script += "move " + std::to_string(px) + " " + std::to_string(py) + "\nwait 20\n";
  if (holdMs > 0) script += "wait " + std::to_string(holdMs) + "\n";
  return script + "release left";
}

bool HasKey(const std::vector<vx::Event>& events, uint16_t keyCode) {
  for (const vx::Event& e : events) {
    if (e.IsKey(keyCode)) return true;
  }
  return false;
}

std::vector<const WaitRecorder::Wait*> Flashes(const WaitRecorder& waits) {
  return waits.WaitsOf(static_cast<int64_t>(vx::kButtonFlashMs));
}

bool ShownPressed(const WaitRecorder::Wait& wait, const vx::Button& button) {
  const int bottom = button.Y + button.Height;
  const int middle = button.X + button.Width / 2;
  return wait.Pixel(middle, bottom) == graph::White && wait.Pixel(middle, button.Y) != graph::White;
}

RefusingField::RefusingField(int16_t x, int16_t y, const bool& valid)
    : vx::DialogControl(x, y, 80, 12, graph::White, vx::vfNoSaveUnder), valid_(valid) {
  SetColors(1, 15, 5, 8);
}

bool RefusingField::SetFocus(bool value) {
  vx::DialogControl::SetFocus(value);
  // Taking the focus is granted regardless; giving it up depends on the caller's flag, read afresh
  // through the reference.
  return value || valid_;
}

}  // namespace ui_test
