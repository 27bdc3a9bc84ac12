/*
 * Maps a browser's key code string to a bios::Key through pure string matching, with no state kept
 * between calls. Letters are tried first, then the numbered runs of digits, keypad and function
 * keys, and last a table of exact names. Each step answers Key::Unknown to pass the code on, and a
 * code that no step knows ends as Unknown, which WebBackend::TakeEvent drops.
 */
#include "platform/display/web/web_keys.h"

#include <utility>

namespace display {
namespace {

using bios::Key;

// Keys whose code is a prefix and a single letter or digit: "KeyQ", "Digit7", "Numpad7", "F7".
Key KeyInRange(std::string_view code, std::string_view prefix, Key first, char firstChar,
               int count) {
  // A code equal to the bare prefix is refused too, so rest below holds at least one character.
  if (code.size() <= prefix.size() || code.substr(0, prefix.size()) != prefix) return Key::Unknown;
  std::string_view rest = code.substr(prefix.size());
  int index = -1;
  if (rest.size() == 1) index = rest[0] - firstChar;
  // Two characters count as a number from 10 to 19: "F12" gives 10 + 2 - 1 = 11, the twelfth key
  // from F1. Longer rests, such as "Add" of "NumpadAdd", leave index at -1 and are refused.
  if (rest.size() == 2 && rest[0] == '1') index = 10 + (rest[1] - '0') - (firstChar - '0');
  if (rest.size() == 2 && rest[0] != '1') return Key::Unknown;
  if (index < 0 || index >= count) return Key::Unknown;
  // Relies on the run's enumerators having consecutive values in bios::Key, from first on.
  return static_cast<Key>(static_cast<int>(first) + index);
}

Key LetterKey(std::string_view code) {
  // Listed one by one, so the letters need no particular order in bios::Key.
  static constexpr Key kLetters[26] = {Key::A, Key::B, Key::C, Key::D, Key::E, Key::F, Key::G,
                                       Key::H, Key::I, Key::J, Key::K, Key::L, Key::M, Key::N,
                                       Key::O, Key::P, Key::Q, Key::R, Key::S, Key::T, Key::U,
                                       Key::V, Key::W, Key::X, Key::Y, Key::Z};
  // The length is tested first, which keeps code[3] within the string.
  if (code.size() != 4 || code.substr(0, 3) != "Key" || code[3] < 'A' || code[3] > 'Z')
    return Key::Unknown;
  return kLetters[code[3] - 'A'];
}

// Digit0 and Numpad0 stand here because the runs start at '1', where '0' would give index -1.
constexpr std::pair<std::string_view, Key> kNamedKeys[] = {
    {"Digit0", Key::D0},
    {"Enter", Key::Enter},
    {"Escape", Key::Esc},
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"Space", Key::Space},
    {"Minus", Key::Minus},
    {"Equal", Key::Equals},
    {"BracketLeft", Key::LeftBracket},
    {"BracketRight", Key::RightBracket},
    {"Backslash", Key::Backslash},
    {"Semicolon", Key::Semicolon},
    {"Quote", Key::Apostrophe},
    {"Backquote", Key::Grave},
    {"Comma", Key::Comma},
    {"Period", Key::Period},
    {"Slash", Key::Slash},
    {"IntlBackslash", Key::NonUsBackslash},
    {"CapsLock", Key::CapsLock},
    {"NumLock", Key::NumLock},
    {"ScrollLock", Key::ScrollLock},
    {"Insert", Key::Insert},
    {"Delete", Key::Delete},
    {"Home", Key::Home},
    {"End", Key::End},
    {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"Numpad0", Key::Kp0},
    {"NumpadDecimal", Key::KpPeriod},
    {"NumpadEnter", Key::KpEnter},
    {"NumpadAdd", Key::KpPlus},
    {"NumpadSubtract", Key::KpMinus},
    {"NumpadMultiply", Key::KpMultiply},
    {"NumpadDivide", Key::KpDivide},
    {"ShiftLeft", Key::LeftShift},
    {"ShiftRight", Key::RightShift},
    {"ControlLeft", Key::LeftCtrl},
    {"ControlRight", Key::RightCtrl},
    {"AltLeft", Key::LeftAlt},
    {"AltRight", Key::RightAlt},
};

}  // namespace

Key KeyFromDomCode(std::string_view code) {
  if (Key letter = LetterKey(code); letter != Key::Unknown) return letter;
  if (Key digit = KeyInRange(code, "Digit", Key::D1, '1', 9); digit != Key::Unknown) return digit;
  if (Key pad = KeyInRange(code, "Numpad", Key::Kp1, '1', 9); pad != Key::Unknown) return pad;
  // "F13" gives index 12, past the count, and ends as Unknown.
  if (Key f = KeyInRange(code, "F", Key::F1, '1', 12); f != Key::Unknown) return f;
  for (const auto& [name, key] : kNamedKeys) {
    if (name == code) return key;
  }
  return Key::Unknown;
}

}  // namespace display
