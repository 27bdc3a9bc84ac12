#pragma once
// The physical keys of a PC keyboard, named after their place on a US keyboard, whatever the
// layout prints on them. Backends report key presses with these; the keyboard module turns them
// into BIOS key words. The separate ("grey") cursor keys and the keypad keys are different keys,
// as they are to the BIOS.
#include <cstdint>
#include <optional>
#include <string_view>

namespace bios {

enum class Key : uint8_t {
  Unknown,
  Esc,
  D1,
  D2,
  D3,
  D4,
  D5,
  D6,
  D7,
  D8,
  D9,
  D0,
  Minus,
  Equals,
  Backspace,
  Tab,
  Q,
  W,
  E,
  R,
  T,
  Y,
  U,
  I,
  O,
  P,
  LeftBracket,
  RightBracket,
  Enter,
  A,
  S,
  D,
  F,
  G,
  H,
  J,
  K,
  L,
  Semicolon,
  Apostrophe,
  Grave,
  Backslash,
  Z,
  X,
  C,
  V,
  B,
  N,
  M,
  Comma,
  Period,
  Slash,
  Space,
  NonUsBackslash,  // the extra key beside left Shift on European keyboards
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  LeftShift,
  RightShift,
  LeftCtrl,
  RightCtrl,
  LeftAlt,
  RightAlt,
  CapsLock,
  NumLock,
  ScrollLock,
  // The separate editing and cursor keys.
  Insert,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  Up,
  Down,
  Left,
  Right,
  // The numeric keypad.
  Kp0,
  Kp1,
  Kp2,
  Kp3,
  Kp4,
  Kp5,
  Kp6,
  Kp7,
  Kp8,
  Kp9,
  KpPeriod,
  KpEnter,
  KpPlus,
  KpMinus,
  KpMultiply,
  KpDivide,
  Count
};

// The scan code the BIOS puts in the key word's high byte for the key's plain press (0 for the
// shift and lock keys, which make no key word).
uint8_t ScanCode(Key key);

bool IsLetterKey(Key key);
bool IsKeypadKey(Key key);
bool IsModifierKey(Key key);  // Shift, Ctrl, Alt
bool IsLockKey(Key key);

// Names of the keys that print no character ("Enter", "Esc", "F1", "PgDn", "Kp5", "CapsLock" ...),
// case-insensitive, for scripts and tests. Character keys are found through a layout instead.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

}  // namespace bios
