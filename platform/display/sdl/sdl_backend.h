#pragma once
// The window backend: an SDL2 window showing the framebuffer at an integer scale (nearest
// neighbour), the host pointer hidden and the mouse driver's cursor drawn instead, keys and mouse
// fed to the BIOS keyboard and the mouse driver, tones played as a square wave. Closing the window
// types Alt-X, so the program asks its own exit question and nothing is lost.
//
// The comforts of a host window, none of which the program sees: the window can be resized and
// keeps the picture whole-number scaled and centred; without a scale asked for it opens at the
// largest that fits the screen, counted in the screen's own pixels on a high-density one (the
// mouse, which the host reports in points, is mapped through the ratio); Alt+Enter switches to
// fullscreen and back; Print Screen writes a PNG of the framebuffer into the pictures folder; the
// wheel types Up and Down. A frame goes out only when its pixels changed, at once unless the last
// one went out less than a frame ago.
//
// Two traps of the host: with no display reachable SDL quietly falls back to its "offscreen" video
// driver, so Open checks which driver SDL chose and refuses rather than run invisibly; and with no
// sound card SDL's audio may initialise while no device opens, in which case tones stay silent and
// one line says so.
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/display/frame.h"
#include "platform/display/window_layout.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace display {

class SdlTone;

class SdlBackend : public Backend {
 public:
  // scale 0: the largest whole number at which the window fits the screen. The scale counts the
  // screen's pixels per picture pixel, also where the host gives a point several of them.
  explicit SdlBackend(int scale);
  ~SdlBackend() override;

  std::string_view Name() const override { return "sdl"; }
  bool Open(std::string& reason) override;
  void Close() override;
  bool IsOpen() const override { return window_ != nullptr; }
  void PumpInput() override;
  void Idle() override;
  void Delay(int64_t ms) override;
  void ClockRead() override;
  void StartTone(int hz) override;
  void StopTone() override;
  void Bell() override;
  void SetClipboardText(const std::string& utf8) override;
  bool GetClipboardText(std::string& utf8) override;

  // The picture's scale and place in the window now.
  int Scale() const { return layout_.scale; }
  const WindowLayout& Layout() const { return layout_; }
  bool Fullscreen() const { return fullscreen_; }
  // The window, for tests that look at it from outside (xdotool); 0 when closed.
  uint32_t WindowId() const;
  unsigned long NativeWindow() const;
  // Presents now if anything changed, however recently the last frame went out.
  void PresentNow();
  int FramesPresented() const { return frames_; }

 private:
  using Clock = std::chrono::steady_clock;

  bool StartVideo(std::string& reason);
  bool TryStartVideo(std::string& reason);
  bool HoldBack(const SDL_Event& event) const;
  void HandleEvent(const SDL_Event& event);
  SdlTone& Tone();
  void HandleKey(const SDL_Event& event, bool down);
  bool HandleWindowKey(const SDL_Event& event);
  void ToggleFullscreen();
  void TakeScreenshot();
  void HandleWheel(const SDL_Event& event);
  void MovePointerTo(int windowX, int windowY);
  void UpdateLayout();
  void HandleText(const char* utf8);
  void SyncLockStates();
  void MovePointerIfAsked();
  // Where the program is when a frame may go out: drawing (it looked at the clock), polling for
  // input, or waiting (an empty poll, a delay).
  enum class Moment { kDrawing, kPolling, kWaiting };
  void PresentIfDue(Moment moment);
  void TakeInput();
  Clock::time_point IdleWaitEnd(Clock::time_point now) const;
  void WaitForEventsUntil(Clock::time_point end);
  bool DrawingUnderHiddenCursor(Clock::time_point now);
  // What the cursor looked like in the last frame.
  struct CursorLook {
    bool visible = false;
    int x = 0, y = 0;
    mouse::CursorShape shape;
  };
  static CursorLook CursorLookOf(const mouse::CursorView& view);
  static bool SameCursorLook(const mouse::CursorView& view, const CursorLook& look);
  bool FrameChanged();
  void Present();

  int scale_;  // asked for; 0 fits the screen
  WindowLayout layout_;
  bool clearBorders_ = true;
  bool fullscreen_ = false;
  struct Placement {
    int x = 0, y = 0, w = 0, h = 0;
  };
  Placement windowed_;  // the window's place and size before fullscreen
  SDL_Window* window_ = nullptr;
  SDL_Surface* shadow_ = nullptr;  // a 32-bit picture when the window's surface is not 32-bit
  std::unique_ptr<SdlTone> tone_;
  Clock::time_point lastPresent_{};
  Clock::time_point lastButtonChange_{};
  Clock::time_point lastKeyWord_{};
  Clock::time_point lastDelayEnd_{};
  Clock::time_point lastWindowlessIdle_{};  // the end of the last idle poll without a window
  uint64_t presentedGeneration_ = 0;
  uint64_t presentedCursor_ = 0;
  CursorLook presentedCursorLook_;
  bool hideSeen_ = false;  // the cursor was seen hidden since the last frame, first at hiddenSince_
  Clock::time_point hiddenSince_{};
  std::array<uint8_t, 16> presentedPalette_{};
  std::vector<uint8_t> presentedPixels_;  // the framebuffer as last presented
  bool forcePresent_ = true;
  bool inputSincePresent_ = false;
  bool inputSinceIdle_ = false;                    // events were taken in since the last empty poll
  bool pictureShown_ = false;                      // a frame went out since the window opened
  std::optional<Clock::time_point> heldFrameDue_;  // a changed frame waits until then
  Clock::time_point programClockTurns_{};
  Clock::time_point lastClockLookOrWait_{};  // the time of day the program last read turns then
  int idlesSinceClockRead_ = kNoClockRead;
  static constexpr int kNoClockRead = 1 << 20;
  int frames_ = 0;
  uint16_t lockState_ = 0xFFFF;  // the host's lock modifiers at the last sync; none yet
};

}  // namespace display
