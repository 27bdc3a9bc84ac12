#pragma once
// Small routines on strings, numbers and rectangles shared by the whole toolkit and the database
// engine. Inputs are views (a ShortString, a literal or a std::string all pass); results are
// ShortStrings, cut when they are assigned to a smaller field. Positions that the routines report
// count from 1, as every caller's label and field arithmetic does; 0 means "none".
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/short_string.h"

namespace vx {

// A set of 8-bit characters, for the word routines' delimiters.
class CharSet {
 public:
  constexpr CharSet() = default;
  constexpr CharSet(std::string_view members) {
    for (char c : members) Add(c);
  }
  constexpr void Add(char c) {
    auto b = static_cast<uint8_t>(c);
    bits_[b >> 6] |= uint64_t{1} << (b & 63);
  }
  constexpr bool Contains(char c) const {
    auto b = static_cast<uint8_t>(c);
    return (bits_[b >> 6] >> (b & 63)) & 1;
  }

 private:
  std::array<uint64_t, 4> bits_{};
};

// --- Strings -------------------------------------------------------------------------------------
int CountChar(std::string_view s, char c);
ShortString RemoveChar(std::string_view s, char c);
ShortString RemoveBlanks(std::string_view s);
ShortString TrimLeft(std::string_view s);
ShortString TrimRight(std::string_view s);
ShortString Trim(std::string_view s);
// Shorter texts are filled with c up to width; longer ones keep their LAST width characters, so
// right-aligned numbers keep their low digits.
ShortString PadLeft(std::string_view s, std::size_t width, char c);
// Shorter texts are filled with c up to width; longer ones keep their first width characters.
ShortString PadRight(std::string_view s, std::size_t width, char c);
ShortString PadLeftBlank(std::string_view s, std::size_t width);
ShortString PadRightBlank(std::string_view s, std::size_t width);
ShortString RepeatChar(char c, std::size_t n);
// A-Z only; every other character is returned unchanged.
char LowerChar(char c);

// --- Numbers -------------------------------------------------------------------------------------
ShortString IntToStr(int32_t value);
// A number in a six-character column: three decimals at most, trailing zeros and point dropped,
// right-aligned ("    50", "123.45", "   0.5"). Decimals that do not fit are cut. A value whose
// whole part does not fit in six characters (or that is not finite) shows as "******" rather
// than as a wrong number.
ShortString RealToStr6(double value);

// --- Words: maximal runs of characters that are not delimiters ----------------------------------
int WordCount(std::string_view s, const CharSet& delims);
// Position (from 1) of the first character of word n (from 1); 0 when s has fewer words.
std::size_t WordPosition(int n, std::string_view s, const CharSet& delims);
// Word n, empty when there is none.
ShortString ExtractWord(int n, std::string_view s, const CharSet& delims);

// --- Hotkeys -------------------------------------------------------------------------------------
// BIOS key words of Alt plus a letter or a digit.
struct AltKeyTable {
  std::array<uint16_t, 26> letters;  // a..z
  std::array<uint16_t, 10> digits;   // 0..9
};
inline constexpr AltKeyTable AltKeyCodes{
    {0x1E00, 0x3000, 0x2E00, 0x2000, 0x1200, 0x2100, 0x2200, 0x2300, 0x1700,
     0x2400, 0x2500, 0x2600, 0x3200, 0x3100, 0x1800, 0x1900, 0x1000, 0x1300,
     0x1F00, 0x1400, 0x1600, 0x2F00, 0x1100, 0x2D00, 0x1500, 0x2C00},
    {0x8100, 0x7800, 0x7900, 0x7A00, 0x7B00, 0x7C00, 0x7D00, 0x7E00, 0x7F00, 0x8000}};

// The Alt key word of a letter (either case) or a digit; 0 for every other character.
uint16_t AltKeyCodeOf(char c);

struct Hotkey {
  char Char = 0;         // lower case; 0 when the label has none
  uint16_t KeyCode = 0;  // the Alt key word; 0 when Char is not a letter or digit
  uint8_t Pos = 0;       // position (from 1) of the "~" in the label; 0 when there is none
};
// A label has a hotkey only when it holds exactly one "~": the character after it.
Hotkey GetHotkey(std::string_view label);

// --- Geometry and bits ---------------------------------------------------------------------------
// The Y range may be given either way round; the X range may not (X1 > X2 contains nothing).
bool PointInRect(int px, int py, int x1, int y1, int x2, int y2);

template <std::integral T>
constexpr void SwapInt(T& a, T& b) {
  T t = a;
  a = b;
  b = t;
}

// Bit n - 1 of value, n counted from 1; false for n outside 1..16.
constexpr bool BitSet(uint16_t value, int n) {
  return n >= 1 && n <= 16 && ((value >> (n - 1)) & 1) != 0;
}

// Copies count bytes; overlapping areas are copied as if through a buffer.
void MoveMem(const void* source, void* dest, std::size_t count);

}  // namespace vx
