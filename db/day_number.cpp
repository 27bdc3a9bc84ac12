/*
 * Converts between day numbers, month/day/year parts and date text, under program-wide settings
 * for format and century display. DateToDay and DayToDate do the arithmetic; they are inverses
 * over the valid range and count years from 1 March. DayToText and DayToDTOS take the parts from
 * DayToDate and write them as digits. TextToDay goes the other way: it cuts the text into parts,
 * has IsValidDate check them and only then calls DateToDay.
 */
#include "db/day_number.h"

#include "base/calendar.h"
#include "db/field_conversions.h"
#include "platform/dos/dos.h"
#include "platform/rt/test_reset.h"

namespace vx {

namespace {

constexpr uint8_t kFormatCount = 11;

struct FormatRule {
  enum Order { MonthFirst, DayFirst, YearFirst } order;
  const char* pattern;  // blank pattern with the century, 10 characters
};

// Indexed by DateFormatCode, so the rows must stay in the enum's order. A new code needs a row
// here, a larger kFormatCount and a case in TextToDay.
constexpr FormatRule kFormats[kFormatCount] = {
    {FormatRule::MonthFirst, "  /  /    "}, {FormatRule::YearFirst, "    .  .  "},
    {FormatRule::DayFirst, "  /  /    "},   {FormatRule::DayFirst, "  /  /    "},
    {FormatRule::DayFirst, "  .  .    "},   {FormatRule::DayFirst, "  -  -    "},
    {FormatRule::YearFirst, "    /  /  "},  {FormatRule::MonthFirst, "  -  -    "},
    {FormatRule::MonthFirst, "  /  /    "}, {FormatRule::DayFirst, "  /  /    "},
    {FormatRule::YearFirst, "    /  /  "},
};

struct Settings {
  bool centuryOn = false;
  uint8_t dateFormat = dfAmerican;
  std::string century;  // empty until first asked for
};

Settings& State() {
  static Settings settings;
  return settings;
}

// Codes above 10 never occur in the program; they display like code 0.
const FormatRule& Rule(uint8_t code) { return kFormats[code < kFormatCount ? code : 0]; }

// The last `count` decimal digits of a non-negative number, zero-filled (years past 9999 keep
// their low digits). Written by hand: dumping a table formats a date per record.
std::string LastDigits(int64_t value, int count) {
  std::string text(static_cast<std::size_t>(count), '0');
  // Stops once value is used up, which leaves the leading zeros: 7 in two digits gives 07, and
  // 65535 in four gives 5535.
  for (int i = count - 1; i >= 0 && value > 0; --i, value /= 10)
    text[i] = static_cast<char>('0' + value % 10);
  return text;
}

// SubStr without the copy.
std::string_view SubView(std::string_view s, int start, int count) {
  if (start < 1) start = 1;
  const auto from = static_cast<std::size_t>(start - 1);
  // substr throws when the start lies past the end, so text too short for a part has to return
  // here: 2000 has nothing at column 5.
  if (count <= 0 || from >= s.size()) return {};
  return s.substr(from, static_cast<std::size_t>(count));
}

void Place(std::string& text, std::size_t position, const std::string& part) {
  text.replace(position - 1, part.size(), part);
}

// Reads one part of a date text; false unless it is a whole number.
bool Part(std::string_view text, int start, int count, int64_t& value) {
  return TextToWhole(SubView(text, start, count), value);
}

}  // namespace

bool CenturyOn() { return State().centuryOn; }
void SetCenturyOn(bool on) { State().centuryOn = on; }
uint8_t DateFormat() { return State().dateFormat; }
void SetDateFormat(uint8_t code) { State().dateFormat = code; }

std::string CurrentCentury() {
  Settings& settings = State();
  if (settings.century.empty()) settings.century = LastDigits(dos::GetDate().year / 100, 2);
  return settings.century;
}

void ResetDateSettingsForTests(std::string_view century) {
  State() = Settings{};
  State().century = std::string(century);
}

bool IsLeapYear(int64_t year) { return calendar::IsLeapYear(year); }

bool IsValidDate(int64_t month, int64_t day, int64_t year) {
  // Negative parts are refused as well as zero ones: a month of -1 has no length to check against.
  if (day < 1 || month < 1 || month > 12) return false;
  // These two months count as the end of the year before, so they lie ahead of kFirstValidDay. A
  // negative year can pass here; DateToDay's range check refuses it.
  if (year == 0 && month <= 2) return false;
  return day <= calendar::MonthLength(month, IsLeapYear(year));
}

// Parts are not checked against the month's length: 30 February 2001 gives the number of 2 March
// 2001, so doubtful input must pass IsValidDate first.
DayNumber DateToDay(int64_t month, int64_t day, int64_t year) {
  // 64-bit arithmetic with truncating division: the same results as 32-bit for every valid date,
  // and no overflow for the wild parts a damaged date text can hold.
  int64_t y = year;
  int64_t m;
  // The counted year starts in March, which puts the leap day at its very end, where it shifts no
  // other month.
  if (month > 2) {
    m = month - 3;
  } else {
    m = month + 9;
    y = y - 1;
  }
  // 4000 years are ten 400-year cycles of 146097 days, less the leap day that a year divisible by
  // 4000 lacks.
  const int64_t a = (y / 4000) * 1460969;
  y = y % 4000;
  // The multiplications must come before the divisions, whose truncation places the leap days. For
  // 1 March 2000, m is 0 and the sum is 1 + 730485 + 0 + 0 + 0 + 1721119 = 2451605.
  const int64_t result =
      day + (y / 100) * 146097 / 4 + a + (y % 100) * 1461 / 4 + (m * 153 + 2) / 5 + 1721119;
  if (result < kFirstValidDay || result > kLastValidDay) return kInvalidDay;
  return static_cast<DayNumber>(result);
}

CalendarDate DayToDate(DayNumber n) {
  if (n < kFirstValidDay || n > kLastValidDay) return {};
  int64_t t = int64_t{n} - 1721119;
  int64_t year = ((t - 1) / 1460969) * 4000;
  // The shift by one keeps the last day of a 4000-year block inside it: t = 1460969 is 28 February
  // 4000 and must not become day 0 of the next block.
  t = ((t - 1) % 1460969) + 1;
  t = 4 * t - 1;
  // t now counts quarter days, and u is the rest within the century, brought to the last quarter
  // of its day. Day 2451604 gives t = 2921939, century 19 and u = 146099, so year 1999 with 1460
  // left over.
  const int64_t u = ((t % 146097) / 4) * 4 + 3;
  year += (t / 146097) * 100 + u / 1461;
  // Undoes the month term of DateToDay. The 1460 left over gives v = 1827, so month 11 and day 29,
  // which the branch below turns into 29 February 2000.
  const int64_t v = (((u % 1461) + 4) / 4) * 5 - 3;
  int64_t month = v / 153;
  const int64_t day = ((v % 153) + 5) / 5;
  if (month < 10) {
    month += 3;
  } else {
    month -= 9;
    year += 1;
  }
  return {static_cast<int>(month), static_cast<int>(day), static_cast<int>(year)};
}

std::string DayToDTOS(DayNumber n) {
  if (n < 0) return std::string(8, ' ');
  const CalendarDate date = DayToDate(n);
  return LastDigits(date.year, 4) + LastDigits(date.month, 2) + LastDigits(date.day, 2);
}

std::string DayToText(DayNumber n) {
  const FormatRule& rule = Rule(DateFormat());
  const bool century = CenturyOn();
  std::string text = rule.pattern;
  // Dropping the century removes two blanks on the year's side, so the separators still fit the
  // columns filled below.
  if (!century) text = rule.order == FormatRule::YearFirst ? text.substr(2) : text.substr(0, 8);
  const CalendarDate date = n >= 0 ? DayToDate(n) : CalendarDate{};
  if (date.month == 0) return text;

  const std::string month = LastDigits(date.month, 2);
  const std::string day = LastDigits(date.day, 2);
  const std::string year = LastDigits(date.year, century ? 4 : 2);
  switch (rule.order) {
    case FormatRule::MonthFirst:
      Place(text, 1, month), Place(text, 4, day), Place(text, 7, year);
      break;
    case FormatRule::DayFirst:
      Place(text, 1, day), Place(text, 4, month), Place(text, 7, year);
      break;
    case FormatRule::YearFirst: {
      // Month and day move with the width of the year: columns 4 and 7 after two digits, 6 and 9
      // after four.
      const std::size_t after = year.size() + 2;
      Place(text, 1, year), Place(text, after, month), Place(text, after + 3, day);
      break;
    }
  }
  return text;
}

DayNumber TextToDay(std::string_view s) {
  const std::string_view text = s.substr(0, 10);
  std::size_t separator = 0;  // 1-based position of the first character below '0', 0 for none
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Space, dash, dot and slash all sort below '0'. Text without any of them is read as YYYYMMDD
    // whatever the format.
    if (static_cast<unsigned char>(text[i]) < '0') {
      separator = i + 1;
      break;
    }
  }

