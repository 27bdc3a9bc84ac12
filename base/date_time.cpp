/*
 * Converts dates and times between numbers, counters and pattern-shaped texts. Reading goes from
 * PatternField through ScanDate or ScanTime, which check the numbers, to EncodeDayIndex or
 * JoinSeconds; writing splits the counter and fills a copy of the pattern in place with PutField
 * and BlankLetter. Because the buffer is pattern and result at once, the order in which fields are
 * filled matters. The settings are shared by both directions and take the DOS date on first use if
 * InitDateTime has not run by then.
 */
#include "base/date_time.h"

#include <charconv>

#include "base/calendar.h"
#include "base/case_map.h"
#include "base/strings.h"
#include "platform/dos/dos.h"
#include "platform/rt/test_reset.h"

namespace vx {
namespace {

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2078;
constexpr int kSecondsPerDay = 86400;
// As wide as the longest pattern, so a padded number has a character for each position of any
// field.
constexpr std::size_t kNumberWidth = 40;

struct SettingsStore {
  DateTimeSettings settings;
  bool dateRead = false;
};

SettingsStore& Store() {
  static SettingsStore store;
  return store;
}

// Characters other than a-z come back unchanged, which lets BlankLetter also be used for '/' and
// ':'.
char UpperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

bool IsLetterEither(char c, char letter) { return c == letter || c == UpperLetter(letter); }

// The field of a letter: its first position and its length (0 when the pattern has none).
struct Field {
  std::size_t first = 0;
  std::size_t length = 0;
};

Field RunFrom(std::string_view s, std::size_t first, char letter) {
  Field f{first, 0};
  while (first + f.length < s.size() && IsLetterEither(s[first + f.length], letter)) ++f.length;
  return f;
}

// Writing prefers a lower-case run, so "Dd" style mixes fill the lower-case one.
Field FieldToWrite(std::string_view s, char letter) {
  // The run starts at the first lower-case letter but then takes both cases, so "dD" is one field
  // of two characters.
  std::size_t at = s.find(letter);
  if (at == std::string_view::npos) at = s.find(UpperLetter(letter));
  return at == std::string_view::npos ? Field{} : RunFrom(s, at, letter);
}

// Reading takes whichever case comes first.
Field FieldToRead(std::string_view s, char letter) {
  char both[] = {letter, UpperLetter(letter)};
  std::size_t at = s.find_first_of(std::string_view(both, 2));
  return at == std::string_view::npos ? Field{} : RunFrom(s, at, letter);
}

// A number out of range, such as NoWeekday, gives an empty name, which PutField pads to a blank
// field.
std::string_view NameFor(char letter, int value) {
  auto index = static_cast<std::size_t>(value);
  if (letter == 'w') return value >= 0 && value <= 6 ? DayNames[index] : "";
  return value >= 1 && value <= 12 ? MonthNames[index] : "";
}

// A signed decimal number, nothing else; false otherwise.
bool ParseInteger(std::string_view s, int& value) {
  // std::from_chars takes a minus sign but no plus, so the plus is removed here. The digit check
  // then keeps "+-5" from passing as -5.
  if (s.starts_with('+')) {
    s.remove_prefix(1);
    if (s.empty() || s[0] < '0' || s[0] > '9') return false;
  }
  auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), value);
  return err == std::errc() && end == s.data() + s.size();
}

std::size_t FirstLower(std::string_view s, char letter) { return s.find(letter); }

// The am/pm letter of a 12-hour text: hours 1..12 with "a" (or blank) for the morning and "p"
// for the afternoon, turned into 0..23. False for an hour or letter that does not fit.
bool ApplyAmPm(char mark, int& hours) {
  if (mark == 'A' || mark == ' ') {
    if (hours == 0 || hours > 12) return false;
    // 12 am is midnight, hour 0; in the afternoon branch 12 stays 12 and 1 becomes 13.
    if (hours == 12) hours = 0;
    return true;
  }
  if (mark == 'P') {
    if (hours > 12) return false;
    if (hours < 12) hours += 12;
    return true;
  }
  return false;
}

}  // namespace

DateTimeSettings& DateTimeConfig() {
  SettingsStore& store = Store();
  if (!store.dateRead) InitDateTime();
  return store.settings;
}

