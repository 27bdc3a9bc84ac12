#pragma once
// Starting the host layer: programs call host::Start() first. It reads the VELTIX_* settings,
// creates the chosen display backend and installs it as the screen InitGraph opens and as the
// source of input, time and sound for the keyboard, the mouse driver and the run time.
//
//   VELTIX_BACKEND   a name from backend_table.h: sdl (a window; default), headless (no window,
//                    scripted input, virtual time), web in a browser's page (its default)
//   VELTIX_SDL_MODULE  the window backend's module file (default: found as sdl_module.h says)
//   VELTIX_SCALE     window scale, 1..8 (default: the largest that fits the screen)
//   VELTIX_MOUSE     0 runs without a mouse driver (default 1)
//   VELTIX_SCRIPT    input script file for the headless backend
//   VELTIX_KEYBOARD  layout of scripted keys and text: us (default) or de
//   VELTIX_CLOCK     start of the headless virtual clock, "YYYY-MM-DD HH:MM[:SS]" (default: now)
//   VELTIX_HEAP      heap budget in bytes or with K ("400K", the default)
//   VELTIX_PROGRAM   the program's own DOS path, on a mapped drive (default C:\VELTIX\VXDEMO.EXE)
#include <memory>
#include <optional>
#include <string>

#include "platform/bios/keyboard_layout.h"
#include "platform/display/backend_table.h"
#include "platform/rt/clock.h"

namespace display {
class Backend;
class HeadlessBackend;
}  // namespace display

namespace host {

struct Settings {
  std::string backend = display::DefaultBackendName();
  bool backendChosen = false;  // named by VELTIX_BACKEND, not merely the default
  int scale = 0;               // 0: the largest that fits the screen
  bool mouse = true;
  std::string scriptPath;
  bios::Layout layout = bios::Layout::Us;
  std::optional<LocalDateTime> clockStart;
  int64_t heapBytes = 0;    // 0: the run time's default
  std::string programPath;  // empty: the run time's default
};

// Exit status of a program whose host settings or script are not valid.
inline constexpr int kBadSettingsStatus = 2;

// The settings of the environment; false with a message naming the variable when one is invalid.
bool SettingsFromEnvironment(Settings& settings, std::string& error);
// "1995-03-14 09:30" or "1995-03-14 09:30:15".
bool ParseClockStart(const std::string& text, LocalDateTime& start);

// Starts with the given settings (replacing a running host); false with a message when the
// backend is unknown or the script cannot be read or parsed.
bool TryStart(const Settings& settings, std::string& error);
// Starts from the environment; on an error prints it and ends with kBadSettingsStatus.
void Start();
// Closes the backend and uninstalls it; the clock goes back to real time.
void Stop();

display::Backend* CurrentBackend();
// The running headless backend, nullptr under any other.
display::HeadlessBackend* Headless();

}  // namespace host
