#include "tools/vxdbf/cell_text.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "base/calendar.h"
#include "db/day_number.h"

namespace vxdbf {

namespace {

struct NamedFormat {
  const char* name;
  int format;
};

constexpr NamedFormat kDateFormats[] = {
    {"iso", kIsoDates},         {"american", vx::dfAmerican}, {"ansi", vx::dfAnsi},
    {"british", vx::dfBritish}, {"french", vx::dfFrench},     {"german", vx::dfGerman},
    {"italian", vx::dfItalian}, {"japan", vx::dfJapan},       {"usa", vx::dfUsa},
    {"mdy", vx::dfMdy},         {"dmy", vx::dfDmy},           {"ymd", vx::dfYmd},
};

// Blanks and NULs are the bytes whose bits outside 0x20 are all clear; fields are padded with
// them, so eight at a time are looked at, the last (or first) that is none found in one step.
constexpr uint64_t kNotPadding = 0xDFDFDFDFDFDFDFDFull;

uint64_t EightBytesAt(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The high bit of each byte of word that is no padding, the first byte in memory the lowest.
uint64_t UnpaddedBytes(uint64_t word) {
  static_assert(std::endian::native == std::endian::little, "bytes are counted from the low end");
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t bits = word & kNotPadding;
  return (((bits & kLow7) + kLow7) | bits) & ~kLow7;
}

std::string_view TrimmedRight(std::string_view text) {
  while (text.size() >= 8) {
    const uint64_t unpadded = UnpaddedBytes(EightBytesAt(text.data() + text.size() - 8));
    if (unpadded != 0) return text.substr(0, text.size() - std::countl_zero(unpadded) / 8);
    text.remove_suffix(8);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

std::string_view Trimmed(std::string_view text) {
  text = TrimmedRight(text);
  while (text.size() >= 8) {
    const uint64_t unpadded = UnpaddedBytes(EightBytesAt(text.data()));
    if (unpadded != 0) return text.substr(std::countr_zero(unpadded) / 8);
    text.remove_prefix(8);
  }
  while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
  return text;
}

bool AllDigits(std::string_view text) {
  // Eight at a time: every byte 0x30 to 0x39 has 0x3 above and stays below 0x3A when 6 is added.
  constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kThrees = 0x3030303030303030ull;
  for (; text.size() >= 8; text.remove_prefix(8)) {
    const uint64_t word = EightBytesAt(text.data());
    if ((word & kHigh) != kThrees || ((word + 0x0606060606060606ull) & kHigh) != kThrees)
      return false;
  }
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool AllZeros(std::string_view text) {
  return text.find_first_not_of('0') == std::string_view::npos;
}

// Whether eight digits YYYYMMDD name a day the calendar has (year 1 on), told from the digits
// alone: dumps look at every date, and this is where their time went.
bool IsCalendarDay(std::string_view digits) {
  const auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (digits[i] - '0');
    return value;
  };
  const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  return day <= vx::calendar::MonthLength(month, vx::calendar::IsGregorianLeapYear(year));
}

// A stored date's digits are already the ISO date but for its dashes.
Cell IsoDateCell(std::string_view digits, std::string& scratch) {
  scratch.resize(10);  // written in place: a copy through the stack stalls on every date
  char* iso = scratch.data();
  std::memcpy(iso, digits.data(), 4);
  iso[4] = '-';
  std::memcpy(iso + 5, digits.data() + 4, 2);
  iso[7] = '-';
  std::memcpy(iso + 8, digits.data() + 6, 2);
  Cell cell{scratch, CellKind::kDate};
  cell.plain = true;
  return cell;
}

// Only YYYYMMDD of a day the calendar has is a date; blanks and zeros are the empty date.
Cell DateCell(std::string_view stored, const DateStyle& style, std::string& scratch) {
  // The usual field: eight digits, nothing to trim.
  const bool plain = stored.size() == 8 && AllDigits(stored);
  const std::string_view text = plain ? stored : Trimmed(stored);
  if (text.empty() || AllZeros(text)) return {{}, CellKind::kDate};
  if (!plain && (text.size() != 8 || !AllDigits(text)))
    return {{}, CellKind::kDate, CellFault::kNoDate};
  if (!IsCalendarDay(text)) return {{}, CellKind::kDate, CellFault::kNoDate};
  if (style.format == kIsoDates) return IsoDateCell(text, scratch);
  const vx::DayNumber day = vx::FieldDate(text);
  if (day <= 0) return {{}, CellKind::kDate, CellFault::kNoDate};  // outside the engine's calendar
  scratch = vx::DayToText(day);
  return {scratch, CellKind::kDate};
}

Cell LogicalCell(std::string_view stored) {
  const std::string_view text = Trimmed(stored);
  switch (text.empty() ? ' ' : text.front()) {
    case 'T':
    case 't':
    case 'Y':
    case 'y': return {"T", CellKind::kLogical, CellFault::kNone, false, true};
    case 'F':
    case 'f':
    case 'N':
    case 'n': return {"F", CellKind::kLogical, CellFault::kNone, false, true};
    case ' ':
    case '?': return {{}, CellKind::kLogical};
    default: return {{}, CellKind::kLogical, CellFault::kNoLogical};
  }
}

// A number the field could not hold is stored as stars; it has no value to show.
Cell NumberCell(std::string_view stored) {
  const std::string_view text = Trimmed(stored);
  if (IsDecimalNumber(text)) return {text, CellKind::kNumber, CellFault::kNone, false, true};
  if (text.empty() || text.find('*') != std::string_view::npos) return {{}, CellKind::kNumber};
  return {{}, CellKind::kNumber, CellFault::kNoNumber};
}

}  // namespace

int DateStyleNamed(const std::string& name) {
  for (const NamedFormat& named : kDateFormats) {
    if (name == named.name) return named.format;
  }
  return kNoDateStyle;
}

DateStyle DateStyleOf(const std::string& name, bool century) {
  DateStyle style;
  style.century = century;
  if (!name.empty()) {
    style.format = DateStyleNamed(name);
  } else if (century) {
    style.format = vx::dfAmerican;
  }
  return style;
}

void ApplyDateStyle(const DateStyle& style) {
  if (style.format < 0) return;
  vx::SetDateFormat(static_cast<uint8_t>(style.format));
  vx::SetCenturyOn(style.century);
}

CellKind KindOfType(char type) {
  switch (type) {
    case 'D':
    case 'T': return CellKind::kDate;
    case 'L': return CellKind::kLogical;
    case 'M': return CellKind::kMemo;
    case 'N':
    case 'F':
    case 'I':
    case 'Y':
    case 'B': return CellKind::kNumber;
    default: return CellKind::kText;
  }
}

bool IsDecimalNumber(std::string_view text) {
  std::size_t at = 0;
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at - from;
  };
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t mantissa = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digits() == 0) return false;
  }
  return at == text.size();
}

Cell CellOf(const vx::FieldDescriptor& field, const uint8_t* record, const DateStyle& style,
            std::string& scratch) {
  const std::string_view stored(reinterpret_cast<const char*>(record) + field.offset, field.length);
  switch (field.type) {
    case 'D': return DateCell(stored, style, scratch);
    case 'L': return LogicalCell(stored);
    case 'M': return {Trimmed(stored) > "0" ? kMemoPlaceholder : "", CellKind::kMemo};
    case 'N':
    case 'F': return NumberCell(stored);
    default: return {TrimmedRight(stored), CellKind::kText};
  }
}

}  // namespace vxdbf