void InitDateTime() {
  SettingsStore& store = Store();
  // Works on Store() directly: DateTimeConfig calls this function while dateRead is still false,
  // so going through it would recurse without end.
  dos::Date today = dos::GetDate();
  store.settings.CurrentYear = today.year;
  store.settings.CurrentMonth = today.month;
  store.dateRead = true;
}

void ResetDateTimeForTests() {
  Store().settings = DateTimeSettings();
  InitDateTime();
}

int ExpandYear(int year) {
  if (year < 0 || year >= 100) return year;
  year += 1900;
  // With the pivot at 1930, for example, 29 gives 1929, which lies below it and becomes 2029,
  // while 30 stays 1930. Years outside 0..99 are returned untouched, so expanding a second time
  // does no harm.
  return year < DateTimeConfig().CenturyPivot ? year + 100 : year;
}

bool LeapYear(int year) { return calendar::IsLeapYear(ExpandYear(year)); }

int MonthLength(int month, int year) { return calendar::MonthLength(month, LeapYear(year)); }

bool DateIsValid(int day, int month, int year) {
  year = ExpandYear(year);
  return day >= 1 && year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 &&
         day <= MonthLength(month, year);
}

DayIndex EncodeDayIndex(int day, int month, int year) {
  year = ExpandYear(year);
  if (!DateIsValid(day, month, year)) return NoDate;
  // January and February 1900 precede the March-based count below, which assumes 1900 a leap
  // year; 1 March 1900 is day 59 either way.
  if (year == kFirstYear && month <= 2) {
    // 31 January gives 30, 1 February 31 and 28 February 58, just before the day 59 of 1 March.
    return static_cast<DayIndex>(month == 1 ? day - 1 : day + 30);
  }
  // Counting months from March (0) to February (11) puts the leap day at the end of the counting
  // year, so January and February belong to the year before.
  if (month > 2) {
    month -= 3;
  } else {
    month += 9;
    year -= 1;
  }
  int32_t y = year - kFirstYear;
  // 1461 is the number of days in four years and (month * 153 + 2) / 5 the days before a month
  // counted from March: 31 for April, 61 for May. For 31 December 2078, y is 178 and month 9,
  // giving 65014 + 275 + 31 + 58 = 65378. A leap day every fourth year holds throughout the range
  // because 2000 is a leap year.
  return static_cast<DayIndex>((y * 1461) / 4 + (month * 153 + 2) / 5 + day + 58);
}

void DecodeDayIndex(DayIndex n, int& day, int& month, int& year) {
  if (n == NoDate) {
    day = month = year = 0;
    return;
  }
  if (n <= 58) {
    year = kFirstYear;
    month = n <= 30 ? 1 : 2;
    day = n <= 30 ? n + 1 : n - 30;
    return;
  }
  // Inverse of the sum in EncodeDayIndex, scaled by four to keep the quarter days. Day 365 gives t
  // = 1227 and y = 0, then t = 1532, m = 10 and day = 1; the step below turns that into 1 January
  // 1901.
  int32_t t = (static_cast<int32_t>(n) - 58) * 4 - 1;
  int32_t y = t / 1461;
  t = ((t % 1461) / 4) * 5 + 2;
  int32_t m = t / 153;
  day = (t % 153 + 5) / 5;
  if (m < 10) {
    m += 3;
  } else {
    m -= 9;
    y += 1;
  }
  month = m;
  year = y + kFirstYear;
}

uint8_t WeekdayOf(DayIndex n) {
  return n == NoDate ? NoWeekday : static_cast<uint8_t>((n + 1) % 7);  // 1 January 1900: Monday
}

uint8_t WeekdayOfDate(int day, int month, int year) {
  return WeekdayOf(EncodeDayIndex(day, month, year));
}

int MonthFromName(std::string_view name, int len) {
  if (len <= 0) return 0;
  auto width = static_cast<std::size_t>(len);
  // Both sides are brought to the same width and case, so a short field compares only the start of
  // each name. The first match wins: with a width of 2, "Ju" gives 6 and never 7.
  ShortString wanted = UpperGerman(PadRightBlank(DatePattern(name), width));
  for (int i = 1; i <= 12; ++i) {
    if (UpperGerman(PadRightBlank(MonthNames[static_cast<std::size_t>(i)], width)) == wanted) {
      return i;
    }
  }
  return 0;
}

