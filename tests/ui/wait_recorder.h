#pragma once
// Watches the program's waits: while it lives it stands in for the host services, forwards every
// call to the ones it replaced, and keeps, for each Delay, its length and the screen as it was
// when the wait began. What a pop-up or a pressed button shows only while the program waits is
// read from there.
#include <cstdint>
#include <vector>

#include "tests/ui/host_services_forwarder.h"

namespace ui_test {

class WaitRecorder : public HostServicesForwarder {
 public:
  struct Wait {
    int64_t ms;
    std::vector<uint8_t> screen;
    uint8_t Pixel(int x, int y) const;
  };

  void Delay(int64_t ms) override;

  const std::vector<Wait>& waits() const { return waits_; }
  // The waits of that length, in order.
  std::vector<const Wait*> WaitsOf(int64_t ms) const;
  void Clear() { waits_.clear(); }

 private:
  std::vector<Wait> waits_;
};

}  // namespace ui_test
