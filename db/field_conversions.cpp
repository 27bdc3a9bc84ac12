/*
 * Converts between the text of fields and program values, and supplies the small string helpers,
 * working byte by byte on ASCII letters and digits. Numbers are checked for shape before they are
 * converted, so forms that strtold would also take, such as hexadecimal or "inf", are refused. The
 * two number readers report failure differently: TextToReal gives 0, which looks like a stored
 * zero, while TextToWhole returns false.
 */
#include "db/field_conversions.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vx {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipSpaces(std::string_view s, std::size_t i) {
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}

std::size_t SkipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i;
}

// The shape [sign] digits [. digits] [e [sign] digits] with at least one mantissa digit.
bool IsPlainDecimal(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t intStart = i;
  i = SkipDigits(s, i);
  std::size_t mantissaDigits = i - intStart;
  if (i < s.size() && s[i] == '.') {
    const std::size_t fracStart = ++i;
    i = SkipDigits(s, i);
    mantissaDigits += i - fracStart;
  }
  // Digits on either side of the point are enough: "5." and ".5" pass, "." and "-" do not.
  if (mantissaDigits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t expStart = i;
    i = SkipDigits(s, i);
    if (i == expStart) return false;
  }
  return i == s.size();
}

}  // namespace

std::string UpperStr(std::string_view s) {
  std::string result(s);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string SubStr(std::string_view s, int start, int count) {
  if (start < 1) start = 1;
  const auto from = static_cast<std::size_t>(start - 1);
  // Both tests must come before substr: a negative count would turn into a huge unsigned one, and
  // a start past the end would throw. SubStr("ABCD", 3, 5) starts at index 2 and gives "CD".
  if (count <= 0 || from >= s.size()) return {};
  return std::string(s.substr(from, static_cast<std::size_t>(count)));
}

std::string NameText(const uint8_t* bytes, std::size_t n) {
  std::string result;
  // The length is tested before the byte is read, so a name that fills all n bytes needs no zero.
  for (std::size_t i = 0; i < n && bytes[i] != 0; ++i)
    result.push_back(static_cast<char>(bytes[i]));
  return result;
}

std::string BoolToText(bool value) { return value ? "T" : "F"; }

bool TextToBool(std::string_view s) {
  return s.size() == 1 && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
}

std::string RealToText(long double x, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (width < 0) width = 0;
  // The first call only measures, so a number wider than width is not cut; 3.14159 with width 8
  // and 2 decimals needs 8 characters, four of them leading blanks.
  const int needed = std::snprintf(nullptr, 0, "%*.*Lf", width, decimals, x);
  if (needed <= 0) return std::string(static_cast<std::size_t>(width), ' ');
  std::vector<char> text(static_cast<std::size_t>(needed) + 1);
  std::snprintf(text.data(), text.size(), "%*.*Lf", width, decimals, x);
  return std::string(text.data(), static_cast<std::size_t>(needed));
}

long double TextToReal(std::string_view s) {
  std::string_view number = s.substr(SkipSpaces(s, 0));
  if (!IsPlainDecimal(number)) return 0;
  const bool negative = number[0] == '-';
  if (number[0] == '+' || number[0] == '-') number.remove_prefix(1);
  // strtold rather than from_chars, which not every C++ library has for floating point; the
  // program keeps the C locale, so the point is the decimal point.
  const std::string text(number);
  char* end = nullptr;
  errno = 0;
  const long double value = std::strtold(text.c_str(), &end);
  // Overflow sets ERANGE and so ends as 0, not as infinity.
  if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(value)) return 0;
  return negative ? -value : value;
}

// On false, value keeps what it held before.
bool TextToWhole(std::string_view s, int64_t& value) {
  std::size_t i = SkipSpaces(s, 0);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::size_t digitsStart = i;
  const std::size_t digitsEnd = SkipDigits(s, i);
  // 18 digits always fit; longer texts are no date part or count the engine could use.
  if (digitsEnd == digitsStart || digitsEnd != s.size() || digitsEnd - digitsStart > 18)
    return false;
  int64_t result = 0;
  for (std::size_t k = digitsStart; k < digitsEnd; ++k) result = result * 10 + (s[k] - '0');
  value = negative ? -result : result;
  return true;
}

}  // namespace vx
