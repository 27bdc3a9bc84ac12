#pragma once
// Watches the program's waits: while it lives it stands in for the host services, forwards every
// call to the ones it replaced, and keeps, for each Delay, its length, when it began and the
// screen as it was then. What a pop-up or a pressed button shows only while the program waits is
// read from there. A long run of waits can keep the screens of the first few only.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "tests/ui/host_services_forwarder.h"

namespace ui_test {

class WaitRecorder : public HostServicesForwarder {
 public:
  struct Wait {
    int64_t ms;
    int64_t startMs;              // the host's monotonic clock when the wait began
    std::vector<uint8_t> screen;  // empty for the waits past screensKept
    uint8_t Pixel(int x, int y) const;
  };

  explicit WaitRecorder(std::size_t screensKept = std::numeric_limits<std::size_t>::max())
      : screensKept_(screensKept) {}

  void Delay(int64_t ms) override;

  const std::vector<Wait>& waits() const { return waits_; }
  // The waits of that length, in order.
  std::vector<const Wait*> WaitsOf(int64_t ms) const;
  void Clear() { waits_.clear(); }

 private:
  std::size_t screensKept_;
  std::vector<Wait> waits_;
};

}  // namespace ui_test
