/*
 * Checks and converts names between the host's UTF-8 and the upper-case 8.3 form in code page 437,
 * and matches them against wildcards. A host name is decoded to bytes, then normalized, and is
 * dropped if any step fails, so a caller sees only names that can be typed back. For searches,
 * names and patterns are both laid out as 11 fixed characters and compared position by position.
 * The functions keep no state between calls; time stamps and lossy label text are converted
 * separately.
 */
#include "platform/dos/dos_name.h"

#include <algorithm>
#include <ctime>

#include "platform/rt/cp437.h"

namespace dos::internal {
namespace {

// The dot is listed because fields are checked after the split at the first dot, so any further
// dot makes the name invalid.
constexpr std::string_view kForbiddenInNames = ".\"/\\[]:|<>+=;,*?";

// Bytes from 0x80 up are accepted, which is why callers pass uint8_t: as a signed char they would
// be negative.
bool IsNameChar(uint8_t ch) {
  if (ch <= 0x20 || ch == 0x7F) return false;
  return kForbiddenInNames.find(static_cast<char>(ch)) == std::string_view::npos;
}

// Host names and labels take the printable characters of code page 437 only.
std::optional<uint8_t> PrintableByteOf(char32_t cp) {
  std::optional<uint8_t> byte = cp437::FromUnicode(cp);
  if (!byte || *byte < 0x20 || *byte == 0x7F) return std::nullopt;
  return byte;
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
  // Splits at the first dot: "A.B.C" becomes base "A" and extension "B.C", which fails on its dot.
  // A leading dot gives an empty base, which fails the minimum length of 1.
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
    std::optional<char32_t> cp = cp437::DecodeUtf8(hostName, pos);
    if (!cp) return std::nullopt;
    std::optional<uint8_t> ch = PrintableByteOf(*cp);
    if (!ch) return std::nullopt;
    bytes += static_cast<char>(*ch);
  }
  // "NAME." would come back as "NAME" and then not find its host entry again.
  if (bytes.empty() || bytes.back() == '.') return std::nullopt;
  std::string dosName = NormalizeDosName(bytes);
  // A host file such as "nul.txt" stays hidden, because its DOS name would mean the device.
  if (dosName.empty() || IsDeviceName(dosName)) return std::nullopt;
  return dosName;
}

std::string HostNameOfDosName(std::string_view dosName) {
  return cp437::ToUtf8(dosName, cp437::LowBytes::kAsIs);
}

bool IsDeviceName(std::string_view dosName) {
  // The extension is cut off and case ignored, so "con.txt" counts as CON.
  std::string base = Upper(dosName.substr(0, dosName.find('.')));
  static constexpr std::string_view kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                                  "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  return std::find(std::begin(kDevices), std::end(kDevices), base) != std::end(kDevices);
}

FcbName ToFcbName(std::string_view dosName) {
  FcbName fcb;
  fcb.fill(' ');
  // These two must be handled before the split at the dot, which would leave "." with an empty
  // base and an all-blank result.
  if (dosName == "." || dosName == "..") {
    std::copy(dosName.begin(), dosName.end(), fcb.begin());
    return fcb;
  }
  std::size_t dot = dosName.find('.');
  // Without a dot, find gives npos and the minimum becomes 8. Longer fields are cut, not rejected,
  // so callers should pass normalized names.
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
    // Skipping comes before the character and length checks, so text after '*' cannot make the
    // pattern invalid.
    if (starSeen) continue;
    if (ch == '*') {
      bool dotFollows = pattern.find('.', i) != std::string_view::npos;
      // "A*" has no dot and becomes 'A' with ten '?', matching any extension. "A*." fills only the
      // base and leaves the extension blank, so it matches names without one.
      std::size_t fillEnd = (fieldEnd == 8 && !dotFollows) ? 11 : fieldEnd;
      std::fill(tpl.begin() + pos, tpl.begin() + fillEnd, '?');
      starSeen = true;
      continue;
    }
    if (ch != '?' && !IsNameChar(ch)) return std::nullopt;
    // A ninth base character or a fourth extension character ends up here, wildcard '?' included.
    if (pos == fieldEnd) return std::nullopt;
    tpl[pos++] = static_cast<char>(UpperChar(ch));
  }
  return tpl;
}

bool MatchesTemplate(const FcbName& searchTemplate, const FcbName& name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Only the template's '?' is a wildcard. Since it also matches padding, "A?" finds "A" and
    // "AB" but not "ABC".
    if (searchTemplate[i] != '?' && searchTemplate[i] != name[i]) return false;
  }
  return true;
}

void PackDosDateTime(int64_t unixSeconds, uint16_t& time, uint16_t& date) {
  std::time_t stamp = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  // tm_year counts from 1900, so 80 is 1980; a failed conversion takes this branch too.
  if (localtime_r(&stamp, &local) == nullptr || local.tm_year < 80) {
    time = 0;
    date = (1 << 5) | 1;  // 1 January 1980, the earliest date DOS can store
    return;
  }
  // The year field has 7 bits, so 1980 + 127 = 2107 is the last year. Later stamps become 31
  // December 2107, 23:59:58.
  if (local.tm_year > 207) {
    time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    return;
  }
  // Seconds are stored halved, so odd ones round down: 14:30:45 packs to 28672 + 960 + 22 = 29654.
  time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  date = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                               local.tm_mday);
}

std::string Cp437OfUtf8Lossy(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    std::optional<char32_t> cp = cp437::DecodeUtf8(text, pos);
    if (!cp) {
      // A failed decode needs this manual step of one byte, or the loop would try the same
      // position forever.
      ++pos;
      out += '_';
      continue;
    }
    std::optional<uint8_t> ch = PrintableByteOf(*cp);
    out += ch ? static_cast<char>(*ch) : '_';
  }
  return out;
}

}  // namespace dos::internal
