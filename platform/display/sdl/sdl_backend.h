#pragma once
// The window backend: an SDL2 window showing the framebuffer at an integer scale (nearest
// neighbour), the host pointer hidden and the mouse driver's cursor drawn instead, keys and mouse
// fed to the BIOS keyboard and the mouse driver, tones played as a square wave. Closing the window
// types Alt-X, so the program asks its own exit question and nothing is lost.
//
// Two traps of the host: with no display reachable SDL quietly falls back to its "offscreen" video
// driver, so Open checks which driver SDL chose and refuses rather than run invisibly; and with no
// sound card SDL's audio may initialise while no device opens, in which case tones stay silent.
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/backend.h"
#include "platform/display/frame.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace display {

class SdlTone;

class SdlBackend : public Backend {
 public:
  explicit SdlBackend(int scale);
  ~SdlBackend() override;

  std::string_view Name() const override { return "sdl"; }
  bool Open(std::string& reason) override;
  void Close() override;
  bool IsOpen() const override { return window_ != nullptr; }
  void PumpInput() override;
  void Idle() override;
  void Delay(int64_t ms) override;
  void ClockRead() override { PresentIfDue(); }
  void StartTone(int hz) override;
  void StopTone() override;
  void Bell() override;

  int Scale() const { return scale_; }
  // The window, for tests that look at it from outside (xdotool); 0 when closed.
  uint32_t WindowId() const;
  unsigned long NativeWindow() const;
  // Presents now if anything changed, however recently the last frame went out.
  void PresentNow();
  int FramesPresented() const { return frames_; }

 private:
  using Clock = std::chrono::steady_clock;

  bool StartVideo(std::string& reason);
  bool HoldBack(const SDL_Event& event) const;
  void HandleEvent(const SDL_Event& event);
  SdlTone& Tone();
  void HandleKey(const SDL_Event& event, bool down);
  void HandleText(const char* utf8);
  void SyncLockStates();
  void MovePointerIfAsked();
  void PresentIfDue();
  bool FrameChanged() const;
  void Present();

  int scale_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* shadow_ = nullptr;  // a 32-bit picture when the window's surface is not 32-bit
  std::unique_ptr<SdlTone> tone_;
  Clock::time_point lastPresent_{};
  Clock::time_point lastButtonChange_{};
  Clock::time_point lastKeyWord_{};
  Clock::time_point lastDelayEnd_{};
  uint64_t presentedGeneration_ = 0;
  uint64_t presentedCursor_ = 0;
  std::array<uint8_t, 16> presentedPalette_{};
  bool forcePresent_ = true;
  int frames_ = 0;
  uint16_t lockState_ = 0xFFFF;  // the host's lock modifiers at the last sync; none yet
};

}  // namespace display
