#include "tests/ui/idle_screens.h"

#include "tests/ui/screen_pixels.h"

namespace ui_test {

IdleScreens::IdleScreens() : inner_(rt::Host()) { rt::SetHostServices(this); }

IdleScreens::~IdleScreens() { rt::SetHostServices(&inner_); }

void IdleScreens::IdleAfterEmptyPoll() {
  std::vector<uint8_t> now = Snapshot();
  if (screens_.empty() || screens_.back() != now) screens_.push_back(std::move(now));
  inner_.IdleAfterEmptyPoll();
}

}  // namespace ui_test
