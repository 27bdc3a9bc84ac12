#pragma once
// A display backend: what shows the framebuffer and where input comes from. There is one folder
// per implementation (sdl/, headless/), chosen by name at start-up (host.h). The host layer's
// modules reach the active backend only through host.cpp, which adapts it to the graphics
// library's Device and the run time's HostServices.
#include <cstdint>
#include <string>
#include <string_view>

namespace display {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string_view Name() const = 0;

  // Graphics start and end (InitGraph, CloseGraph, TextMode). Open fails with a reason when no
  // screen can be shown.
  virtual bool Open(std::string& reason) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // Moves waiting host input into the BIOS keyboard and the mouse driver and presents the screen
  // if a frame is due.
  virtual void PumpInput() = 0;
  // A poll found no input: give the CPU away briefly.
  virtual void Idle() = 0;
  virtual void Delay(int64_t ms) = 0;
  virtual void ClockRead() {}

  virtual void StartTone(int hz) = 0;
  virtual void StopTone() = 0;
  virtual void Bell() = 0;

  // The host's clipboard as UTF-8 text; without one nothing is kept and Get finds nothing.
  virtual void SetClipboardText(const std::string& utf8) { (void)utf8; }
  // False when the clipboard holds no text.
  virtual bool GetClipboardText(std::string& utf8) {
    (void)utf8;
    return false;
  }
};

}  // namespace display
