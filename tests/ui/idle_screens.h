#pragma once
// Keeps the screens the program showed while it sat waiting for input: after each poll that found
// nothing it takes a snapshot when the screen differs from the last one kept. A modal window that
// loops on its events is read from there after it has gone (give the script a "wait" before the
// key that closes it, so the program finds its input queue empty at least once).
#include <cstdint>
#include <vector>

#include "tests/ui/host_services_forwarder.h"

namespace ui_test {

class IdleScreens : public HostServicesForwarder {
 public:
  void IdleAfterEmptyPoll() override;

  // Whole-screen snapshots in the order they were shown, each different from the one before.
  const std::vector<std::vector<uint8_t>>& screens() const { return screens_; }

 private:
  std::vector<std::vector<uint8_t>> screens_;
};

}  // namespace ui_test
