/*
 * Turns typed text into the text a field would store, so a seek compares like with like.
 * ParseSeekKey chooses a reader by the key's type; number, date and logical keys lose their outer
 * blanks first, and other types pass through unchanged. FieldNumber and CalendarDate hold the
 * storage rules without knowing of keys, and NumberKey and DateKey wrap their results in a
 * SeekKey. Text that does not fit comes back as a problem or a misfit, not as an exception.
 */
#include "tools/vxdbf/seek_key.h"

#include <algorithm>
#include <cstddef>

#include "base/calendar.h"

namespace vxdbf {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True for empty text too, so a caller that needs a digit has to test for emptiness itself, as
// NumberParts does.
bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// Text of blanks alone gives an empty view, which the number, date and logical readers then
// refuse.
std::string_view WithoutBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

SeekKey Refused(std::string problem) { return {{}, std::move(problem)}; }

// A decimal number's parts: its sign, the digits before the point and those after it; false for
// any other text.
bool NumberParts(std::string_view text, bool& negative, std::string_view& whole,
                 std::string_view& fraction) {
  std::size_t i = 0;
  negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  const std::size_t point = text.find('.', i);
  whole = text.substr(i, point == std::string_view::npos ? std::string_view::npos : point - i);
  fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const bool noDigits = whole.empty() && fraction.empty();
  // ".5" passes with an empty whole part, but "5." is refused for its bare point, and "1.2.3"
  // because the fraction "2.3" is not all digits.
  return !noDigits && AllDigits(whole) && AllDigits(fraction) &&
         (point == std::string_view::npos || !fraction.empty());
}

// The number as the key field stores it, or why no record can hold it.
SeekKey NumberKey(const vx::KeyDescriptor& key, std::string_view text) {
  const StoredNumber number = FieldNumber(text, key.KeyLength, key.KeyDecimals);
  switch (number.misfit) {
    case NumberMisfit::kNoNumber: return Refused("a number key is a decimal number such as -12.5");
    case NumberMisfit::kTooManyDecimals:
      return Refused("the key field has " + std::to_string(key.KeyDecimals) +
                     " decimals, the key " + std::to_string(number.decimalsGiven) +
                     "; no record can hold it");
    case NumberMisfit::kTooWide:
      return Refused("the key field holds " + std::to_string(key.KeyLength) +
                     " characters, the number needs " + std::to_string(number.widthNeeded) +
                     "; no record can hold it");
    case NumberMisfit::kNone: break;
  }
  return {{number.text}, {}};
}

// month must already be within 1 to 12; CalendarDate tests that before it calls.
int DaysInMonth(int year, int month) {
  return vx::calendar::MonthLength(month, vx::calendar::IsGregorianLeapYear(year));
}

// Has no overflow check: it is given at most four characters, already known to be digits.
int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// YYYY, MM and DD of the accepted forms; false for any other text.
bool DateParts(std::string_view text, std::string_view& year, std::string_view& month,
               std::string_view& day) {
  // The lengths are tested before any separator is indexed. "2024-1-5" also has eight characters,
  // but its month part "-1" fails the digit test at the end.
  if (text.size() == 8) {
    year = text.substr(0, 4), month = text.substr(4, 2), day = text.substr(6, 2);
  } else if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    year = text.substr(0, 4), month = text.substr(5, 2), day = text.substr(8, 2);
  } else if (text.size() == 10 && text[2] == '/' && text[5] == '/') {
    month = text.substr(0, 2), day = text.substr(3, 2), year = text.substr(6, 4);
  } else {
    return false;
  }
  return AllDigits(year) && AllDigits(month) && AllDigits(day);
}

SeekKey DateKey(std::string_view text) {
  std::string digits;
  std::string problem = CalendarDate(text, digits);
  if (!problem.empty()) return Refused("a date key " + problem);
  return {{digits}, {}};
}

SeekKey LogicalKey(std::string_view text) {
  if (text.size() == 1) {
    switch (text[0]) {
      case 'T':
      case 't':
      case 'Y':
      case 'y': return {{"T", "t", "Y", "y"}, {}};
      case 'F':
      case 'f':
      case 'N':
      case 'n': return {{"F", "f", "N", "n"}, {}};
    }
  }
  return Refused("a logical key is T, F, Y or N");
}

}  // namespace

std::string CalendarDate(std::string_view text, std::string& digits) {
  digits.clear();
  std::string_view year, month, day;
  if (!DateParts(text, year, month, day)) return "is written YYYYMMDD, YYYY-MM-DD or MM/DD/YYYY";
  const int y = Number(year), m = Number(month), d = Number(day);
  // The order matters: the month's range is settled before DaysInMonth uses it. 20230229 is
  // refused because 2023 has no 29 February, and year 0000 because years start at 1.
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
    return "names no day of the calendar";
  digits = std::string(year) + std::string(month) + std::string(day);
  return {};
}

StoredNumber FieldNumber(std::string_view text, std::size_t length, std::size_t decimals) {
  bool negative = false;
  std::string_view whole, fraction;
  StoredNumber number;
  if (!NumberParts(text, negative, whole, fraction)) {
    number.misfit = NumberMisfit::kNoNumber;
    return number;
  }
  number.decimalsGiven = fraction.size();
  // Counts the decimals as typed, trailing zeros included: "1.50" does not fit a field with one
  // decimal.
  if (fraction.size() > decimals) {
    number.misfit = NumberMisfit::kTooManyDecimals;
    return number;
  }
  // For "000" or an empty whole part the search gives npos; min turns that into the size, so
  // substr returns nothing instead of throwing, and the next line puts back one zero.
  std::string digits(whole.substr(std::min(whole.find_first_not_of('0'), whole.size())));
  if (digits.empty()) digits = "0";
  std::string places(fraction);
  // Only ever pads, since a longer fraction was refused above.
  places.resize(decimals, '0');
  const bool zero = digits == "0" && places.find_first_not_of('0') == std::string::npos;
  std::string stored = (negative && !zero ? "-" : "") + digits;
  if (decimals > 0) stored += "." + places;
  number.widthNeeded = stored.size();
  // For "-12.5" with length 7 and 2 decimals, stored is "-12.50", six characters, so one blank
  // goes in front. With length 5 it would be kTooWide with widthNeeded 6.
  if (stored.size() > length) {
    number.misfit = NumberMisfit::kTooWide;
    return number;
  }
  number.text = std::string(length - stored.size(), ' ') + stored;
  return number;
}

SeekKey ParseSeekKey(const vx::KeyDescriptor& key, std::string_view typed) {
  switch (key.KeyType) {
    case 'N':
    case 'F': return NumberKey(key, WithoutBlanks(typed));
    case 'D': return DateKey(WithoutBlanks(typed));
    case 'L': return LogicalKey(WithoutBlanks(typed));
    // Blanks stay here, as they can be part of a character value.
    default: return {{std::string(typed)}, {}};
  }
}

}  // namespace vxdbf
