#include "platform/bios/keyboard.h"

#include <array>

#include "platform/bios/key_words.h"
#include "platform/rt/host_services.h"
#include "platform/rt/test_reset.h"

namespace bios {
namespace {

// Which physical keys are down, beyond what the flag byte shows: either Ctrl or Alt keeps its bit
// while the other is released, and held lock keys and Ins do not repeat their toggles.
struct HeldKeys {
  bool leftCtrl = false, rightCtrl = false, leftAlt = false, rightAlt = false;
  bool capsLock = false, numLock = false, scrollLock = false, insert = false;
};

struct KeyboardState {
  // A ring of 16 words holds at most 15, as the BIOS buffer did: head == tail means empty.
  std::array<uint16_t, kTypeAheadCapacity + 1> ring{};
  int head = 0;
  int tail = 0;
  uint8_t flags = 0;
  HeldKeys held;
  // The character code being typed as Alt plus keypad digits; -1 when none.
  int altCompose = -1;
  int dropped = 0;
};

KeyboardState& State() {
  static KeyboardState state;
  return state;
}

int Next(int index) { return (index + 1) % (kTypeAheadCapacity + 1); }

void SetBit(uint8_t bit, bool on) {
  KeyboardState& s = State();
  s.flags = static_cast<uint8_t>(on ? (s.flags | bit) : (s.flags & ~bit));
}

void UpdateModifier(Key key, bool down) {
  KeyboardState& s = State();
  switch (key) {
    case Key::LeftShift: SetBit(kLeftShift, down); break;
    case Key::RightShift: SetBit(kRightShift, down); break;
    case Key::LeftCtrl: s.held.leftCtrl = down; break;
    case Key::RightCtrl: s.held.rightCtrl = down; break;
    case Key::LeftAlt: s.held.leftAlt = down; break;
    case Key::RightAlt: s.held.rightAlt = down; break;
    default: break;
  }
  SetBit(kCtrl, s.held.leftCtrl || s.held.rightCtrl);
  SetBit(kAlt, s.held.leftAlt || s.held.rightAlt);
}

void ToggleLock(Key key) {
  KeyboardState& s = State();
  bool* held = key == Key::CapsLock  ? &s.held.capsLock
               : key == Key::NumLock ? &s.held.numLock
                                     : &s.held.scrollLock;
  if (*held) return;
  *held = true;
  uint8_t bit = key == Key::CapsLock ? kCapsLock : key == Key::NumLock ? kNumLock : kScrollLock;
  s.flags ^= bit;
}

void FinishAltCompose() {
  KeyboardState& s = State();
  int code = s.altCompose;
  s.altCompose = -1;
  // A composed 0 stores nothing; anything else is stored as a character without a scan code.
  if (code > 0) PushKeyWord(static_cast<uint16_t>(code & 0xFF));
}

bool ActsAsInsert(Key key, uint8_t flags) {
  if (key == Key::Insert) return true;
  return key == Key::Kp0 && !KeypadTypesDigit(flags);
}

// The Insert state follows each press of Ins as Ins; Ctrl+Ins and Alt+Ins (copy, and the enhanced
// Alt code) leave it alone, as does the keypad 0 while it types a digit.
void ToggleInsertFor(Key key, bool repeat) {
  KeyboardState& s = State();
  if (!ActsAsInsert(key, s.flags) || repeat || s.held.insert) return;
  s.held.insert = true;
  if (!(s.flags & (kCtrl | kAlt))) s.flags ^= kInsert;
}

}  // namespace

void KeyDown(Key key, uint8_t ch, bool repeat, bool layoutShifted) {
  KeyboardState& s = State();
  if (IsModifierKey(key)) {
    UpdateModifier(key, true);
    return;
  }
  if (IsLockKey(key)) {
    if (!repeat) ToggleLock(key);
    return;
  }
  if ((s.flags & kAlt) && KeypadDigit(key) >= 0 && !layoutShifted) {
    if (!repeat)
      s.altCompose = ((s.altCompose < 0 ? 0 : s.altCompose) * 10 + KeypadDigit(key)) % 256;
    return;
  }
  if (ActsAsInsert(key, s.flags) && (repeat || s.held.insert)) return;
  ToggleInsertFor(key, repeat);
  uint16_t word = layoutShifted && ch != 0 ? static_cast<uint16_t>(ScanCode(key) << 8 | ch)
                                           : KeyWordFor(key, ch, s.flags);
  if (word != 0) PushKeyWord(word);
}

void KeyUp(Key key) {
  KeyboardState& s = State();
  if (IsModifierKey(key)) {
    UpdateModifier(key, false);
    if ((key == Key::LeftAlt || key == Key::RightAlt) && !(s.flags & kAlt)) FinishAltCompose();
    return;
  }
  switch (key) {
    case Key::CapsLock: s.held.capsLock = false; break;
    case Key::NumLock: s.held.numLock = false; break;
    case Key::ScrollLock: s.held.scrollLock = false; break;
    case Key::Insert:
    case Key::Kp0: s.held.insert = false; break;
    default: break;
  }
}

void SetLockStates(bool numLock, bool capsLock, bool scrollLock) {
  SetBit(kNumLock, numLock);
  SetBit(kCapsLock, capsLock);
  SetBit(kScrollLock, scrollLock);
}

bool PushKeyWord(uint16_t word) {
  KeyboardState& s = State();
  if (Next(s.tail) == s.head) {
    ++s.dropped;
    rt::Host().Bell();
    return false;
  }
  s.ring[s.tail] = word;
  s.tail = Next(s.tail);
  return true;
}

void ReleaseAllKeys() {
  KeyboardState& s = State();
  s.held = HeldKeys();
  s.altCompose = -1;
  s.flags &= static_cast<uint8_t>(~(kEitherShift | kCtrl | kAlt));
}

bool KeyWaiting() {
  rt::Host().PollInput();
  if (BufferedKeyCount() > 0) return true;
  rt::BeforeWait();
  rt::Host().IdleAfterEmptyPoll();
  return BufferedKeyCount() > 0;
}

uint16_t ReadKeyWord() {
  while (!KeyWaiting()) {}
  KeyboardState& s = State();
  uint16_t word = s.ring[s.head];
  s.head = Next(s.head);
  return word;
}

uint16_t PeekKeyWord() {
  const KeyboardState& s = State();
  return s.head == s.tail ? 0 : s.ring[s.head];
}

int BufferedKeyCount() {
  const KeyboardState& s = State();
  return (s.tail - s.head + kTypeAheadCapacity + 1) % (kTypeAheadCapacity + 1);
}

uint8_t ShiftFlags() { return State().flags; }

void SetShiftFlags(uint8_t flags) { State().flags = flags; }

uint16_t TranslateKeyWord(uint16_t word, uint8_t flags) {
  uint8_t scan = static_cast<uint8_t>(word >> 8);
  uint8_t ch = static_cast<uint8_t>(word & 0xFF);
  if (ch != 0) return word;  // the keypad typing '0' or '.'
  bool ins = scan == 0x52 || scan == 0x92;
  bool del = scan == 0x53 || scan == 0x93;
  if (!ins && !del) return word;
  if (flags & kCtrl) return ins ? kbCtrlIns : kbCtrlDel;
  if (flags & kEitherShift) return ins ? kbShiftIns : kbShiftDel;
  return word;
}

bool GetKeyEvent(uint16_t& keyCode) {
  if (!KeyWaiting()) return false;
  keyCode = TranslateKeyWord(ReadKeyWord(), ShiftFlags());
  return true;
}

int DroppedKeyCount() { return State().dropped; }

void ResetKeyboardForTests() { State() = KeyboardState(); }

const rt::TestReset kTestReset(rt::kBiosLevel, &ResetKeyboardForTests);

}  // namespace bios
