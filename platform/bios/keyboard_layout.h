#pragma once
// Keyboard layouts: which character each physical key gives, as the DOS keyboard driver (KEYB)
// translated it. The window backend takes characters from the host's own layout; the headless
// backend and tests use these tables to turn a script's "key Ctrl+Y" or "text Grüße" into the
// presses a user of that layout would make.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/bios/keys.h"

namespace bios {

enum class Layout { Us, German };

// "us" or "de" (case-insensitive).
std::optional<Layout> LayoutFromName(std::string_view name);

// The CP437 character of key under the layout, 0 when it gives none (dead keys, function keys).
// Caps Lock swaps case for letters only; altGr selects the third level (German @ on Q).
uint8_t LayoutCharacter(Layout layout, Key key, bool shift, bool capsLock, bool altGr);

struct KeyForCharacter {
  Key key = Key::Unknown;
  bool shift = false;
  bool altGr = false;
};
// The press that types ch without Caps Lock, if the layout has one.
std::optional<KeyForCharacter> FindKeyForCharacter(Layout layout, uint8_t ch);

}  // namespace bios
