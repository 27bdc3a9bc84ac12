#pragma once
// How the BIOS makes the 16-bit key word of a key press: the scan code of the physical key in the
// high byte and, in the low byte, the character the keyboard layout gives (0 for keys that give
// none). Ctrl and Alt follow the BIOS's own rules: Ctrl turns a letter into its control character,
// Alt gives the scan code alone (the Alt-letter and Alt-digit codes), and the function, cursor and
// editing keys have a code of their own for each shift state. The enhanced keyboard's codes are
// delivered too (F11, Ctrl+Up, Alt+Esc ...), with the grey keys reported like their keypad twins
// (Left is 4B00 whether it came from the keypad or the separate cursor block).
#include <cstdint>

#include "platform/bios/keys.h"

namespace bios {

// Bits of the shift-flag byte at 0x40:0x17.
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;
inline constexpr uint8_t kScrollLock = 0x10;
inline constexpr uint8_t kNumLock = 0x20;
inline constexpr uint8_t kCapsLock = 0x40;
inline constexpr uint8_t kInsert = 0x80;
inline constexpr uint8_t kEitherShift = kLeftShift | kRightShift;

// The word stored for a press of key while the shift flags are as given; ch is the character the
// layout gives for the key in the present Shift and Caps Lock state (CP437; 0 when none). 0 means
// the BIOS stores nothing (Ctrl+3, a shift key, Alt with a keypad digit, which composes a
// character instead).
uint16_t KeyWordFor(Key key, uint8_t ch, uint8_t shiftFlags);

// Whether word is Ctrl plus the key that prints letter ('a'..'z', either case) on the keyboard in
// use. The word's low byte, the control character, names the letter on every layout (Ctrl+Y is
// 0x19), while its scan code only names the key's place: a word compared whole (0x2C19, Ctrl+Y
// where a German keyboard has its Y) works on that one layout. This test works on all of them and
// still takes that word.
bool IsCtrlLetter(uint16_t word, char letter);

// The digit a keypad key types (0..9), or -1 for the other keys.
int KeypadDigit(Key key);
// Whether a keypad key types its digit (Num Lock on, or off with Shift held) rather than acting as
// a cursor key.
bool KeypadTypesDigit(uint8_t shiftFlags);

}  // namespace bios
