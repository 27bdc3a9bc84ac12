#pragma once
// Code page 437, the character set of every text the system stores and shows, and its mapping to
// Unicode and UTF-8 at the host boundary: typed text, script and host file names, terminals, CSV.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cp437 {

// The Unicode character of a byte, reading 0x00..0x7F as ASCII.
char32_t ToUnicode(uint8_t byte);
// The character the screen shows for a byte: the control codes 0x01..0x1F and 0x7F are drawn as
// symbols (0x01 is a smiling face, 0x15 the paragraph sign); NUL stays NUL.
char32_t ScreenSymbolOf(uint8_t byte);

// The byte of a Unicode character, if code page 437 has one: U+0000..U+007F as themselves and the
// characters of the upper half.
std::optional<uint8_t> FromUnicode(char32_t c);
// Like FromUnicode, and the screen symbols too give back their control codes.
std::optional<uint8_t> FromUnicodeOrScreenSymbol(char32_t c);

// Strictly decodes the UTF-8 character at text[pos] and moves pos past it. Nothing, with pos left
// where it was, for a malformed, truncated, overlong, surrogate or out-of-range sequence.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);
// Encodes c as UTF-8; a surrogate or a value past U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t c);

// How the bytes below 0x20 and 0x7F read when shown as UTF-8.
enum class LowBytes {
  kAsIs,           // as the ASCII control codes they are
  kNulAsSpace,     // as is, but NUL (the field padding some writers use) is a space
  kScreenSymbols,  // as ScreenSymbolOf shows them, but line ends, tab and bell stay what they are
};

void AppendAsUtf8(std::string& out, std::string_view bytes, LowBytes low);
std::string ToUtf8(std::string_view bytes, LowBytes low);

// Whether UTF-8 input may use the screen symbols for the control codes.
enum class Symbols { kRejected, kAccepted };

// Why FromUtf8 failed: the text is not UTF-8, or it holds unmapped, a character code page 437
// lacks (the first such).
struct Utf8Failure {
  bool malformed = false;
  char32_t unmapped = 0;
};

// UTF-8 to code page 437. False, with bytes empty and failure filled in, when the text is not
// valid UTF-8 or holds a character code page 437 lacks.
bool FromUtf8(std::string_view utf8, std::string& bytes, Symbols symbols,
              Utf8Failure* failure = nullptr);
// UTF-8 from elsewhere that must be taken whatever it holds: each character code page 437 lacks,
// and each byte that is not UTF-8, becomes the replacement.
std::string FromUtf8Replacing(std::string_view utf8, char replacement);

}  // namespace cp437
