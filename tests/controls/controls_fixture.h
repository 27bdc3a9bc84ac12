#pragma once
// What the screen tests of the controls share: a headless screen with the toolkit's program-wide
// state reset and a status bar for hints, a recorder of the program's waits (a button flash is a
// 150 ms wait with the button drawn pressed), and a loop that drives a dialog as its owner does.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/host_services.h"
#include "tests/ui/screen_harness.h"
#include "views/dialog_box.h"
#include "views/status_bar.h"

namespace controls_test {

// Forwards every host call and keeps each Delay with the screen as it was when the wait began.
class WaitRecorder : public rt::HostServices {
 public:
  struct Wait {
    int64_t ms;
    std::vector<uint8_t> screen;
    uint8_t Pixel(int x, int y) const;
  };

  WaitRecorder();
  ~WaitRecorder() override;
  WaitRecorder(const WaitRecorder&) = delete;
  WaitRecorder& operator=(const WaitRecorder&) = delete;

  void PollInput() override { inner_.PollInput(); }
  void IdleAfterEmptyPoll() override { inner_.IdleAfterEmptyPoll(); }
  void Delay(int64_t ms) override;
  void StartTone(int hz) override { inner_.StartTone(hz); }
  void StopTone() override { inner_.StopTone(); }
  void Bell() override { inner_.Bell(); }
  void SetTextMode(int mode) override { inner_.SetTextMode(mode); }
  bool KeyWaiting() override { return inner_.KeyWaiting(); }
  uint16_t ReadKeyWord() override { return inner_.ReadKeyWord(); }
  void ClockRead() override { inner_.ClockRead(); }

  // The waits of a button flash (150 ms), in order.
  std::vector<const Wait*> Flashes() const;
  void Clear() { waits_.clear(); }

 private:
  rt::HostServices& inner_;
  std::vector<Wait> waits_;
};

// A push button is drawn pressed when its bevel is white along the bottom edge.
bool ShownPressed(const WaitRecorder::Wait& wait, const vx::Button& button);

class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest();
  ~ControlsTest() override;

  // Cycles of the dialog until one returns a key event (what an owner's loop reacts to).
  vx::Event NextKey(vx::DialogBox& dialog);
  // Queues a marker key after the input given so far and cycles the dialog until the marker
  // comes back: the events the dialog returned before it, leaving out those it used up.
  std::vector<vx::Event> OwnerSees(vx::DialogBox& dialog);

  ui_test::ScreenHarness screen;
  std::unique_ptr<vx::StatusBar> statusBar;
  WaitRecorder waits;
};

// A key word no control reacts to, which marks the end of a test's input.
inline constexpr uint16_t kEndOfInput = 0xFEFE;

// A click as script lines: the button held for 30 ms, so the event source sees the press
// however its polls fall.
std::string Click(int x, int y, std::string_view button = "left");

// Whether the events hold a key event with the code.
bool HasKey(const std::vector<vx::Event>& events, uint16_t keyCode);

// The pixels of the whole screen, to compare before and after.
std::vector<uint8_t> Snapshot();
// Pixels that differ from a snapshot inside the rectangle (corners included).
int ChangedPixels(const std::vector<uint8_t>& snapshot, int x1, int y1, int x2, int y2);
// The light-grey box at (x, y) of size (w, h) shows exactly text in black in the small font.
::testing::AssertionResult HintIs(std::string_view text);

}  // namespace controls_test

namespace controls_test {

// Stands in for a typed input field: it refuses to give up the focus while its value is marked
// invalid, as a field does after showing its error.
class FakeField : public vx::DialogControl {
 public:
  FakeField(int16_t x, int16_t y, bool& valid)
      : vx::DialogControl(x, y, 80, 12, graph::White, vx::vfNoSaveUnder), valid_(valid) {
    SetColors(1, 15, 5, 8);
  }
  bool SetFocus(bool value) override {
    vx::DialogControl::SetFocus(value);
    return value || valid_;
  }
  void Draw() override { DrawFramed(); }

 private:
  bool& valid_;
};

}  // namespace controls_test
