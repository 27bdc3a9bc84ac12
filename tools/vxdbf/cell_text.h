#pragma once
// The text a dump writes for one field of a record, still in the table's code page. Dates are
// ISO 8601 unless another of the engine's formats is asked for, and a value the field cannot
// hold (a number overflowed into stars, a blank date, a logical "?", an empty memo) is an empty
// cell, as readers of the data expect of a missing value.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/calendar.h"
#include "db/dbf_table.h"

namespace vxdbf {

// What a memo field with a memo shows when its text is not asked for or cannot be had.
inline constexpr std::string_view kMemoPlaceholder = "---MEMO---";

inline constexpr int kIsoDates = -1;
inline constexpr int kNoDateStyle = -2;

struct DateStyle {
  int format = kIsoDates;  // kIsoDates or one of the engine's DateFormatCode values
  bool century = false;    // four-digit years in the engine's formats
};

// The format a --date-format name means, kNoDateStyle for a name that means none.
int DateStyleNamed(const std::string& name);
// The style of --date-format NAME (empty: not given) and --century; --century alone keeps its
// older meaning, American dates with four-digit years.
DateStyle DateStyleOf(const std::string& name, bool century);
// Makes the engine's date conversions follow style.
void ApplyDateStyle(const DateStyle& style);

// What a cell's text is, for the outputs that write values by their type (JSON).
enum class CellKind : uint8_t { kText, kNumber, kLogical, kDate, kMemo };

// Why a stored value is no value of its field's type. The text faults are found on the way to
// UTF-8, by the output: bytes the code page has no character for, control characters other than
// tab, line feed and carriage return.
enum class CellFault : uint8_t { kNone, kNoDate, kNoLogical, kNoNumber, kBadText, kControlText };

// One cell of a dump: its text still in the table's code page (a logical as T or F), and none
// (an empty text) where the field holds no value.
struct Cell {
  std::string_view text;
  CellKind kind = CellKind::kText;
  CellFault fault = CellFault::kNone;
  bool null = false;  // a Visual FoxPro null: no value whatever the kind
  // Known to be printable ASCII with no comma or quote (a checked number, date or logical), so
  // an output copies it without looking at its bytes again.
  bool plain = false;
};

// The cell of field in record (the record buffer, deletion byte first); scratch holds its text
// when it is made rather than found in the record. A value that is no value of the field's type
// is an empty cell with its fault. Inline, with the readings of each type below: a dump asks for
// every cell of a table, and a call per cell cost as much as the cell.
inline Cell CellOf(const vx::FieldDescriptor& field, const uint8_t* record, const DateStyle& style,
                   std::string& scratch);
// How CellOf reads a field of each type (a memo field without its memo file: a mark of whether
// it has a memo), for a reader that settles it once per field and gives ReadCell the stored bytes.
enum class CellReading : uint8_t { kText, kNumber, kDate, kLogical, kMemoMark };
constexpr CellReading ReadingOfType(char type);
// The most bytes the text of a cell read so from a field of length bytes can have: the stored
// bytes or fewer, but for the texts made in their place (a date, the memo mark).
constexpr std::size_t LongestCellText(CellReading reading, std::size_t length);
inline Cell ReadCell(CellReading reading, std::string_view stored, const DateStyle& style,
                     std::string& scratch);
// Whether text is a decimal number as fields store them: a sign, digits with a point among or
// around them, an exponent (e or E, a sign, digits).
inline bool IsDecimalNumber(std::string_view text);
// What a field of type holds when read as a dump reads it.
CellKind KindOfType(char type);

namespace cell_reading {

// Blanks and NULs are the bytes whose bits outside 0x20 are all clear; fields are padded with
// them, so eight at a time are looked at, the last (or first) that is none found in one step.
inline constexpr uint64_t kNotPadding = 0xDFDFDFDFDFDFDFDFull;

inline uint64_t EightBytesAt(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The high bit of each byte of word that is no padding, the first byte in memory the lowest.
inline uint64_t UnpaddedBytes(uint64_t word) {
  static_assert(std::endian::native == std::endian::little, "bytes are counted from the low end");
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t bits = word & kNotPadding;
  return (((bits & kLow7) + kLow7) | bits) & ~kLow7;
}

[[gnu::always_inline]] inline std::string_view TrimmedRight(std::string_view text) {
  while (text.size() >= 8) {
    const uint64_t unpadded = UnpaddedBytes(EightBytesAt(text.data() + text.size() - 8));
    if (unpadded != 0) return text.substr(0, text.size() - std::countl_zero(unpadded) / 8);
    text.remove_suffix(8);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

[[gnu::always_inline]] inline std::string_view Trimmed(std::string_view text) {
  text = TrimmedRight(text);
  while (text.size() >= 8) {
    const uint64_t unpadded = UnpaddedBytes(EightBytesAt(text.data()));
    if (unpadded != 0) return text.substr(std::countr_zero(unpadded) / 8);
    text.remove_prefix(8);
  }
  while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
  return text;
}

[[gnu::always_inline]] inline bool AllDigits(std::string_view text) {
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

inline bool AllZeros(std::string_view text) {
  return text.find_first_not_of('0') == std::string_view::npos;
}

// Whether eight digits YYYYMMDD name a day the calendar has (year 1 on), told from the digits
// alone: dumps look at every date, and this is where their time went.
[[gnu::always_inline]] inline bool IsCalendarDay(std::string_view digits) {
  const auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (digits[i] - '0');
    return value;
  };
  const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  if (day <= 28) return true;  // every month has these: the leap rule only for the month's end
  return day <= vx::calendar::MonthLength(month, vx::calendar::IsGregorianLeapYear(year));
}

// A stored date's digits are already the ISO date but for its dashes: written at iso (room for
// ten bytes), the end given.
[[gnu::always_inline]] inline char* PutIsoDate(char* iso, std::string_view digits) {
  std::memcpy(iso, digits.data(), 4);
  iso[4] = '-';
  std::memcpy(iso + 5, digits.data() + 4, 2);
  iso[7] = '-';
  std::memcpy(iso + 8, digits.data() + 6, 2);
  return iso + 10;
}

[[gnu::always_inline]] inline Cell IsoDateCell(std::string_view digits, std::string& scratch) {
  scratch.resize(10);  // written in place: a copy through the stack stalls on every date
  PutIsoDate(scratch.data(), digits);
  Cell cell{scratch, CellKind::kDate};
  cell.plain = true;
  return cell;
}

// A calendar day's digits in one of the engine's date formats.
Cell StyledDateCell(std::string_view digits, std::string& scratch);

// Only YYYYMMDD of a day the calendar has is a date; blanks and zeros are the empty date.
[[gnu::always_inline]] inline Cell DateCell(std::string_view stored, const DateStyle& style,
                                            std::string& scratch) {
  // The usual field: eight digits, nothing to trim.
  const bool plain = stored.size() == 8 && AllDigits(stored);
  const std::string_view text = plain ? stored : Trimmed(stored);
  if (text.empty() || AllZeros(text)) return {{}, CellKind::kDate};
  if (!plain && (text.size() != 8 || !AllDigits(text)))
    return {{}, CellKind::kDate, CellFault::kNoDate};
  if (!IsCalendarDay(text)) return {{}, CellKind::kDate, CellFault::kNoDate};
  if (style.format == kIsoDates) return IsoDateCell(text, scratch);
  return StyledDateCell(text, scratch);
}

[[gnu::always_inline]] inline Cell LogicalCell(std::string_view stored) {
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
[[gnu::always_inline]] inline Cell NumberCell(std::string_view stored) {
  const std::string_view text = Trimmed(stored);
  if (IsDecimalNumber(text)) return {text, CellKind::kNumber, CellFault::kNone, false, true};
  if (text.empty() || text.find('*') != std::string_view::npos) return {{}, CellKind::kNumber};
  return {{}, CellKind::kNumber, CellFault::kNoNumber};
}

}  // namespace cell_reading

[[gnu::always_inline]] inline bool IsDecimalNumber(std::string_view text) {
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

constexpr CellReading ReadingOfType(char type) {
  switch (type) {
    case 'D': return CellReading::kDate;
    case 'L': return CellReading::kLogical;
    case 'M': return CellReading::kMemoMark;
    case 'N':
    case 'F': return CellReading::kNumber;
    default: return CellReading::kText;
  }
}

constexpr std::size_t LongestCellText(CellReading reading, std::size_t length) {
  constexpr std::size_t kLongestDate = 16;  // the engine's formats and ISO take at most 10
  switch (reading) {
    case CellReading::kDate: return std::max(length, kLongestDate);
    case CellReading::kMemoMark: return std::max(length, kMemoPlaceholder.size());
    default: return length;
  }
}

[[gnu::always_inline]] inline Cell ReadCell(CellReading reading, std::string_view stored,
                                            const DateStyle& style, std::string& scratch) {
  using namespace cell_reading;
  switch (reading) {
    case CellReading::kDate: return DateCell(stored, style, scratch);
    case CellReading::kLogical: return LogicalCell(stored);
    case CellReading::kMemoMark:
      return {Trimmed(stored) > "0" ? kMemoPlaceholder : "", CellKind::kMemo};
    case CellReading::kNumber: return NumberCell(stored);
    case CellReading::kText: break;
  }
  return {TrimmedRight(stored), CellKind::kText};
}

inline Cell CellOf(const vx::FieldDescriptor& field, const uint8_t* record, const DateStyle& style,
                   std::string& scratch) {
  const std::string_view stored(reinterpret_cast<const char*>(record) + field.offset, field.length);
  return ReadCell(ReadingOfType(field.type), stored, style, scratch);
}

}  // namespace vxdbf
