#pragma once
// The base of test helpers that watch what the program asks of the host: while it lives it is
// the installed host services and hands every call on to the ones it replaced; a helper
// overrides only the calls it watches and hands those on through Inner().
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rt/host_services.h"

namespace ui_test {

class HostServicesForwarder : public rt::HostServices {
 public:
  HostServicesForwarder() : inner_(rt::Host()) { rt::SetHostServices(this); }
  ~HostServicesForwarder() override { rt::SetHostServices(&inner_); }
  HostServicesForwarder(const HostServicesForwarder&) = delete;
  HostServicesForwarder& operator=(const HostServicesForwarder&) = delete;

  void PollInput() override { inner_.PollInput(); }
  void IdleAfterEmptyPoll() override { inner_.IdleAfterEmptyPoll(); }
  void Delay(int64_t ms) override { inner_.Delay(ms); }
  void StartTone(int hz) override { inner_.StartTone(hz); }
  void StopTone() override { inner_.StopTone(); }
  void Bell() override { inner_.Bell(); }
  void SetTextMode(int mode) override { inner_.SetTextMode(mode); }
  bool KeyWaiting() override { return inner_.KeyWaiting(); }
  uint16_t ReadKeyWord() override { return inner_.ReadKeyWord(); }
  void ClockRead() override { inner_.ClockRead(); }
  void PutHostClipboard(std::string_view cp437) override { inner_.PutHostClipboard(cp437); }
  bool TakeHostClipboard(std::string& cp437) override { return inner_.TakeHostClipboard(cp437); }

 protected:
  rt::HostServices& Inner() const { return inner_; }

 private:
  rt::HostServices& inner_;
};

}  // namespace ui_test