  int64_t month = 0, day = 0, year = 0;
  std::string yearText;
  bool parts = false;
  if (separator == 0) {
    yearText = SubView(text, 1, 4);
    parts = Part(text, 5, 2, month) && Part(text, 7, 2, day);
  } else {
    const int p = static_cast<int>(separator);
    switch (DateFormat()) {
      case dfAmerican:
      case dfUsa:
      case dfMdy:
        parts = Part(text, 1, 2, month) && Part(text, 4, 2, day);
        yearText = SubView(text, 7, 4);
        break;
      case dfBritish:
      case dfFrench:
      case dfGerman:
      case dfItalian:
      case dfDmy:
        parts = Part(text, 1, 2, day) && Part(text, 4, 2, month);
        yearText = SubView(text, 7, 4);
        break;
      case dfAnsi:
      case dfJapan:
      case dfYmd:
        // Only year-first text uses the separator's position, so the year may have two or four
        // digits: 2000.03.01 has p = 5, month at 6 and day at 9.
        yearText = SubView(text, 1, p - 1);
        parts = Part(text, p + 1, 2, month) && Part(text, p + 4, 2, day);
        break;
      default: return kInvalidDay;
    }
    // Only a year of exactly two characters is completed: with century 20, 03/01/99 is read as
    // 2099.
    if (yearText.size() == 2) yearText = CurrentCentury() + yearText;
  }
  if (!parts || !TextToWhole(yearText, year) || !IsValidDate(month, day, year)) return kInvalidDay;
  return DateToDay(month, day, year);
}

DayNumber FieldDate(std::string_view s) {
  const DayNumber n = TextToDay(s);
  return n <= 0 ? 0 : n;
}

const rt::TestReset kTestReset(rt::kDbLevel, [] { ResetDateSettingsForTests(); });

}  // namespace vx