void PutField(DatePattern& buffer, char letter, int value) {
  Field f = FieldToWrite(buffer, letter);
  if (f.length == 0) return;
  bool isName = letter == 'w' || letter == 'n';
  ShortString text = isName ? PadRightBlank(NameFor(letter, value), f.length)
                            : PadLeftBlank(IntToStr(value), kNumberWidth);
  std::size_t src = text.size();
  // Copies from the right end, so a field shorter than the number keeps its low digits: 1994 in
  // "yy" gives "94".
  for (std::size_t pos = f.first + f.length; pos > f.first && src > 0;) {
    --pos;
    char c = text[--src];
    char patternChar = buffer[pos];
    if (isName && !IsLower(patternChar)) c = UpperGerman(std::string_view(&c, 1))[0];
    // The case is looked up per position before it is overwritten: 5 becomes "05" in "dd" and " 5"
    // in "DD".
    if (!isName && c == ' ' && IsLower(patternChar)) c = '0';
    buffer[pos] = c;
  }
}

void BlankLetter(DatePattern& buffer, char letter, char c) {
  for (char& ch : buffer) {
    if (IsLetterEither(ch, letter)) ch = c;
  }
}

void PatternField(std::string_view pattern, std::string_view text, char letter, int& value,
                  int fallback, int initial) {
  value = initial;
  Field f = FieldToRead(pattern, letter);
  // Equal lengths are what make a position in the pattern valid in the text, so this check must
  // precede the substr below.
  if (f.length == 0 || text.size() != pattern.size()) return;
  ShortString collected = RemoveBlanks(text.substr(f.first, f.length));
  if (collected.empty()) {
    value = fallback;
  } else if (letter == 'n') {
    int month = MonthFromName(collected, static_cast<int>(f.length));
    value = month != 0 ? month : -1;
  } else if (!ParseInteger(collected, value)) {
    // Overwrites whatever ParseInteger may have stored before it refused the text, for example the
    // 5 of "5x".
    value = -1;
  }
}

bool ScanDate(std::string_view pattern, std::string_view text, int& day, int& month, int& year) {
  DatePattern p(pattern), t(text);
  const DateTimeSettings& cfg = DateTimeConfig();
  PatternField(p, t, 'n', month, -1, 0);
  // Zero means that no month name was read, so the numeric field gets its turn. A blank or unknown
  // name gives -1 instead and makes the date invalid, whatever the numeric field holds.
  if (month == 0) PatternField(p, t, 'm', month, -1, cfg.CurrentMonth);
  PatternField(p, t, 'd', day, -1, 1);
  PatternField(p, t, 'y', year, -1, cfg.CurrentYear);
  year = ExpandYear(year);
  return DateIsValid(day, month, year);
}

DayIndex DayIndexFromText(std::string_view pattern, std::string_view text) {
  int day = 0, month = 0, year = 0;
  return ScanDate(pattern, text, day, month, year) ? EncodeDayIndex(day, month, year) : NoDate;
}

ShortString FormatDMY(std::string_view pattern, int day, int month, int year) {
  DatePattern buffer(pattern);
  year = ExpandYear(year);
  int weekday = WeekdayOfDate(day, month, year);
  // Numbers go in before names because names contain pattern letters: the 'm' of "Dezember" would
  // be taken for a month field. The month name precedes the weekday for the same reason, as
  // "Sonntag" contains an 'n' while no month name contains a 'w'.
  PutField(buffer, 'm', month);
  PutField(buffer, 'd', day);
  PutField(buffer, 'y', year);
  PutField(buffer, 'n', month);
  PutField(buffer, 'w', weekday);
  BlankLetter(buffer, '/', DateTimeConfig().DateSeparator);
  return buffer;
}

ShortString FormatDayIndex(std::string_view pattern, DayIndex n) {
  if (n != NoDate) {
    int day = 0, month = 0, year = 0;
    DecodeDayIndex(n, day, month, year);
    return FormatDMY(pattern, day, month, year);
  }
  DatePattern buffer(pattern);
  for (char letter : {'m', 'n', 'd', 'y', 'w'}) BlankLetter(buffer, letter, ' ');
  BlankLetter(buffer, '/', DateTimeConfig().DateSeparator);
  return buffer;
}

DayIndex TodayIndex() {
  dos::Date d = dos::GetDate();
  return EncodeDayIndex(d.day, d.month, d.year);
}

