/*
 * Answers questions about a physical key (its scan code, its name, its kind) and finds a key from
 * a written name. ScanCode and KeyName both go through Info, which uses the enum value as an index
 * into one constant table, so two compile-time checks tie that table's rows to the enum.
 * KeyFromName searches the same table by name and then a list of aliases. The tests for a key's
 * kind use no table: they list keys in a switch or rely on the enum keeping related keys next to
 * each other.
 */
#include "platform/bios/keys.h"

#include <array>
#include <cctype>

namespace bios {
namespace {

struct KeyInfo {
  Key key;
  uint8_t scan;
  std::string_view name;  // empty for character keys
};

// Scan codes are not unique: Home and Kp7 share 0x47, Enter and KpEnter share 0x1C, Slash and
// KpDivide share 0x35. The table therefore cannot be used to turn a scan code back into one key.
// Row 0 also serves as the answer for values outside the enum.
constexpr KeyInfo kKeys[] = {
    {Key::Unknown, 0x00, ""},
    {Key::Esc, 0x01, "Esc"},
    {Key::D1, 0x02, ""},
    {Key::D2, 0x03, ""},
    {Key::D3, 0x04, ""},
    {Key::D4, 0x05, ""},
    {Key::D5, 0x06, ""},
    {Key::D6, 0x07, ""},
    {Key::D7, 0x08, ""},
    {Key::D8, 0x09, ""},
    {Key::D9, 0x0A, ""},
    {Key::D0, 0x0B, ""},
    {Key::Minus, 0x0C, ""},
    {Key::Equals, 0x0D, ""},
    {Key::Backspace, 0x0E, "Backspace"},
    {Key::Tab, 0x0F, "Tab"},
    {Key::Q, 0x10, ""},
    {Key::W, 0x11, ""},
    {Key::E, 0x12, ""},
    {Key::R, 0x13, ""},
    {Key::T, 0x14, ""},
    {Key::Y, 0x15, ""},
    {Key::U, 0x16, ""},
    {Key::I, 0x17, ""},
    {Key::O, 0x18, ""},
    {Key::P, 0x19, ""},
    {Key::LeftBracket, 0x1A, ""},
    {Key::RightBracket, 0x1B, ""},
    {Key::Enter, 0x1C, "Enter"},
    {Key::A, 0x1E, ""},
    {Key::S, 0x1F, ""},
    {Key::D, 0x20, ""},
    {Key::F, 0x21, ""},
    {Key::G, 0x22, ""},
    {Key::H, 0x23, ""},
    {Key::J, 0x24, ""},
    {Key::K, 0x25, ""},
    {Key::L, 0x26, ""},
    {Key::Semicolon, 0x27, ""},
    {Key::Apostrophe, 0x28, ""},
    {Key::Grave, 0x29, ""},
    {Key::Backslash, 0x2B, ""},
    {Key::Z, 0x2C, ""},
    {Key::X, 0x2D, ""},
    {Key::C, 0x2E, ""},
    {Key::V, 0x2F, ""},
    {Key::B, 0x30, ""},
    {Key::N, 0x31, ""},
    {Key::M, 0x32, ""},
    {Key::Comma, 0x33, ""},
    {Key::Period, 0x34, ""},
    {Key::Slash, 0x35, ""},
    {Key::Space, 0x39, "Space"},
    {Key::NonUsBackslash, 0x56, ""},
    {Key::F1, 0x3B, "F1"},
    {Key::F2, 0x3C, "F2"},
    {Key::F3, 0x3D, "F3"},
    {Key::F4, 0x3E, "F4"},
    {Key::F5, 0x3F, "F5"},
    {Key::F6, 0x40, "F6"},
    {Key::F7, 0x41, "F7"},
    {Key::F8, 0x42, "F8"},
    {Key::F9, 0x43, "F9"},
    {Key::F10, 0x44, "F10"},
    {Key::F11, 0x85, "F11"},
    {Key::F12, 0x86, "F12"},
    {Key::LeftShift, 0x00, "LeftShift"},
    {Key::RightShift, 0x00, "RightShift"},
    {Key::LeftCtrl, 0x00, "LeftCtrl"},
    {Key::RightCtrl, 0x00, "RightCtrl"},
    {Key::LeftAlt, 0x00, "LeftAlt"},
    {Key::RightAlt, 0x00, "RightAlt"},
    {Key::CapsLock, 0x00, "CapsLock"},
    {Key::NumLock, 0x00, "NumLock"},
    {Key::ScrollLock, 0x00, "ScrollLock"},
    {Key::Insert, 0x52, "Ins"},
    {Key::Delete, 0x53, "Del"},
    {Key::Home, 0x47, "Home"},
    {Key::End, 0x4F, "End"},
    {Key::PageUp, 0x49, "PgUp"},
    {Key::PageDown, 0x51, "PgDn"},
    {Key::Up, 0x48, "Up"},
    {Key::Down, 0x50, "Down"},
    {Key::Left, 0x4B, "Left"},
    {Key::Right, 0x4D, "Right"},
    {Key::Kp0, 0x52, "Kp0"},
    {Key::Kp1, 0x4F, "Kp1"},
    {Key::Kp2, 0x50, "Kp2"},
    {Key::Kp3, 0x51, "Kp3"},
    {Key::Kp4, 0x4B, "Kp4"},
    {Key::Kp5, 0x4C, "Kp5"},
    {Key::Kp6, 0x4D, "Kp6"},
    {Key::Kp7, 0x47, "Kp7"},
    {Key::Kp8, 0x48, "Kp8"},
    {Key::Kp9, 0x49, "Kp9"},
    {Key::KpPeriod, 0x53, "KpPeriod"},
    {Key::KpEnter, 0x1C, "KpEnter"},
    {Key::KpPlus, 0x4E, "KpPlus"},
    {Key::KpMinus, 0x4A, "KpMinus"},
    {Key::KpMultiply, 0x37, "KpMultiply"},
    {Key::KpDivide, 0x35, "KpDivide"},
};

// Fails the build when a key is added to the enum without a row here, or the reverse.
static_assert(std::size(kKeys) == static_cast<std::size_t>(Key::Count));

// The size check would not notice two swapped rows, and Info would then return another key's data.
// This compares each row's key with its position.
constexpr bool TableInKeyOrder() {
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    if (static_cast<std::size_t>(kKeys[i].key) != i) return false;
  }
  return true;
}
static_assert(TableInKeyOrder(), "kKeys must list the keys in enum order");

struct Alias {
  std::string_view name;
  Key key;
};

// Extra spellings for input only: "Escape" finds Key::Esc, but KeyName still answers "Esc" for it.
// A bare Shift, Ctrl or Alt means the left key, while AltGr is the right Alt.
constexpr Alias kAliases[] = {
    {"Escape", Key::Esc},      {"Return", Key::Enter},      {"Insert", Key::Insert},
    {"Delete", Key::Delete},   {"PageUp", Key::PageUp},     {"PageDown", Key::PageDown},
    {"Shift", Key::LeftShift}, {"Ctrl", Key::LeftCtrl},     {"Alt", Key::LeftAlt},
    {"AltGr", Key::RightAlt},  {"BS", Key::Backspace},      {"KpIns", Key::Kp0},
    {"KpDel", Key::KpPeriod},  {"KpStar", Key::KpMultiply}, {"KpSlash", Key::KpDivide},
};

// The casts matter: tolower is undefined for negative values, which a plain char above 0x7F can
// be.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Key::Count or any larger value gets the row of Key::Unknown, so callers see scan code 0 and an
// empty name instead of reading past the table.
const KeyInfo& Info(Key key) {
  auto index = static_cast<std::size_t>(key);
  return index < std::size(kKeys) ? kKeys[index] : kKeys[0];
}

}  // namespace

