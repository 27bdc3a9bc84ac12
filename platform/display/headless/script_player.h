#pragma once
// Feeds script actions to the BIOS keyboard and the mouse driver as the program polls for input,
// the way a user at the machine would: one key at a time, a new key only when the program has
// taken the last one (or has had a few polls to do so), a button press held until the program has
// polled the mouse, modifiers pressed before their key and released after it, and waits measured on
// the virtual clock, which the program's own idling and delays advance.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios/keyboard_layout.h"
#include "platform/display/headless/script.h"

namespace display {

class ScriptPlayer {
 public:
  // Takes a screenshot for the action; returns false with a reason when it could not be written.
  using ScreenshotWriter = std::function<bool(const std::string& path, std::string& error)>;

  explicit ScriptPlayer(bios::Layout layout) : layout_(layout) {}

  void SetScreenshotWriter(ScreenshotWriter writer) { screenshotWriter_ = std::move(writer); }
  void Append(const std::vector<ScriptAction>& actions);
  void Clear();

  // One poll by the program: delivers what is due. false with a reason when an action failed
  // (a screenshot that could not be written).
  bool Step(std::string& error);

  // The earliest virtual time at which a timed action can be carried out: an armed screenshot, or
  // the release of a held click once the program has seen its press. -1 when there is none.
  int64_t NextDueMs() const;
  // Carries out the timed actions that are due. The backend calls it whenever its clock moves, also
  // in the middle of the program's own delay, so a picture can show what the delay keeps on the
  // screen and a short click ends while the program waits. false with a reason when a screenshot
  // could not be written.
  bool FireDue(std::string& error);

  // Every action delivered and seen, no wait running, nothing timed still to come and no modifier
  // held.
  bool Finished() const;
  // The line of the last action delivered (0 before the first).
  int LastLine() const { return lastLine_; }
  std::size_t Remaining() const { return actions_.size() - next_; }

 private:
  enum class Awaiting { Nothing, KeyTaken, ButtonSeen, Polls };
  struct Modifiers {
    bool shift = false, ctrl = false, alt = false, altGr = false;
    bool operator==(const Modifiers&) const = default;
  };

  bool StillAwaiting();
  void Await(Awaiting what);
  // Presses or releases modifiers until `wanted` is held; true when something changed.
  bool HoldModifiers(const Modifiers& wanted);
  bool Deliver(const ScriptAction& action, std::string& error);
  void PressKey(const ScriptAction& action);
  void Press(const ScriptAction& action);
  bool ReleaseMayFollow() const;
  bool Screenshot(const ScriptAction& action, std::string& error);

  struct ArmedShot {
    int64_t dueMs;
    ScriptAction action;
  };
  struct HeldRelease {
    int64_t dueMs;
    uint16_t button;
  };

  bios::Layout layout_;
  std::vector<ScriptAction> actions_;
  std::size_t next_ = 0;
  Awaiting awaiting_ = Awaiting::Nothing;
  int pollsWaited_ = 0;
  int64_t waitUntilMs_ = -1;
  Modifiers held_;
  int lastLine_ = 0;
  ScreenshotWriter screenshotWriter_;
  std::vector<ArmedShot> armedShots_;       // in the order they are due
  std::optional<HeldRelease> heldRelease_;  // the button of a click held for a given time
};

}  // namespace display
