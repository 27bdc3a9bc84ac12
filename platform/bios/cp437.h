#pragma once
// Code page 437, the character set of every text the system handles, and its mapping to Unicode at
// the host boundary (text typed in a window, names in scripts).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bios {

char32_t UnicodeFromCp437(uint8_t ch);
// The CP437 code of a Unicode character, if code page 437 has one.
std::optional<uint8_t> Cp437FromUnicode(char32_t ch);

// Decodes UTF-8; false on a malformed sequence. Characters outside CP437 make it fail too, with
// the first such character in unmapped.
bool Utf8ToCp437(std::string_view utf8, std::string& cp437, char32_t* unmapped = nullptr);
// Control codes other than line end, tab and bell become the symbols the screen shows for them.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace bios
