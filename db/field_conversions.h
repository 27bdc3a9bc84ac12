#pragma once
// Text stored in DBF fields and the program values it stands for, plus the small string routines
// the engine shares. Field bytes are code page 437; every routine here works on bytes and never
// looks at the host's locale, so a number or a flag reads the same on every machine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// TrimLeft, TrimRight, PadLeftBlank and PadRightBlank are the toolkit's own (one definition of
// each for the whole program; they return ShortStrings, which cut at 255 like every engine string).
#include "base/strings.h"

namespace vx {

// Strings of the engine hold at most this many bytes, like the length-prefixed strings the file
// formats were designed around.
inline constexpr std::size_t kMaxText = 255;

// 'a'..'z' become upper case; every other byte stays (umlauts are left to the case maps).
std::string UpperStr(std::string_view s);
// The usual 1-based substring; a start below 1 counts as 1, a range past the end is shortened.
std::string SubStr(std::string_view s, int start, int count);
// n bytes as a string ending before the first zero byte (descriptor names).
std::string NameText(const uint8_t* bytes, std::size_t n);

std::string BoolToText(bool value);
// True only for exactly one of the characters T, t, Y, y.
bool TextToBool(std::string_view s);

// Fixed-point text of x with that many decimals, right-aligned in width; longer when the number
// needs more room (callers cut with PadLeftBlank).
std::string RealToText(long double x, int width, int decimals);
// The value of s; leading spaces are allowed, anything else that is not a plain decimal number
// (trailing spaces, letters, an empty text, a value beyond the real range) gives 0.
long double TextToReal(std::string_view s);

// Reads a whole decimal number with optional leading spaces and sign; false for anything else.
bool TextToWhole(std::string_view s, int64_t& value);

}  // namespace vx
