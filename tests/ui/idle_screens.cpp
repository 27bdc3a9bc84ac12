/*
 * Copies the whole framebuffer on each empty poll, drops a repeat of the last copy, then forwards
 * the call.
 */
#include "tests/ui/idle_screens.h"

#include <utility>

#include "tests/ui/screen_pixels.h"

namespace ui_test {

void IdleScreens::IdleAfterEmptyPoll() {
  std::vector<uint8_t> now = Snapshot();
  if (screens_.empty() || screens_.back() != now) screens_.push_back(std::move(now));
  Inner().IdleAfterEmptyPoll();
}

}  // namespace ui_test
