#include "platform/bios/keyboard_layout.h"

#include <cctype>
#include <string>

namespace bios {
namespace {

// The key names a physical place, not the letter printed on it: German Key::Y holds 'z'.
struct KeyChars {
  Key key;
  uint8_t plain, shifted, altGr;
};

constexpr KeyChars kUs[] = {
    {Key::Grave, '`', '~', 0},
    {Key::D1, '1', '!', 0},
    {Key::D2, '2', '@', 0},
    {Key::D3, '3', '#', 0},
    {Key::D4, '4', '$', 0},
    {Key::D5, '5', '%', 0},
    {Key::D6, '6', '^', 0},
    {Key::D7, '7', '&', 0},
    {Key::D8, '8', '*', 0},
    {Key::D9, '9', '(', 0},
    {Key::D0, '0', ')', 0},
    {Key::Minus, '-', '_', 0},
    {Key::Equals, '=', '+', 0},
    {Key::LeftBracket, '[', '{', 0},
    {Key::RightBracket, ']', '}', 0},
    {Key::Backslash, '\\', '|', 0},
    {Key::Semicolon, ';', ':', 0},
    {Key::Apostrophe, '\'', '"', 0},
    {Key::Comma, ',', '<', 0},
    {Key::Period, '.', '>', 0},
    {Key::Slash, '/', '?', 0},
    {Key::NonUsBackslash, '\\', '|', 0},
    {Key::Space, ' ', ' ', 0},
    {Key::Q, 'q', 'Q', 0},
    {Key::W, 'w', 'W', 0},
    {Key::E, 'e', 'E', 0},
    {Key::R, 'r', 'R', 0},
    {Key::T, 't', 'T', 0},
    {Key::Y, 'y', 'Y', 0},
    {Key::U, 'u', 'U', 0},
    {Key::I, 'i', 'I', 0},
    {Key::O, 'o', 'O', 0},
    {Key::P, 'p', 'P', 0},
    {Key::A, 'a', 'A', 0},
    {Key::S, 's', 'S', 0},
    {Key::D, 'd', 'D', 0},
    {Key::F, 'f', 'F', 0},
    {Key::G, 'g', 'G', 0},
    {Key::H, 'h', 'H', 0},
    {Key::J, 'j', 'J', 0},
    {Key::K, 'k', 'K', 0},
    {Key::L, 'l', 'L', 0},
    {Key::Z, 'z', 'Z', 0},
    {Key::X, 'x', 'X', 0},
    {Key::C, 'c', 'C', 0},
    {Key::V, 'v', 'V', 0},
    {Key::B, 'b', 'B', 0},
    {Key::N, 'n', 'N', 0},
    {Key::M, 'm', 'M', 0},
};

// German: Y and Z change places, the umlauts sit right of L and P, ß right of 0. The accent keys
// are dead keys and give nothing by themselves.
constexpr KeyChars kGerman[] = {
    {Key::Grave, '^', 0xF8, 0},
    {Key::D1, '1', '!', 0},
    {Key::D2, '2', '"', 0xFD},
    {Key::D3, '3', 0x15, 0},
    {Key::D4, '4', '$', 0},
    {Key::D5, '5', '%', 0},
    {Key::D6, '6', '&', 0},
    {Key::D7, '7', '/', '{'},
    {Key::D8, '8', '(', '['},
    {Key::D9, '9', ')', ']'},
    {Key::D0, '0', '=', '}'},
    {Key::Minus, 0xE1, '?', '\\'},
    {Key::Equals, 0, 0, 0},
    {Key::LeftBracket, 0x81, 0x9A, 0},
    {Key::RightBracket, '+', '*', '~'},
    {Key::Backslash, '#', '\'', 0},
    {Key::Semicolon, 0x94, 0x99, 0},
    {Key::Apostrophe, 0x84, 0x8E, 0},
    {Key::Comma, ',', ';', 0},
    {Key::Period, '.', ':', 0},
    {Key::Slash, '-', '_', 0},
    {Key::NonUsBackslash, '<', '>', '|'},
    {Key::Space, ' ', ' ', 0},
    {Key::Q, 'q', 'Q', '@'},
    {Key::W, 'w', 'W', 0},
    {Key::E, 'e', 'E', 0},
    {Key::R, 'r', 'R', 0},
    {Key::T, 't', 'T', 0},
    {Key::Y, 'z', 'Z', 0},
    {Key::U, 'u', 'U', 0},
    {Key::I, 'i', 'I', 0},
    {Key::O, 'o', 'O', 0},
    {Key::P, 'p', 'P', 0},
    {Key::A, 'a', 'A', 0},
    {Key::S, 's', 'S', 0},
    {Key::D, 'd', 'D', 0},
    {Key::F, 'f', 'F', 0},
    {Key::G, 'g', 'G', 0},
    {Key::H, 'h', 'H', 0},
    {Key::J, 'j', 'J', 0},
    {Key::K, 'k', 'K', 0},
    {Key::L, 'l', 'L', 0},
    {Key::Z, 'y', 'Y', 0},
    {Key::X, 'x', 'X', 0},
    {Key::C, 'c', 'C', 0},
    {Key::V, 'v', 'V', 0},
    {Key::B, 'b', 'B', 0},
    {Key::N, 'n', 'N', 0},
    {Key::M, 'm', 'M', 0xE6},
};

// Taking the array by reference lets tables of different lengths share one search. Keys without an
// entry, such as function keys, give nullptr.
template <std::size_t N>
const KeyChars* Find(const KeyChars (&table)[N], Key key) {
  for (const KeyChars& entry : table) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

const KeyChars* FindInLayout(Layout layout, Key key) {
  return layout == Layout::German ? Find(kGerman, key) : Find(kUs, key);
}

// Caps Lock acts on the keys whose two levels are the two cases of one letter.
bool IsCasepair(const KeyChars& entry) {
  // ASCII cases lie 32 apart, but the CP437 umlauts have no fixed distance and are listed as
  // pairs. ß (0xE1) has '?' above it, so it is no pair and Caps Lock leaves it alone.
  auto isUpperOf = [](uint8_t lower, uint8_t upper) {
    if (lower >= 'a' && lower <= 'z') return upper == lower - 32;
    return (lower == 0x81 && upper == 0x9A) || (lower == 0x84 && upper == 0x8E) ||
           (lower == 0x94 && upper == 0x99);
  };
  return isUpperOf(entry.plain, entry.shifted);
}

// Keypad digits and the period are left out because they depend on Num Lock; KeyWordFor works them
// out from the shift flags.
uint8_t KeypadCharacter(Key key) {
  switch (key) {
    case Key::KpPlus: return '+';
    case Key::KpMinus: return '-';
    case Key::KpMultiply: return '*';
    case Key::KpDivide: return '/';
    default: return 0;
  }
}

}  // namespace

std::optional<Layout> LayoutFromName(std::string_view name) {
  std::string lower;
  // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "us") return Layout::Us;
  if (lower == "de") return Layout::German;
  return std::nullopt;
}

uint8_t LayoutCharacter(Layout layout, Key key, bool shift, bool capsLock, bool altGr) {
  // Keypad operators ignore Shift, Caps Lock and AltGr.
  if (uint8_t ch = KeypadCharacter(key)) return ch;
  const KeyChars* entry = FindInLayout(layout, key);
  if (!entry) return 0;
  // AltGr wins over Shift and Caps Lock, and gives 0 where the key has no third level.
  if (altGr) return entry->altGr;
  // Shift and Caps Lock cancel each other on letters: both together on Q give 'q'. On the 1 key
  // Caps Lock has no effect, so Shift alone decides between '1' and '!'.
  bool upper = shift != (capsLock && IsCasepair(*entry));
  return upper ? entry->shifted : entry->plain;
}

std::optional<KeyForCharacter> FindKeyForCharacter(Layout layout, uint8_t ch) {
  // Without this check 0 would match the empty AltGr level of Grave, the first entry in both
  // tables.
  if (ch == 0) return std::nullopt;
  const KeyChars* begin = layout == Layout::German ? std::begin(kGerman) : std::begin(kUs);
  const KeyChars* end = layout == Layout::German ? std::end(kGerman) : std::end(kUs);
  for (const KeyChars* entry = begin; entry != end; ++entry) {
    // The plain level is tried first, so Space, which has ' ' on two levels, is found without
    // Shift. '@' gives Shift+D2 in the US table and AltGr+Q in the German one.
    if (entry->plain == ch) return KeyForCharacter{entry->key, false, false};
    if (entry->shifted == ch) return KeyForCharacter{entry->key, true, false};
    if (entry->altGr == ch) return KeyForCharacter{entry->key, false, true};
  }
  return std::nullopt;
}

}  // namespace bios
