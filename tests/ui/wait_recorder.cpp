/*
 * Logs each Delay with its start time and, up to a limit, the screen, before passing it on.
 */
#include "tests/ui/wait_recorder.h"

#include "platform/rt/clock.h"
#include "tests/ui/screen_pixels.h"

namespace ui_test {

void WaitRecorder::Delay(int64_t ms) {
  const bool keep = waits_.size() < screensKept_;
  waits_.push_back(
      Wait{ms, host::Clock::MonotonicMs(), keep ? Snapshot() : std::vector<uint8_t>{}});
  Inner().Delay(ms);
}

uint8_t WaitRecorder::Wait::Pixel(int x, int y) const { return PixelOf(screen, x, y); }

// The pointers reach into waits_, so a further Delay or Clear can leave them dangling.
std::vector<const WaitRecorder::Wait*> WaitRecorder::WaitsOf(int64_t ms) const {
  std::vector<const Wait*> found;
  for (const Wait& wait : waits_) {
    if (wait.ms == ms) found.push_back(&wait);
  }
  return found;
}

}  // namespace ui_test
