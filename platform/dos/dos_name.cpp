#include "platform/dos/dos_name.h"

#include <algorithm>
#include <ctime>

namespace dos::internal {
namespace {

// Unicode code points of code page 437 characters 0x80..0xFF.
constexpr std::array<char32_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr std::string_view kForbiddenInNames = ".\"/\\[]:|<>+=;,*?";

bool IsNameChar(uint8_t ch) {
  if (ch <= 0x20 || ch == 0x7F) return false;
  return kForbiddenInNames.find(static_cast<char>(ch)) == std::string_view::npos;
}

std::optional<uint8_t> Cp437OfCodePoint(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<uint8_t>(cp);
  for (std::size_t i = 0; i < kCp437High.size(); ++i) {
    if (kCp437High[i] == cp) return static_cast<uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

// Strict UTF-8 decoding of one code point at text[pos]; advances pos. Nothing for malformed,
// overlong or surrogate sequences.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  auto lead = static_cast<uint8_t>(text[pos]);
  int extra = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (pos + extra >= text.size()) return std::nullopt;
  for (int i = 1; i <= extra; ++i) {
    auto next = static_cast<uint8_t>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  pos += extra + 1;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool ValidField(std::string_view field, std::size_t minLength, std::size_t maxLength) {
  if (field.size() < minLength || field.size() > maxLength) return false;
  return std::all_of(field.begin(), field.end(),
                     [](char ch) { return IsNameChar(static_cast<uint8_t>(ch)); });
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(UpperChar(static_cast<uint8_t>(ch)));
  return out;
}

}  // namespace

uint8_t UpperChar(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 'a' + 'A');
  switch (ch) {
    case 0x81: return 0x9A;  // ü
    case 0x82: return 0x90;  // é
    case 0x84: return 0x8E;  // ä
    case 0x86: return 0x8F;  // å
    case 0x87: return 0x80;  // ç
    case 0x91: return 0x92;  // æ
    case 0x94: return 0x99;  // ö
    case 0xA4: return 0xA5;  // ñ
    default: return ch;
  }
}

std::string NormalizeDosName(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (!ValidField(base, 1, 8) || !ValidField(ext, 0, 3)) return {};
  std::string out = Upper(base);
  if (!ext.empty()) out += '.' + Upper(ext);
  return out;
}

std::optional<std::string> DosNameOfHostName(std::string_view hostName) {
  std::string bytes;
  for (std::size_t pos = 0; pos < hostName.size();) {
    std::optional<char32_t> cp = DecodeUtf8(hostName, pos);
    if (!cp) return std::nullopt;
    std::optional<uint8_t> ch = Cp437OfCodePoint(*cp);
    if (!ch) return std::nullopt;
    bytes += static_cast<char>(*ch);
  }
  // "NAME." would come back as "NAME" and then not find its host entry again.
  if (bytes.empty() || bytes.back() == '.') return std::nullopt;
  std::string dosName = NormalizeDosName(bytes);
  if (dosName.empty() || IsDeviceName(dosName)) return std::nullopt;
  return dosName;
}

std::string HostNameOfDosName(std::string_view dosName) {
  std::string out;
  for (char ch : dosName) {
    auto byte = static_cast<uint8_t>(ch);
    AppendUtf8(out, byte < 0x80 ? char32_t{byte} : kCp437High[byte - 0x80]);
  }
  return out;
}

bool IsDeviceName(std::string_view dosName) {
  std::string base = Upper(dosName.substr(0, dosName.find('.')));
  static constexpr std::string_view kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1",
                                                  "COM2", "COM3", "COM4", "LPT1", "LPT2",
                                                  "LPT3", "CLOCK$"};
  return std::find(std::begin(kDevices), std::end(kDevices), base) != std::end(kDevices);
}

FcbName ToFcbName(std::string_view dosName) {
  FcbName fcb;
  fcb.fill(' ');
  if (dosName == "." || dosName == "..") {
    std::copy(dosName.begin(), dosName.end(), fcb.begin());
    return fcb;
  }
  std::size_t dot = dosName.find('.');
  std::string_view base = dosName.substr(0, std::min<std::size_t>(dot, 8));
  std::copy(base.begin(), base.end(), fcb.begin());
  if (dot != std::string_view::npos) {
    std::string_view ext = dosName.substr(dot + 1, 3);
    std::copy(ext.begin(), ext.end(), fcb.begin() + 8);
  }
  return fcb;
}

std::optional<FcbName> BuildSearchTemplate(std::string_view pattern) {
  if (pattern == "." || pattern == "..") return ToFcbName(pattern);
  FcbName tpl;
  tpl.fill(' ');
  std::size_t pos = 0, fieldEnd = 8;
  bool starSeen = false, dotSeen = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    auto ch = static_cast<uint8_t>(pattern[i]);
    if (ch == '.') {
      if (dotSeen) return std::nullopt;
      dotSeen = true;
      starSeen = false;
      pos = 8;
      fieldEnd = 11;
      continue;
    }
    if (starSeen) continue;
    if (ch == '*') {
      bool dotFollows = pattern.find('.', i) != std::string_view::npos;
      std::size_t fillEnd = (fieldEnd == 8 && !dotFollows) ? 11 : fieldEnd;
      std::fill(tpl.begin() + pos, tpl.begin() + fillEnd, '?');
      starSeen = true;
      continue;
    }
    if (ch != '?' && !IsNameChar(ch)) return std::nullopt;
    if (pos == fieldEnd) return std::nullopt;
    tpl[pos++] = static_cast<char>(UpperChar(ch));
  }
  return tpl;
}

bool MatchesTemplate(const FcbName& searchTemplate, const FcbName& name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (searchTemplate[i] != '?' && searchTemplate[i] != name[i]) return false;
  }
  return true;
}

void PackDosDateTime(int64_t unixSeconds, uint16_t& time, uint16_t& date) {
  std::time_t stamp = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (localtime_r(&stamp, &local) == nullptr || local.tm_year < 80) {
    time = 0;
    date = (1 << 5) | 1;  // 1 January 1980, the earliest date DOS can store
    return;
  }
  if (local.tm_year > 207) {
    time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    return;
  }
  time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  date = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                               local.tm_mday);
}

std::string Cp437OfUtf8Lossy(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    std::optional<char32_t> cp = DecodeUtf8(text, pos);
    if (!cp) {
      ++pos;
      out += '_';
      continue;
    }
    std::optional<uint8_t> ch = Cp437OfCodePoint(*cp);
    out += ch ? static_cast<char>(*ch) : '_';
  }
  return out;
}

}  // namespace dos::internal