void SplitSeconds(int32_t seconds, int& hours, int& minutes, int& secs) {
  if (seconds == NoTime) {
    hours = minutes = secs = 0;
    return;
  }
  hours = seconds / 3600;
  // 3661 seconds split into 1, 1 and 1.
  minutes = (seconds - 3600 * hours) / 60;
  secs = seconds % 60;
}

int32_t JoinSeconds(int hours, int minutes, int secs) {
  // The 64-bit sum cannot overflow for any int arguments. A negative result wraps to the day
  // before: -1 hour gives -3600 and then 82800, which is 23:00.
  int64_t t = (static_cast<int64_t>(hours) % 24) * 3600 + static_cast<int64_t>(minutes) * 60 + secs;
  t %= kSecondsPerDay;
  return static_cast<int32_t>(t < 0 ? t + kSecondsPerDay : t);
}

bool TimeIsValid(int hours, int minutes, int secs) {
  return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59 && secs >= 0 && secs <= 59;
}

bool ScanTime(std::string_view pattern, std::string_view text, int& hours, int& minutes,
              int& secs) {
  DatePattern p(pattern), t(text);
  PatternField(p, t, 'h', hours, -1, 0);
  PatternField(p, t, 'm', minutes, -1, 0);
  PatternField(p, t, 's', secs, -1, 0);
  // Must come before the am/pm step, which would turn an hour of -1 with "p" into a valid 11.
  if (hours == -1 || minutes == -1 || secs == -1) return false;
  std::size_t ampm = FirstLower(p, 't');
  if (ampm != std::string_view::npos) {
    if (ampm >= t.size() || !ApplyAmPm(UpCase(t[ampm]), hours)) return false;
  }
  std::size_t mark = FirstLower(p, 'e');
  if (mark != std::string_view::npos) {
    if (mark >= t.size()) return false;
    char c = UpCase(t[mark]);
    if (c != 'M' && c != ' ') return false;
  }
  return TimeIsValid(hours, minutes, secs);
}

int32_t SecondsFromText(std::string_view pattern, std::string_view text) {
  int hours = 0, minutes = 0, secs = 0;
  return ScanTime(pattern, text, hours, minutes, secs) ? JoinSeconds(hours, minutes, secs) : NoTime;
}

ShortString FormatSeconds(std::string_view pattern, int32_t seconds) {
  const DateTimeSettings& cfg = DateTimeConfig();
  DatePattern buffer(pattern);
  int hours = 0, minutes = 0, secs = 0;
  SplitSeconds(seconds, hours, minutes, secs);
  std::size_t ampm = FirstLower(buffer, 't');
  std::size_t mark = std::string_view::npos;
  if (ampm != std::string_view::npos) {
    // The letter depends on the 24-hour value, so it is chosen before hours is reduced: 46800
    // seconds in "hh:mm te" give 'p', then hour 1, and in the end "01:00 pm".
    char letter = cfg.AmPmLetters[hours >= 12 ? 1 : 0];
    // No time has no half of the day either: the mark stays blank like the digits.
    buffer[ampm] = seconds == NoTime ? ' ' : (cfg.UpperAmPm ? UpCase(letter) : letter);
    mark = FirstLower(buffer, 'e');
    if (hours == 0) hours = 12;
    if (hours > 12) hours -= 12;
  }
  if (seconds == NoTime) {
    for (char letter : {'h', 'm', 's'}) BlankLetter(buffer, letter, ' ');
  } else {
    PutField(buffer, 'h', hours);
    PutField(buffer, 'm', minutes);
    PutField(buffer, 's', secs);
  }
  BlankLetter(buffer, ':', cfg.TimeSeparator);
  // Written last, since an 'm' placed earlier could be taken for the minute field: in "hh:MM te"
  // PutField would prefer it to the capitals.
  if (mark != std::string_view::npos) {
    buffer[mark] = seconds == NoTime ? ' ' : (cfg.UpperAmPm ? 'M' : 'm');
  }
  return buffer;
}

int32_t NowSeconds() {
  dos::Time t = dos::GetTime();
  return JoinSeconds(t.hour, t.minute, t.second);
}

const rt::TestReset kTestReset(rt::kBaseLevel, &ResetDateTimeForTests);

}  // namespace vx
