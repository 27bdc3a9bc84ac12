#pragma once
// The headless backend exists so that the whole system can run where no person watches: in
// tests, in CI and to replay a user's report. There is no window. Input comes from a script
// (script.h) or from calls of a test; time is the virtual clock, advanced by the script's waits,
// by every Delay and by every poll that finds no input, so a 150 ms button flash or ten minutes
// until the screen saver cost no real time. The script's timed actions (the release of a click
// held for a given time, a screenshot after a given time) happen at their moment on that clock,
// also in the middle of a Delay. Tones are counted rather than played, and screenshots are PNG
// files.
//
// A program that waits for input after the script has run out would wait for ever; instead, once
// the program has idled for a second of virtual time with nothing left to feed it, the backend
// reports it (by default a message on standard error and exit status 3, after the exit procedures).
// A script action that cannot be carried out (a screenshot file that cannot be written) is a bad
// script, reported the same way with exit status 2, as a script that does not parse is.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/display/headless/script_player.h"

namespace host {
struct Settings;
}

namespace display {

inline constexpr int kScriptFailureStatus = 3;
inline constexpr int kBadScriptStatus = 2;

class HeadlessBackend : public Backend {
 public:
  // Called with a message when the script ran out while the program waits for input, or when a
  // script action failed. The default prints it and ends the program with kScriptFailureStatus
  // (ran out) or kBadScriptStatus (an action failed).
  using FailureHandler = std::function<void(const std::string& message)>;

  explicit HeadlessBackend(bios::Layout layout);

  std::string_view Name() const override { return "headless"; }
  bool Open(std::string& reason) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  void PumpInput() override;
  void Idle() override;
  void Delay(int64_t ms) override;
  void ClockRead() override;
  void StartTone(int hz) override;
  void StopTone() override;
  void Bell() override;
  // A clipboard of its own, which tests set and read as the user's other programs would.
  void SetClipboardText(const std::string& utf8) override { clipboard_ = utf8; }
  bool GetClipboardText(std::string& utf8) override {
    utf8 = clipboard_;
    return !clipboard_.empty();
  }

  // --- For the program's start and for tests ---------------------------------------------------
  // Adds script lines (the text of a script file, or a few lines of a test); false with
  // "line N: ..." when one is not valid, and then nothing is added. scriptName prefixes messages.
  bool AddScript(std::string_view text, std::string& error);
  void AddActions(const std::vector<ScriptAction>& actions);
  void SetScriptName(std::string name) { scriptName_ = std::move(name); }
  void SetFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }
  bool ScriptFinished() const { return player_.Finished(); }
  // Drops the actions not yet delivered.
  void ClearScript() { player_.Clear(); }

  // Tones started (Beep, Sound) and bells (a full keyboard buffer).
  int BeepCount() const { return beeps_; }
  int LastToneHz() const { return lastToneHz_; }
  bool ToneOn() const { return toneOn_; }
  void ResetBeepCount() { beeps_ = 0; }

  // Virtual milliseconds a poll without input advances the clock.
  static constexpr int64_t kIdleStepMs = 2;
  // Virtual time the program may idle after the script's end before it counts as stuck.
  static constexpr int64_t kStuckAfterMs = 1000;

 private:
  void Fail(const std::string& message, int status);
  // Moves the virtual clock, carrying out the script's timed actions as their moments come.
  void PassTime(int64_t ms);

  bios::Layout layout_;
  ScriptPlayer player_;
  std::string scriptName_ = "script";
  FailureHandler onFailure_;
  bool open_ = false;
  int beeps_ = 0;
  int lastToneHz_ = 0;
  bool toneOn_ = false;
  std::string clipboard_;
  int64_t idleAfterEndMs_ = 0;
  int clockReadsWithoutPoll_ = 0;
  bool passingTime_ = false;
};

// A headless backend for the host's settings, with the script of VELTIX_SCRIPT when one is named;
// nullptr with a reason naming the file when it cannot be read or parsed.
std::unique_ptr<Backend> CreateHeadlessBackend(const host::Settings& settings, std::string& error);

}  // namespace display
