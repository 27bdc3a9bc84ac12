#pragma once
// Shared by the screen tests of gfx/: the headless screen with graphics opened the way the
// program opens them, the toolkit's own module state reset around each test, a recorder of the
// program's waits (to see what a pop-up shows while it waits), and a runner for code that ends
// the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rt/host_services.h"
#include "tests/ui/screen_harness.h"

namespace vx_test {

// Forwards every host call to the services it replaces, and keeps, for each Delay, its length
// and the screen as it was when the wait began.
class WaitRecorder : public rt::HostServices {
 public:
  struct Wait {
    int64_t ms;
    std::vector<uint8_t> screen;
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

  const std::vector<Wait>& waits() const { return waits_; }

 private:
  rt::HostServices& inner_;
  std::vector<Wait> waits_;
};

// The headless screen, graphics started by OpenGraphics, the mouse module reset for graphics.
class GfxScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Overridden by fixtures that want no mouse or another heap.
  virtual ui_test::HarnessOptions Options() const;

  ui_test::ScreenHarness& screen() { return *screen_; }

 private:
  std::unique_ptr<ui_test::ScreenHarness> screen_;
};

// --- The framebuffer ------------------------------------------------------------------------------

std::vector<uint8_t> Snapshot();
// Pixels that differ between the screen now and a snapshot.
int PixelsChangedSince(const std::vector<uint8_t>& snapshot);
// Whether every pixel of the rectangle (corners included) equals the snapshot's.
::testing::AssertionResult RegionUnchanged(const std::vector<uint8_t>& snapshot, int x1, int y1,
                                           int x2, int y2);
uint8_t PixelOf(const std::vector<uint8_t>& snapshot, int x, int y);
// Puts a snapshot back on the screen, to read text from what a pop-up showed while it waited.
void LoadSnapshot(const std::vector<uint8_t>& snapshot);
// A fixed mix of all 16 colours over the whole screen.
void PaintNoise();
// One rectangle in one colour, directly into the framebuffer.
void Scribble(int x1, int y1, int x2, int y2, uint8_t colour);
// The rectangle as rows of hex digits, one line per row.
std::string Picture(int x1, int y1, int x2, int y2);

// --- Code that ends the program -------------------------------------------------------------------

struct ChildResult {
  int exitCode = -1;   // -1 when the child did not exit normally
  std::string output;  // what it wrote to standard output
  std::string errors;  // and to standard error
};
// Runs body in a child process and reports how that process ended. A body that returns ends the
// child with kReturnedNormally.
inline constexpr int kReturnedNormally = 99;
ChildResult RunInChild(const std::function<void()>& body);

}  // namespace vx_test
