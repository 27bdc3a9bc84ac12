#include "platform/bios/key_words.h"

namespace bios {
namespace {

// Codes of the keys whose word does not depend on the layout, one column per shift state. Alt
// takes precedence over Ctrl and Ctrl over Shift, as in the BIOS. kNone: nothing is stored.
constexpr uint16_t kNone = 0;

struct FixedCodes {
  Key key;
  uint16_t plain, shift, ctrl, alt;
};

constexpr FixedCodes kFixed[] = {
    {Key::Esc, 0x011B, 0x011B, 0x011B, 0x0100},
    {Key::Backspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {Key::Tab, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {Key::Enter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {Key::KpEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
    {Key::Space, 0x3920, 0x3920, 0x3920, 0x3920},
    {Key::KpMultiply, 0x372A, 0x372A, 0x9600, 0x3700},
    {Key::KpMinus, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {Key::KpPlus, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {Key::KpDivide, 0x352F, 0x352F, 0x9500, 0xA400},
    {Key::F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {Key::F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    // A BIOS word cannot tell Shift+Left from Left; programs read the shift flags for that.
    {Key::Home, 0x4700, 0x4700, 0x7700, 0x9700},
    {Key::Up, 0x4800, 0x4800, 0x8D00, 0x9800},
    {Key::PageUp, 0x4900, 0x4900, 0x8400, 0x9900},
    {Key::Left, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {Key::Right, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {Key::End, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {Key::Down, 0x5000, 0x5000, 0x9100, 0xA000},
    {Key::PageDown, 0x5100, 0x5100, 0x7600, 0xA100},
    {Key::Insert, 0x5200, 0x5200, 0x9200, 0xA200},
    {Key::Delete, 0x5300, 0x5300, 0x9300, 0xA300},
};

// The keypad when it acts as cursor keys: (key, the grey key it stands for). Kp5 has only the
// enhanced code 4C00 and its Ctrl form 8F00.
struct KeypadTwin {
  Key key;
  Key grey;
};

constexpr KeypadTwin kKeypadTwins[] = {
    {Key::Kp7, Key::Home},        {Key::Kp8, Key::Up},       {Key::Kp9, Key::PageUp},
    {Key::Kp4, Key::Left},        {Key::Kp6, Key::Right},    {Key::Kp1, Key::End},
    {Key::Kp2, Key::Down},        {Key::Kp3, Key::PageDown}, {Key::Kp0, Key::Insert},
    {Key::KpPeriod, Key::Delete},
};

// Keys that print a character: the word with Ctrl and with Alt (the plain and shifted words come
// from the layout's character).
struct CharacterKeyCodes {
  Key key;
  uint16_t ctrl, alt;
};

constexpr CharacterKeyCodes kCharacterKeys[] = {
    {Key::D1, kNone, 0x7800},           {Key::D2, 0x0300, 0x7900},
    {Key::D3, kNone, 0x7A00},           {Key::D4, kNone, 0x7B00},
    {Key::D5, kNone, 0x7C00},           {Key::D6, 0x071E, 0x7D00},
    {Key::D7, kNone, 0x7E00},           {Key::D8, kNone, 0x7F00},
    {Key::D9, kNone, 0x8000},           {Key::D0, kNone, 0x8100},
    {Key::Minus, 0x0C1F, 0x8200},       {Key::Equals, kNone, 0x8300},
    {Key::LeftBracket, 0x1A1B, 0x1A00}, {Key::RightBracket, 0x1B1D, 0x1B00},
    {Key::Backslash, 0x2B1C, 0x2B00},   {Key::Semicolon, kNone, 0x2700},
    {Key::Apostrophe, kNone, 0x2800},   {Key::Grave, kNone, 0x2900},
    {Key::Comma, kNone, 0x3300},        {Key::Period, kNone, 0x3400},
    {Key::Slash, kNone, 0x3500},        {Key::NonUsBackslash, kNone, kNone},
};

uint16_t Word(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

const FixedCodes* FindFixed(Key key) {
  for (const FixedCodes& codes : kFixed) {
    if (codes.key == key) return &codes;
  }
  return nullptr;
}

uint16_t PickColumn(const FixedCodes& codes, uint8_t flags) {
  if (flags & kAlt) return codes.alt;
  if (flags & kCtrl) return codes.ctrl;
  if (flags & kEitherShift) return codes.shift;
  return codes.plain;
}

uint16_t FunctionKeyWord(Key key, uint8_t flags) {
  int n = static_cast<int>(key) - static_cast<int>(Key::F1);  // 0..9
  if (flags & kAlt) return Word(static_cast<uint8_t>(0x68 + n), 0);
  if (flags & kCtrl) return Word(static_cast<uint8_t>(0x5E + n), 0);
  if (flags & kEitherShift) return Word(static_cast<uint8_t>(0x54 + n), 0);
  return Word(static_cast<uint8_t>(0x3B + n), 0);
}

uint16_t KeypadWord(Key key, uint8_t flags) {
  if (flags & kAlt) return kNone;  // Alt with the keypad composes a character code
  if (key == Key::Kp5) {
    if (flags & kCtrl) return 0x8F00;
    return KeypadTypesDigit(flags) ? Word(0x4C, '5') : 0x4C00;
  }
  for (const KeypadTwin& twin : kKeypadTwins) {
    if (twin.key != key) continue;
    if (!(flags & kCtrl) && KeypadTypesDigit(flags)) {
      uint8_t ch = key == Key::KpPeriod ? '.' : static_cast<uint8_t>('0' + KeypadDigit(key));
      return Word(ScanCode(key), ch);
    }
    // Acting as a cursor key, Shift makes no difference; Ctrl gives the cursor key's Ctrl code.
    const FixedCodes* grey = FindFixed(twin.grey);
    return (flags & kCtrl) ? grey->ctrl : grey->plain;
  }
  return kNone;
}

bool IsAsciiLetter(uint8_t ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

uint16_t CharacterKeyWord(Key key, uint8_t ch, uint8_t flags) {
  uint8_t scan = ScanCode(key);
  if (flags & kAlt) {
    if (IsLetterKey(key)) return Word(scan, 0);
    for (const CharacterKeyCodes& codes : kCharacterKeys) {
      if (codes.key == key) return codes.alt;
    }
    return kNone;
  }
  if (flags & kCtrl) {
    // The control character follows the letter the layout prints, the scan code the key's place:
    // Ctrl+Y on a German keyboard is 2C19.
    if (IsAsciiLetter(ch)) return Word(scan, static_cast<uint8_t>(ch & 0x1F));
    for (const CharacterKeyCodes& codes : kCharacterKeys) {
      if (codes.key == key) return codes.ctrl;
    }
    return kNone;
  }
  return ch == 0 ? kNone : Word(scan, ch);
}

bool IsLetterScanCode(uint8_t scan) {
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    const Key key = static_cast<Key>(k);
    if (IsLetterKey(key) && ScanCode(key) == scan) return true;
  }
  return false;
}

}  // namespace

bool IsCtrlLetter(uint16_t word, char letter) {
  const char lower = static_cast<char>(letter | 0x20);
  if (lower < 'a' || lower > 'z') return false;
  const uint8_t ch = static_cast<uint8_t>(word & 0xFF);
  // A control character without a letter key's scan code was typed as Alt plus keypad digits.
  return ch == (lower & 0x1F) && IsLetterScanCode(static_cast<uint8_t>(word >> 8));
}

int KeypadDigit(Key key) {
  if (key >= Key::Kp0 && key <= Key::Kp9) return static_cast<int>(key) - static_cast<int>(Key::Kp0);
  return -1;
}

bool KeypadTypesDigit(uint8_t flags) {
  bool numLock = (flags & kNumLock) != 0;
  bool shift = (flags & kEitherShift) != 0;
  return numLock != shift;
}

uint16_t KeyWordFor(Key key, uint8_t ch, uint8_t flags) {
  if (key == Key::Unknown || IsModifierKey(key) || IsLockKey(key)) return kNone;
  if (key >= Key::F1 && key <= Key::F10) return FunctionKeyWord(key, flags);
  if (IsKeypadKey(key) && KeypadDigit(key) >= 0) return KeypadWord(key, flags);
  if (key == Key::KpPeriod) return KeypadWord(key, flags);
  if (const FixedCodes* codes = FindFixed(key)) return PickColumn(*codes, flags);
  return CharacterKeyWord(key, ch, flags);
}

}  // namespace bios
