#include "base/strings.h"

#include <cmath>
#include <cstring>

namespace vx {

int CountChar(std::string_view s, char c) {
  int n = 0;
  for (char ch : s) n += (ch == c);
  return n;
}

ShortString RemoveChar(std::string_view s, char c) {
  ShortString out;
  for (char ch : s) {
    if (ch != c) out.push_back(ch);
  }
  return out;
}

ShortString RemoveBlanks(std::string_view s) { return RemoveChar(s, ' '); }

ShortString TrimLeft(std::string_view s) {
  std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? ShortString() : ShortString(s.substr(first));
}

ShortString TrimRight(std::string_view s) {
  std::size_t last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? ShortString() : ShortString(s.substr(0, last + 1));
}

ShortString Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

ShortString PadLeft(std::string_view s, std::size_t width, char c) {
  width = std::min(width, kShortStringMax);
  if (s.size() >= width) return ShortString(s.substr(s.size() - width));
  ShortString out(width - s.size(), c);
  return out.append(s);
}

ShortString PadRight(std::string_view s, std::size_t width, char c) {
  width = std::min(width, kShortStringMax);
  if (s.size() >= width) return ShortString(s.substr(0, width));
  ShortString out(s);
  return out.append(width - s.size(), c);
}

ShortString PadLeftBlank(std::string_view s, std::size_t width) { return PadLeft(s, width, ' '); }

ShortString PadRightBlank(std::string_view s, std::size_t width) { return PadRight(s, width, ' '); }

ShortString RepeatChar(char c, std::size_t n) { return ShortString(n, c); }

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

namespace {

void AppendDecimal(ShortString& out, uint64_t magnitude) {
  char digits[20];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n > 0) out.push_back(digits[--n]);
}

constexpr std::size_t kRealColumn = 6;

// Fixed notation with three decimals, rounded half away from zero on the stored value as the
// original run time's number output did (printf rounds exact halves to even). The product with
// 1000 is exact in long double for every double, so the halfway test sees the true value.
bool FixedThreeDecimals(double value, ShortString& text) {
  if (!std::isfinite(value)) return false;
  long double scaled = std::round(std::fabs(static_cast<long double>(value)) * 1000.0L);
  if (scaled >= 1e15L) return false;  // whole part far beyond any six-character column
  auto thousandths = static_cast<uint64_t>(scaled);
  text.clear();
  if (value < 0 && thousandths != 0) text.push_back('-');
  AppendDecimal(text, thousandths / 1000);
  text.push_back('.');
  uint64_t frac = thousandths % 1000;
  text.push_back(static_cast<char>('0' + frac / 100));
  text.push_back(static_cast<char>('0' + frac / 10 % 10));
  text.push_back(static_cast<char>('0' + frac % 10));
  return true;
}

}  // namespace

ShortString IntToStr(int32_t value) {
  ShortString out;
  if (value < 0) out.push_back('-');
  // Through 64 bits so that the most negative value has a magnitude too.
  int64_t v = value;
  AppendDecimal(out, static_cast<uint64_t>(v < 0 ? -v : v));
  return out;
}

ShortString RealToStr6(double value) {
  ShortString text;
  if (!FixedThreeDecimals(value, text) || text.find('.') > kRealColumn) {
    return RepeatChar('*', kRealColumn);
  }
  while (text.ends_with('0')) text.pop_back();
  text.resize(std::min(text.size(), kRealColumn));
  if (text.ends_with('.')) text.pop_back();
  return PadLeftBlank(text, kRealColumn);
}

int WordCount(std::string_view s, const CharSet& delims) {
  int count = 0;
  bool inWord = false;
  for (char c : s) {
    bool delim = delims.Contains(c);
    if (!delim && !inWord) ++count;
    inWord = !delim;
  }
  return count;
}

std::size_t WordPosition(int n, std::string_view s, const CharSet& delims) {
  if (n < 1) return 0;
  int count = 0;
  bool inWord = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    bool delim = delims.Contains(s[i]);
    if (!delim && !inWord && ++count == n) return i + 1;
    inWord = !delim;
  }
  return 0;
}

ShortString ExtractWord(int n, std::string_view s, const CharSet& delims) {
  std::size_t pos = WordPosition(n, s, delims);
  ShortString word;
  if (pos == 0) return word;
  for (std::size_t i = pos - 1; i < s.size() && !delims.Contains(s[i]); ++i) word.push_back(s[i]);
  return word;
}

uint16_t AltKeyCodeOf(char c) {
  char lower = LowerChar(c);
  if (lower >= 'a' && lower <= 'z') {
    return AltKeyCodes.letters[static_cast<std::size_t>(lower - 'a')];
  }
  if (c >= '0' && c <= '9') return AltKeyCodes.digits[static_cast<std::size_t>(c - '0')];
  return 0;
}

Hotkey GetHotkey(std::string_view label) {
  Hotkey key;
  if (CountChar(label, '~') != 1) return key;
  std::size_t tilde = label.find('~');
  // A "~" beyond position 255 cannot be reported; such a label has no hotkey.
  if (tilde >= kShortStringMax) return key;
  key.Pos = static_cast<uint8_t>(tilde + 1);
  if (tilde + 1 < label.size()) {
    key.Char = LowerChar(label[tilde + 1]);
    key.KeyCode = AltKeyCodeOf(key.Char);
  }
  return key;
}

bool PointInRect(int px, int py, int x1, int y1, int x2, int y2) {
  if (y1 > y2) SwapInt(y1, y2);
  return x1 <= px && px <= x2 && y1 <= py && py <= y2;
}

void MoveMem(const void* source, void* dest, std::size_t count) {
  if (count > 0) std::memmove(dest, source, count);
}

}  // namespace vx
