/*
 * Keeps a typed field's text apart from the caller's value and converts between numbers and text.
 * A derived field asks Untouched first, reads a changed text, stores the value and then calls
 * Stored; Refuse gives the failing answer. The readers write their result only on success, so a
 * refused text leaves the caller's variable alone.
 */
#include "controls/typed_field.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "gfx/popups.h"

namespace vx {

TypedField::TypedField(int16_t x, int16_t y, std::string_view mask, std::string_view shown,
                       const ColorSet& colors, uint16_t flags, FieldCheck onCheck)
    : TypedFieldText(shown),
      InputField(x, y, mask, TextBuffer, colors, flags, std::move(onCheck)),
      stored_(Text()) {
  Allowed = NumberFieldChars();
}

bool TypedField::Refuse(std::string_view message) {
  FlashMessage(message);
  return false;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips an optional sign; true when it was a minus.
bool SkipSign(std::string_view& s) {
  if (s.empty() || (s.front() != '+' && s.front() != '-')) return false;
  const bool negative = s.front() == '-';
  s.remove_prefix(1);
  return negative;
}

std::size_t CountDigits(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && IsDigit(s[n])) ++n;
  return n;
}

}  // namespace

bool ReadWholeNumber(std::string_view s, int32_t& value) {
  const bool negative = SkipSign(s);
  if (s.empty() || CountDigits(s) != s.size()) return false;
  int64_t magnitude = 0;
  for (char c : s) {
    magnitude = magnitude * 10 + (c - '0');
    // Lets 2147483648 through so that -2147483648 can be read; without the minus it is refused
    // below. Testing after every digit also keeps a long text from overflowing the 64 bits.
    if (magnitude > int64_t{INT32_MAX} + 1) return false;
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT32_MAX) return false;
  value = static_cast<int32_t>(signedValue);
  return true;
}

bool ReadDecimalNumber(std::string_view s, double& value) {
  std::string_view rest = s;
  SkipSign(rest);
  const std::size_t whole = CountDigits(rest);
  std::size_t fraction = 0;
  if (whole < rest.size() && rest[whole] == '.') fraction = CountDigits(rest.substr(whole + 1));
  const std::size_t used = whole + (whole < rest.size() && rest[whole] == '.' ? 1 + fraction : 0);
  // "3." has one whole digit and uses both characters, so it passes; "." has no digit, and "1.5x"
  // uses three of four characters.
  if (whole + fraction == 0 || used != rest.size()) return false;
  // from_chars takes no plus sign and no bare trailing point.
  std::string plain(s.substr(s.size() - rest.size()));
  if (plain.back() == '.') plain.pop_back();
  if (plain.front() == '.') plain.insert(plain.begin(), '0');
  // The sign was cut off with a possible plus; only a minus returns, after the zero, so "-.25"
  // becomes "-0.25".
  if (!s.empty() && s.front() == '-') plain.insert(plain.begin(), '-');
  // strtod rather than from_chars, which not every C++ library has for doubles; the program
  // keeps the C locale, so the point is the decimal point.
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(plain.c_str(), &end);
  if (errno == ERANGE || end != plain.c_str() + plain.size() || !std::isfinite(parsed))
    return false;
  value = parsed;
  return true;
}

ShortString WholeNumberText(int32_t value, int width) {
  const ShortString digits = IntToStr(value);
  // Also catches a negative width before it is cast to an unsigned size.
  if (static_cast<int>(digits.size()) >= width) return digits;
  return PadLeftBlank(digits.view(), static_cast<std::size_t>(width));
}

ShortString FixedPointText(double value, int width, int decimals) {
  // The first call only measures. The buffer has one place more for the terminating 0, which
  // pop_back removes again.
  const int length = std::snprintf(nullptr, 0, "%*.*f", width, decimals, value);
  if (length <= 0) return ShortString();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%*.*f", width, decimals, value);
  text.pop_back();
  return ShortString(text);
}

}  // namespace vx
