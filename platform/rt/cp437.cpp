/*
 * Converts between code page 437 bytes and Unicode, with UTF-8 as the outer form. Two constant
 * tables map bytes to characters, and a reverse table built from them answers the opposite
 * question with one index. Output to UTF-8 copies plain ASCII in runs and takes other bytes from
 * precomputed rows, one row for each LowBytes reading. Input from UTF-8 decodes one character at a
 * time and then looks up its byte; one variant gives up at the first failure, the other puts in a
 * replacement and goes on.
 */
#include "platform/rt/cp437.h"

#include <array>

namespace cp437 {
namespace {

// Unicode for 0x80..0xFF.
constexpr char16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The symbols the screen shows for the control codes 1..31 (0 is never drawn).
constexpr char16_t kControlSymbols[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char16_t kDeleteSymbol = 0x2302;

// The byte of every Unicode character from U+0080 on, 0 where code page 437 has none: a lookup,
// since converting typed text and appended field values looks up every character. The upper half
// and the control symbols share no character, so bytes below 0x80 here are screen symbols.
using ReverseTable = std::array<uint8_t, 0x10000>;

// Inverts both tables into one. U+00E9 sits at index 2 of the upper half, so its entry becomes
// 0x82; U+00A7 is control symbol 21, so its entry becomes 0x15. Entries nobody fills stay 0, which
// the lookups read as "no such byte".
constexpr ReverseTable BuildReverseTable() {
  ReverseTable table{};
  for (int i = 0; i < 128; ++i) table[kUpperHalf[i]] = static_cast<uint8_t>(0x80 + i);
  for (int i = 1; i < 32; ++i) table[kControlSymbols[i]] = static_cast<uint8_t>(i);
  table[kDeleteSymbol] = 0x7F;
  return table;
}

const ReverseTable& Reverse() {
  static const ReverseTable table = BuildReverseTable();
  return table;
}

// The range check keeps characters beyond U+FFFF, such as most emoji, from indexing past the
// table.
uint8_t ReverseLookup(char32_t c) { return c < 0x10000 ? Reverse()[c] : 0; }

// The UTF-8 text of one byte, precomputed for each LowBytes reading: dumping a table converts
// every byte it prints.
struct Utf8Text {
  // Three bytes are enough because every character in the tables lies below U+10000. There is no
  // terminating NUL, so size must go along with the bytes.
  char bytes[3];
  uint8_t size;
};
using Utf8Row = std::array<Utf8Text, 256>;

char32_t Reading(uint8_t byte, LowBytes low) {
  switch (low) {
    case LowBytes::kAsIs: return ToUnicode(byte);
    case LowBytes::kNulAsSpace: return byte == 0 ? U' ' : ToUnicode(byte);
    case LowBytes::kScreenSymbols: {
      // These four would otherwise turn into pictures, for example a line feed into U+25D9, and
      // the text would lose its line structure.
      bool keep = byte == '\n' || byte == '\r' || byte == '\t' || byte == 7;
      return keep ? byte : ScreenSymbolOf(byte);
    }
  }
  return ToUnicode(byte);
}

Utf8Row BuildUtf8Row(LowBytes low) {
  Utf8Row row{};
  for (int b = 0; b < 256; ++b) {
    std::string text;
    AppendUtf8(text, Reading(static_cast<uint8_t>(b), low));
    row[b].size = static_cast<uint8_t>(text.size());
    text.copy(row[b].bytes, text.size());
  }
  return row;
}

const Utf8Row& Utf8RowFor(LowBytes low) {
  // The order must match the LowBytes enumerators, whose values index this array; a new reading
  // needs its row at the same place.
  static const std::array<Utf8Row, 3> rows = {BuildUtf8Row(LowBytes::kAsIs),
                                              BuildUtf8Row(LowBytes::kNulAsSpace),
                                              BuildUtf8Row(LowBytes::kScreenSymbols)};
  return rows[static_cast<std::size_t>(low)];
}

// Printable ASCII reads the same in every LowBytes reading and is copied in runs.
bool IsPrintableAscii(uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

}  // namespace

char32_t ToUnicode(uint8_t byte) { return byte < 0x80 ? byte : kUpperHalf[byte - 0x80]; }

char32_t ScreenSymbolOf(uint8_t byte) {
  if (byte < 0x20) return kControlSymbols[byte];
  if (byte == 0x7F) return kDeleteSymbol;
  return ToUnicode(byte);
}

std::optional<uint8_t> FromUnicode(char32_t c) {
  if (c < 0x80) return static_cast<uint8_t>(c);
  uint8_t byte = ReverseLookup(c);
  // Rejects two cases at once: 0, meaning no mapping, and 1..0x7F, meaning a screen symbol. U+263A
  // looks up as 1 and is refused here, while FromUnicodeOrScreenSymbol returns that 1.
  if (byte < 0x80) return std::nullopt;
  return byte;
}

std::optional<uint8_t> FromUnicodeOrScreenSymbol(char32_t c) {
  if (c < 0x80) return static_cast<uint8_t>(c);
  uint8_t byte = ReverseLookup(c);
  if (byte == 0) return std::nullopt;
  return byte;
}

// The caller must pass a pos inside the text, as the lead byte is read without a check. The lead
// byte's high bits tell how many continuation bytes follow, and pos moves only once the whole
// sequence has passed.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<uint8_t>(text[pos]);
  std::size_t extra = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07;
  } else {
    return std::nullopt;
  }
  // The sequence needs extra + 1 bytes. A three-byte lead with only two bytes left gives 2 <= 2
  // and is refused before the loop can read past the end.
  if (text.size() - pos <= extra) return std::nullopt;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<uint8_t>(text[pos + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits. For E2 98 BA, c goes from 0x2 to 0x98 to 0x263A.
    c = (c << 6) | (next & 0x3Fu);
  }
  static constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
  // Indexed by the number of continuation bytes, so each length has its own minimum. C1 81 decodes
  // to 0x41, below 0x80, and is refused as overlong.
  if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  pos += extra + 1;
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // The lead byte takes the bits above the low six: U+00E9 becomes C3 A9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void AppendAsUtf8(std::string& out, std::string_view bytes, LowBytes low) {
  const Utf8Row& row = Utf8RowFor(low);
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t runEnd = i;
    while (runEnd < bytes.size() && IsPrintableAscii(static_cast<uint8_t>(bytes[runEnd]))) ++runEnd;
    out.append(bytes.data() + i, runEnd - i);
    // The text ended inside a run, so there is no special byte left to look up.
    if (runEnd == bytes.size()) break;
    const Utf8Text& text = row[static_cast<uint8_t>(bytes[runEnd])];
    out.append(text.bytes, text.size);
    i = runEnd + 1;
  }
}

std::string ToUtf8(std::string_view bytes, LowBytes low) {
  std::string out;
  AppendAsUtf8(out, bytes, low);
  return out;
}

// The output is cleared before reading starts, so utf8 must not be a view of bytes. On success
// failure is left untouched; look at it only after a false result.
bool FromUtf8(std::string_view utf8, std::string& bytes, Symbols symbols, Utf8Failure* failure) {
  bytes.clear();
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::optional<char32_t> c = DecodeUtf8(utf8, pos);
    std::optional<uint8_t> byte;
    if (c) byte = symbols == Symbols::kAccepted ? FromUnicodeOrScreenSymbol(*c) : FromUnicode(*c);
    if (!byte) {
      // An empty c means decoding failed, so malformed is set and unmapped is 0; otherwise
      // unmapped holds the character that had no byte.
      if (failure) *failure = Utf8Failure{!c, c.value_or(0)};
      bytes.clear();
      return false;
    }
    bytes.push_back(static_cast<char>(*byte));
  }
  return true;
}

// Control symbols count as lacking here, since the lookup is the strict FromUnicode. A valid but
// unmapped character yields one replacement however many bytes it took, while a cut-off E2 98
// yields two.
std::string FromUtf8Replacing(std::string_view utf8, char replacement) {
  std::string bytes;
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::optional<uint8_t> byte;
    if (std::optional<char32_t> c = DecodeUtf8(utf8, pos)) {
      byte = FromUnicode(*c);
    } else {
      // Without this step a bad byte would be decoded again forever.
      ++pos;  // DecodeUtf8 leaves pos on the bad byte
    }
    bytes.push_back(byte ? static_cast<char>(*byte) : replacement);
  }
  return bytes;
}

}  // namespace cp437
