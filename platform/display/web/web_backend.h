#pragma once
// The web backend: the program runs in a browser's page, built with emscripten. The screen is
// the page's <canvas>, keys, the mouse and the wheel come from the page's listeners (page.js),
// beeps are Web Audio tones, and C: is a folder kept in the browser's IndexedDB. The program's
// blocking loop stays as it is: its idle waits and delays yield to the browser (ASYNCIFY), and a
// wait ends early when input arrives. The page does the rest on its own: the canvas's scale and
// fit, fullscreen, the screenshot button and Print Screen, and saving C: after a burst of writes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/backend.h"

namespace host {
struct Settings;
}

namespace display {

class WebBackend : public Backend {
 public:
  std::string_view Name() const override { return "web"; }
  bool Open(std::string& reason) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  void PumpInput() override;
  void Idle() override;
  void Delay(int64_t ms) override;
  void StartTone(int hz) override;
  void StopTone() override;
  void Bell() override;
  void SetClipboardText(const std::string& utf8) override;
  bool GetClipboardText(std::string& utf8) override;

  // Longest idle wait: input ends it at once, so it bounds only how late the program's own timers
  // (the status bar's clock, the screen saver's delay) may look at the time.
  static constexpr int kIdleWaitMs = 50;
  // Drawing shows at least this often while the program is busy, as a display refresh would.
  static constexpr int kFrameIntervalMs = 16;
  // Longest time an event waits for the program to read the key or button change before it.
  static constexpr int kLongestHoldMs = 250;

 private:
  void TakeEvent(const std::array<int32_t, 8>& fields, const std::string& code);
  bool HoldBack() const;
  void PresentIfChanged();
  bool FrameChanged() const;

  bool open_ = false;
  std::vector<uint32_t> rgba_;
  uint64_t presentedGeneration_ = ~uint64_t{0};
  uint64_t presentedCursor_ = ~uint64_t{0};
  std::array<uint8_t, 16> presentedPalette_{};
  double lastPresentMs_ = 0;
  double lastTakenMs_ = 0;
  int lockFlags_ = -1;
};

std::unique_ptr<Backend> CreateWebBackend(const host::Settings& settings, std::string& error);

}  // namespace display
