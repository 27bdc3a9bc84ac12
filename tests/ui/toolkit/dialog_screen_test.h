#pragma once
// The fixture of the tests that drive a dialog as its owner does: a light-grey desktop with a
// status bar for hints, a recorder of the program's waits (a button flash is a wait of
// kButtonFlashMs with the button drawn pressed), and the owner's loop.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/button.h"
#include "controls/dialog_box.h"
#include "controls/dialog_control.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "tests/ui/wait_recorder.h"
#include "views/status_bar.h"

namespace ui_test {

class DialogScreenTest : public ToolkitScreenTest {
 protected:
  DialogScreenTest();
  ~DialogScreenTest() override;

  // Cycles of the dialog until one returns a key event (what an owner's loop reacts to).
  vx::Event NextKey(vx::DialogBox& dialog);
  // Queues kEndOfInput after the input given so far and cycles the dialog until it comes back:
  // the events the dialog returned before it, leaving out those it used up.
  std::vector<vx::Event> OwnerSees(vx::DialogBox& dialog);
  // The same after queueing the keys ("Down Down Enter").
  std::vector<vx::Event> OwnerSees(vx::DialogBox& dialog, std::string_view keys);
  // How many of the recorded flash messages showed exactly text.
  int TimesFlashed(std::string_view text);

  std::unique_ptr<vx::StatusBar> statusBar;
  WaitRecorder waits;
};

// A key word no control reacts to, which marks the end of a test's input.
inline constexpr uint16_t kEndOfInput = 0xFEFE;

// A click as script lines: the button held for 30 ms, so the event source sees the press however
// its polls fall.
std::string HeldClick(int x, int y, std::string_view button = "left");

// A left press released as soon as the program has seen it: one step of a control that repeats
// while the button is held (a scroll bar), where a held click would step again.
std::string QuickClick(int x, int y);
// A left press at (x, y), the pointer moved through the points with 20 ms at each, a further
// holdMs with the button down, then the release.
std::string Drag(int x, int y, const std::vector<std::pair<int, int>>& points, int holdMs = 0);

// Whether the events hold a key event with the code.
bool HasKey(const std::vector<vx::Event>& events, uint16_t keyCode);

// The button flashes among the recorded waits, in order.
std::vector<const WaitRecorder::Wait*> Flashes(const WaitRecorder& waits);
// A push button is drawn pressed when its bevel is white along the bottom edge and not along the
// top.
bool ShownPressed(const WaitRecorder::Wait& wait, const vx::Button& button);

// Stands in for a typed input field: it refuses to give up the focus while its value is marked
// invalid, as a field does after showing its error.
class RefusingField : public vx::DialogControl {
 public:
  RefusingField(int16_t x, int16_t y, const bool& valid);
  bool SetFocus(bool value) override;
  bool DecidesOnLeave() const override { return true; }
  void Draw() override { DrawFramed(); }

 private:
  const bool& valid_;
};

}  // namespace ui_test
