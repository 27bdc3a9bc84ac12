/*
 * Converts text between code page 437 and UTF-8. Towards UTF-8, a table built on first use gives
 * the text of NUL and of the upper half, while other bytes are copied. Towards the code page, each
 * character is decoded and checked, then searched for in the same list of upper-half characters.
 * The first character that fails ends that conversion with a description of the problem.
 */
#include "tools/vxdbf/cp437.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace vxdbf {

namespace {

// The position is the byte less 0x80, and both directions rely on it: byte 0x82 is entry 2,
// U+00E9.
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

// Writes at most three bytes, which is enough because the entries of kUpperHalf all lie below
// 0x10000. U+00E9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The UTF-8 text of every byte, built once: dumping a table converts every byte it prints.
struct Utf8Table {
  std::array<std::string, 256> text;
  Utf8Table() {
    for (int b = 0; b < 256; ++b) {
      if (b == 0) {
        text[b] = " ";
      } else if (b < 0x80) {
        text[b] = std::string(1, static_cast<char>(b));
      } else {
        AppendUtf8(text[b], kUpperHalf[b - 0x80]);
      }
    }
  }
};

const Utf8Table& Table() {
  static const Utf8Table table;
  return table;
}

// Decodes one UTF-8 character at i; false for a malformed or overlong sequence.
bool NextCodePoint(std::string_view s, std::size_t& i, char32_t& c) {
  // The caller must have checked that i is inside s. i moves on only on success, while c may
  // already be changed on failure.
  const auto lead = static_cast<uint8_t>(s[i]);
  int extra = 0;
  if (lead < 0x80) {
    c = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    c = lead & 0x1F, extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    c = lead & 0x0F, extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    c = lead & 0x07, extra = 3;
  } else {
    return false;
  }
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= s.size()) return false;
    const auto next = static_cast<uint8_t>(s[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    c = (c << 6) | (next & 0x3F);
  }
  static constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
  // 0xC0 0x80 decodes to 0, below the 0x80 a two-byte form must reach, so it is refused as
  // overlong. Surrogates and values above U+10FFFF are no characters either.
  if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  i += static_cast<std::size_t>(extra) + 1;
  return true;
}

// NUL is kept as NUL here, so it does not survive a round trip: converting it back gives a space.
bool ToCp437(char32_t c, char& byte) {
  if (c < 0x80) {
    byte = static_cast<char>(c);
    return true;
  }
  for (int k = 0; k < 128; ++k) {
    if (kUpperHalf[k] == c) {
      byte = static_cast<char>(0x80 + k);
      return true;
    }
  }
  return false;
}

std::string Describe(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace

void AppendCp437AsUtf8(std::string& out, std::string_view bytes) {
  const Utf8Table& table = Table();
  for (char b : bytes) {
    const auto byte = static_cast<uint8_t>(b);
    // ASCII bytes skip the table, but NUL has to go through it to become a space.
    if (byte < 0x80 && byte != 0) {
      out.push_back(b);
    } else {
      out += table.text[byte];
    }
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  AppendCp437AsUtf8(out, bytes);
  return out;
}

bool Utf8ToCp437(std::string_view text, std::string& bytes, std::string& bad) {
  // Cleared before text is read, so text must not be a view of bytes. After a failure bytes holds
  // the characters converted before the bad one.
  bytes.clear();
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    if (!NextCodePoint(text, i, c)) {
      bad = "a byte sequence that is not UTF-8";
      return false;
    }
    char byte = 0;
    if (!ToCp437(c, byte)) {
      bad = "the character " + Describe(c) + ", which code page 437 does not have";
      return false;
    }
    bytes.push_back(byte);
  }
  return true;
}

}  // namespace vxdbf
