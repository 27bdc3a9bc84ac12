#include "platform/display/headless/script_player.h"

#include <algorithm>

#include "platform/bios/key_words.h"
#include "platform/bios/keyboard.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/rt/clock.h"

namespace display {
namespace {

// Polls a change waits for before the next action. The event source reads the shift flags, the
// keyboard and the mouse once per round, so two polls let it see any single change.
constexpr int kPollsToSeeAChange = 2;
// A key the program does not take within this many polls (it is busy with the mouse, say) stays in
// the buffer and the script goes on typing, as a user would. A button change the program does not
// read within as many polls is given up on the same way.
constexpr int kPollsToTakeAKey = 20;

}  // namespace

void ScriptPlayer::Append(const std::vector<ScriptAction>& actions) {
  actions_.insert(actions_.end(), actions.begin(), actions.end());
}

void ScriptPlayer::Clear() {
  actions_.clear();
  next_ = 0;
  awaiting_ = Awaiting::Nothing;
  pollsWaited_ = 0;
  waitUntilMs_ = -1;
  armedShots_.clear();
  if (heldRelease_) mouse::HostSetButton(heldRelease_->button, false);
  heldRelease_.reset();
  HoldModifiers(Modifiers());
}

void ScriptPlayer::Await(Awaiting what) {
  awaiting_ = what;
  pollsWaited_ = 0;
}

bool ScriptPlayer::StillAwaiting() {
  if (awaiting_ == Awaiting::Nothing) return false;
  ++pollsWaited_;
  bool done = false;
  switch (awaiting_) {
    case Awaiting::KeyTaken:
      done = bios::BufferedKeyCount() == 0 || pollsWaited_ >= kPollsToTakeAKey;
      break;
    // The event source may pump input several times before it reads the mouse, so counting polls
    // alone could let a press and its release both pass unseen.
    case Awaiting::ButtonSeen:
      done = (!mouse::ButtonChangeUnseen() && pollsWaited_ >= kPollsToSeeAChange) ||
             pollsWaited_ >= kPollsToTakeAKey;
      break;
    default: done = pollsWaited_ >= kPollsToSeeAChange; break;
  }
  if (done) awaiting_ = Awaiting::Nothing;
  return !done;
}

bool ScriptPlayer::HoldModifiers(const Modifiers& wanted) {
  if (held_ == wanted) return false;
  struct Change {
    bool Modifiers::*flag;
    bios::Key key;
  };
  const Change changes[] = {{&Modifiers::shift, bios::Key::LeftShift},
                            {&Modifiers::ctrl, bios::Key::LeftCtrl},
                            {&Modifiers::alt, bios::Key::LeftAlt},
                            {&Modifiers::altGr, bios::Key::RightAlt}};
  for (const Change& change : changes) {
    if (held_.*change.flag == wanted.*change.flag) continue;
    if (wanted.*change.flag) {
      bios::KeyDown(change.key, 0);
    } else {
      bios::KeyUp(change.key);
    }
  }
  held_ = wanted;
  return true;
}

void ScriptPlayer::PressKey(const ScriptAction& action) {
  bool caps = (bios::ShiftFlags() & bios::kCapsLock) != 0;
  uint8_t ch = bios::LayoutCharacter(layout_, action.key, action.shift, caps, action.altGr);
  bios::KeyDown(action.key, ch, false, action.altGr && ch != 0);
  bios::KeyUp(action.key);
}

// A click held for a given time takes its release along: the release is due that long after the
// press on the virtual clock, even if the program is then inside a wait of its own (a scroll arrow
// that steps and waits 100 ms sees a 40 ms click end during that wait, as it would from a hand).
void ScriptPlayer::Press(const ScriptAction& action) {
  mouse::HostSetButton(action.button, true);
  Await(Awaiting::ButtonSeen);
  if (next_ < actions_.size() && actions_[next_].kind == ScriptAction::Kind::Release &&
      actions_[next_].ms > 0) {
    heldRelease_ =
        HeldRelease{host::Clock::MonotonicMs() + actions_[next_].ms, actions_[next_].button};
    ++next_;
  }
}

bool ScriptPlayer::Screenshot(const ScriptAction& action, std::string& error) {
  if (!screenshotWriter_) return true;
  if (screenshotWriter_(action.path, error)) return true;
  error = "line " + std::to_string(action.line) + ": screenshot " + action.path + ": " + error;
  return false;
}

// A held click lets go only once the program has seen its press, or a click shorter than a poll
// would never be noticed; a program that does not look at the mouse gives it up as it gives up any
// button change.
bool ScriptPlayer::ReleaseMayFollow() const {
  return !mouse::ButtonChangeUnseen() || awaiting_ != Awaiting::ButtonSeen;
}

int64_t ScriptPlayer::NextDueMs() const {
  int64_t due = armedShots_.empty() ? -1 : armedShots_.front().dueMs;
  if (heldRelease_ && ReleaseMayFollow() && (due < 0 || heldRelease_->dueMs < due)) {
    due = heldRelease_->dueMs;
  }
  return due;
}

bool ScriptPlayer::FireDue(std::string& error) {
  const int64_t now = host::Clock::MonotonicMs();
  while (!armedShots_.empty() && armedShots_.front().dueMs <= now) {
    const ScriptAction shot = armedShots_.front().action;
    armedShots_.erase(armedShots_.begin());
    if (!Screenshot(shot, error)) return false;
  }
  if (heldRelease_ && heldRelease_->dueMs <= now && ReleaseMayFollow()) {
    mouse::HostSetButton(heldRelease_->button, false);
    heldRelease_.reset();
    Await(Awaiting::ButtonSeen);
  }
  return true;
}

bool ScriptPlayer::Deliver(const ScriptAction& action, std::string& error) {
  switch (action.kind) {
    case ScriptAction::Kind::Key:
      PressKey(action);
      Await(Awaiting::KeyTaken);
      break;
    case ScriptAction::Kind::KeyWord:
      bios::PushKeyWord(action.word);
      Await(Awaiting::KeyTaken);
      break;
    case ScriptAction::Kind::Move:
      mouse::HostMoveTo(action.x, action.y);
      Await(Awaiting::Polls);
      break;
    case ScriptAction::Kind::Press: Press(action); break;
    case ScriptAction::Kind::Release:
      mouse::HostSetButton(action.button, false);
      Await(Awaiting::ButtonSeen);
      break;
    case ScriptAction::Kind::Lock: {
      uint8_t flags = bios::ShiftFlags();
      bool num = action.lock == 'n' ? action.on : (flags & bios::kNumLock) != 0;
      bool caps = action.lock == 'c' ? action.on : (flags & bios::kCapsLock) != 0;
      bool scroll = action.lock == 's' ? action.on : (flags & bios::kScrollLock) != 0;
      bios::SetLockStates(num, caps, scroll);
      Await(Awaiting::Polls);
      break;
    }
    case ScriptAction::Kind::Wait: waitUntilMs_ = host::Clock::MonotonicMs() + action.ms; break;
    case ScriptAction::Kind::Screenshot:
      if (action.ms == 0) return Screenshot(action, error);
      {
        // Kept in the order they fall due; the script goes on at once.
        const int64_t due = host::Clock::MonotonicMs() + action.ms;
        auto later = std::find_if(armedShots_.begin(), armedShots_.end(),
                                  [due](const ArmedShot& armed) { return armed.dueMs > due; });
        armedShots_.insert(later, ArmedShot{due, action});
      }
      break;
  }
  return true;
}

bool ScriptPlayer::Step(std::string& error) {
  if (!FireDue(error)) return false;
  while (true) {
    if (waitUntilMs_ >= 0) {
      if (host::Clock::MonotonicMs() < waitUntilMs_) return true;
      waitUntilMs_ = -1;
    }
    if (StillAwaiting()) return true;
    // The lines after a held click follow its release.
    if (heldRelease_) return true;
    if (next_ >= actions_.size()) {
      if (HoldModifiers(Modifiers())) Await(Awaiting::Polls);
      return true;
    }
    const ScriptAction& action = actions_[next_];
    Modifiers wanted;
    if (action.kind == ScriptAction::Kind::Key) {
      wanted = Modifiers{action.shift, action.ctrl, action.alt, action.altGr};
    }
    // Modifiers change on a poll of their own, so the program sees the shift state change before
    // the key arrives, as it would from a person's hands.
    if (action.kind != ScriptAction::Kind::Screenshot && HoldModifiers(wanted)) {
      Await(Awaiting::Polls);
      return true;
    }
    ++next_;
    lastLine_ = action.line;
    if (!Deliver(action, error)) return false;
    bool givesInput =
        action.kind != ScriptAction::Kind::Wait && action.kind != ScriptAction::Kind::Screenshot;
    if (givesInput) return true;
  }
}

bool ScriptPlayer::Finished() const {
  return next_ >= actions_.size() && awaiting_ == Awaiting::Nothing && waitUntilMs_ < 0 &&
         held_ == Modifiers() && armedShots_.empty() && !heldRelease_;
}

}  // namespace display
