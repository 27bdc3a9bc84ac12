#pragma once
// The seam between the host layer's modules and whichever backend shows the screen. The run time,
// the keyboard and the mouse driver sit below the display layer, so they cannot call a window or a
// script directly; the display layer installs an implementation of this interface at start-up and
// they reach the backend through it. Without one (a unit test of a single module) every call has a
// quiet default: time passes on the host clock, tones are silent, there is no keyboard.
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

class HostServices {
 public:
  virtual ~HostServices() = default;

  // Moves waiting host input (keys, mouse) into the keyboard buffer and the mouse driver, and
  // presents the screen if it changed and a frame is due.
  virtual void PollInput() {}
  // Called after a poll that found no input: gives the CPU away for a few milliseconds, so a
  // program spinning in its event loop costs next to nothing.
  virtual void IdleAfterEmptyPoll() {}
  // Crt's Delay: presents the screen, then waits; host input arriving meanwhile is buffered.
  virtual void Delay(int64_t ms);
  // A tone that plays until StopTone (Crt's Sound and NoSound).
  virtual void StartTone(int hz) { (void)hz; }
  virtual void StopTone() {}
  // The keyboard's short warning tone (buffer full); never waits.
  virtual void Bell() {}
  // Crt's TextMode: leaves graphics and records the text mode in the BIOS data.
  virtual void SetTextMode(int mode) { (void)mode; }
  // The keyboard service behind Crt's KeyPressed and ReadKey.
  virtual bool KeyWaiting() { return false; }
  // Waits for a key; the default has no keyboard and ends the program with a message.
  virtual uint16_t ReadKeyWord();
  // The program read the time of day or the tick count.
  virtual void ClockRead() {}
  // The host's clipboard, in code page 437 ('\n' ends a line). Put offers text to the other
  // programs of the host. Take answers only a text that changed since the program last put or
  // took one, so a program can keep a clipboard of its own and still see what the user copied
  // elsewhere; characters code page 437 lacks arrive as '?'. The defaults have no host clipboard.
  virtual void PutHostClipboard(std::string_view cp437) { (void)cp437; }
  virtual bool TakeHostClipboard(std::string& cp437) {
    (void)cp437;
    return false;
  }
};

// The installed services; never null (a default instance stands in when none is installed).
HostServices& Host();
// nullptr restores the defaults. The caller keeps ownership.
void SetHostServices(HostServices* services);

// Runs before the program gives the processor away (a delay, an input poll that found nothing),
// so that a module keeping something other programs may wait for (a lock) lets go of it first.
// One hook; nullptr removes it.
// The calls that wait (Delay, ReadKey, the keyboard's and the mouse's polls) run it; a caller
// that waits in some other way runs it itself.
void SetBeforeWait(void (*hook)());
void BeforeWait();
// Whether the program runs on a host (host services installed), whose input polls and delays
// are the waits above. A program of the engine alone has none: it may wait in ways nobody
// reports, so nothing of it may be kept past the call that needed it.
bool WaitsAreReported();

}  // namespace rt
