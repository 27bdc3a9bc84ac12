/*
 * Maps between CP437 bytes and Unicode with two tables, one for the upper half and one for the
 * control-code symbols; other codes equal ASCII, except 0x7F. Text coming in is decoded one code
 * point at a time and each is searched for in the tables, while text going out indexes them
 * directly and is encoded again. A control character that comes in as itself can go out as a
 * symbol: U+0001 becomes byte 1, which becomes U+263A.
 */
#include "platform/bios/cp437.h"

namespace bios {
namespace {

// Unicode for 0x80..0xFF.
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The printable symbols code page 437 shows for the control codes 1..31 and 127.
constexpr char16_t kLow[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Three bytes are enough because the table values all lie below 0x10000; 0x2502 becomes E2 94 82.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// One code point from s at i; false when malformed.
bool DecodeOne(std::string_view s, std::size_t& i, char32_t& c) {
  unsigned char lead = static_cast<unsigned char>(s[i]);
  std::size_t extra = 0;
  if (lead < 0x80) {
    extra = 0;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
  } else {
    return false;
  }
  // The caller guarantees i < s.size(), so the subtraction cannot wrap. The lead byte and all its
  // continuation bytes must still fit.
  if (s.size() - i <= extra) return false;
  // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. C3 9F gives
  // 3, then 3 << 6 | 0x1F = 0xDF.
  c = extra == 0 ? lead : lead & (0x3Fu >> extra);
  for (std::size_t k = 1; k <= extra; ++k) {
    unsigned char next = static_cast<unsigned char>(s[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    c = c << 6 | (next & 0x3Fu);
  }
  // Only a complete sequence moves i; after a failure it still points at the lead byte.
  i += extra + 1;
  return true;
}

}  // namespace

char32_t UnicodeFromCp437(uint8_t ch) {
  if (ch >= 0x80) return kHigh[ch - 0x80];
  if (ch > 0 && ch < 32) return kLow[ch];
  if (ch == 0x7F) return 0x2302;
  return ch;
}

std::optional<uint8_t> Cp437FromUnicode(char32_t ch) {
  // Control codes pass unchanged, so a line end stays a line end; the symbols are matched further
  // down.
  if (ch < 0x80) return static_cast<uint8_t>(ch);
  for (int i = 0; i < 128; ++i) {
    if (kHigh[i] == ch) return static_cast<uint8_t>(0x80 + i);
  }
  for (int i = 1; i < 32; ++i) {
    if (kLow[i] == ch) return static_cast<uint8_t>(i);
  }
  if (ch == 0x2302) return 0x7F;
  return std::nullopt;
}

// On failure cp437 holds the characters converted so far. A malformed sequence leaves unmapped
// untouched, so a caller that presets it can tell the two failures apart.
bool Utf8ToCp437(std::string_view utf8, std::string& cp437, char32_t* unmapped) {
  cp437.clear();
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = 0;
    if (!DecodeOne(utf8, i, c)) return false;
    std::optional<uint8_t> mapped = Cp437FromUnicode(c);
    if (!mapped) {
      if (unmapped) *unmapped = c;
      return false;
    }
    cp437 += static_cast<char>(*mapped);
  }
  return true;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  for (char c : cp437) {
    // Where char is signed, bytes from 0x80 up would be negative without this cast.
    uint8_t ch = static_cast<uint8_t>(c);
    // Line ends, tabs and the bell stay what they are in a message; other control codes are the
    // symbols the screen shows for them (0x15 is the paragraph sign of German texts).
    bool keep = ch == '\n' || ch == '\r' || ch == '\t' || ch == 7;
    AppendUtf8(out, keep ? ch : UnicodeFromCp437(ch));
  }
  return out;
}

}  // namespace bios