uint8_t ScanCode(Key key) { return Info(key).scan; }

// A range test would not do, because the enum follows the keyboard's rows and puts the brackets
// and Enter between P and A. The test goes by US position, whatever character a layout gives the
// key.
bool IsLetterKey(Key key) {
  switch (key) {
    case Key::Q:
    case Key::W:
    case Key::E:
    case Key::R:
    case Key::T:
    case Key::Y:
    case Key::U:
    case Key::I:
    case Key::O:
    case Key::P:
    case Key::A:
    case Key::S:
    case Key::D:
    case Key::F:
    case Key::G:
    case Key::H:
    case Key::J:
    case Key::K:
    case Key::L:
    case Key::Z:
    case Key::X:
    case Key::C:
    case Key::V:
    case Key::B:
    case Key::N:
    case Key::M: return true;
    default: return false;
  }
}

// Holds only while Kp0 stays the first and KpDivide the last keypad key in the enum.
bool IsKeypadKey(Key key) { return key >= Key::Kp0 && key <= Key::KpDivide; }

// The six modifiers must stay together in the enum; the lock keys follow directly after RightAlt
// and are not counted here.
bool IsModifierKey(Key key) { return key >= Key::LeftShift && key <= Key::RightAlt; }

bool IsLockKey(Key key) { return key >= Key::CapsLock && key <= Key::ScrollLock; }

// The table is searched before the aliases. Character keys have no name in it, so "a" gives
// nullopt and the caller has to ask a layout.
std::optional<Key> KeyFromName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (const KeyInfo& info : kKeys) {
    if (!info.name.empty() && SameName(info.name, name)) return info.key;
  }
  for (const Alias& alias : kAliases) {
    if (SameName(alias.name, name)) return alias.key;
  }
  return std::nullopt;
}

// Empty for character keys and for Key::Unknown.
std::string_view KeyName(Key key) { return Info(key).name; }

}  // namespace bios
