#pragma once
// Keeps the screens the program showed while it sat waiting for input: while it lives it stands
// in for the host services, forwards every call, and after each poll that found nothing takes a
// snapshot when the screen differs from the last one kept. A modal window that loops on its
// events is read from there after it has gone (give the script a "wait" before the key that
// closes it, so the program finds its input queue empty at least once).
#include <cstdint>
#include <vector>

#include "platform/rt/host_services.h"

namespace ui_test {

class IdleScreens : public rt::HostServices {
 public:
  IdleScreens();
  ~IdleScreens() override;
  IdleScreens(const IdleScreens&) = delete;
  IdleScreens& operator=(const IdleScreens&) = delete;

  void PollInput() override { inner_.PollInput(); }
  void IdleAfterEmptyPoll() override;
  void Delay(int64_t ms) override { inner_.Delay(ms); }
  void StartTone(int hz) override { inner_.StartTone(hz); }
  void StopTone() override { inner_.StopTone(); }
  void Bell() override { inner_.Bell(); }
  void SetTextMode(int mode) override { inner_.SetTextMode(mode); }
  bool KeyWaiting() override { return inner_.KeyWaiting(); }
  uint16_t ReadKeyWord() override { return inner_.ReadKeyWord(); }
  void ClockRead() override { inner_.ClockRead(); }

  // Whole-screen snapshots in the order they were shown, each different from the one before.
  const std::vector<std::vector<uint8_t>>& screens() const { return screens_; }

 private:
  rt::HostServices& inner_;
  std::vector<std::vector<uint8_t>> screens_;
};

}  // namespace ui_test
