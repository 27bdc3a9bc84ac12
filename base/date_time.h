#pragma once
// Calendar dates and times of day in three forms: numbers (day, month, year; hours, minutes,
// seconds), counters (a 16-bit day count and seconds since midnight) and texts shaped by a
// pattern such as "dd.mm.yy", "dd. NNNN yyyy" or "hh:mm te". Month and day names are German, in
// code page 437.
//
// Pattern letters, either case unless noted; a field is the first run of one letter:
//   d day, m month (in a date) or minute (in a time), n month name, y year, w weekday name,
//   h hour, s second, t am/pm letter (lower case only; switches to the 12-hour clock),
//   e the "m" of the am/pm mark (lower case only), / date separator, : time separator.
// Lower-case numeric fields are zero-filled, upper-case ones blank-filled; a short run keeps the
// low digits. Upper-case N and W give the name in capitals. Everything else is copied.
#include <array>
#include <cstdint>
#include <string_view>

#include "base/short_string.h"

namespace vx {

// Days since 1 January 1900 (0) up to 31 December 2078 (65378).
using DayIndex = uint16_t;
inline constexpr DayIndex NoDate = 0xFFFF;
inline constexpr DayIndex MaxDayIndex = 65378;
// Seconds since midnight, 0..86399; NoTime means none.
inline constexpr int32_t NoTime = -1;
// Weekday numbers: 0 Sunday .. 6 Saturday; NoWeekday for no date.
inline constexpr uint8_t NoWeekday = 7;

// Patterns and the texts made from them hold at most 40 characters.
using DatePattern = BoundedString<40>;

// Index 1..12 (0 is empty, so a month number indexes directly).
inline constexpr std::array<std::string_view, 13> MonthNames{
    "",     "Januar", "Februar",   "M\x84rz", "April",    "Mai",     "Juni",
    "Juli", "August", "September", "Oktober", "November", "Dezember"};
// Index 0 (Sunday) ..6, as the weekday numbers.
inline constexpr std::array<std::string_view, 7> DayNames{
    "Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};

// The module's settings; the program itself never changes them after start-up.
struct DateTimeSettings {
  // A two-digit year Y is 1900 + Y, or 2000 + Y when 1900 + Y lies below the pivot.
  int CenturyPivot = 1900;
  char DateSeparator = '/';  // replaces every "/" of a date pattern
  char TimeSeparator = ':';  // replaces every ":" of a time pattern
  bool UpperAmPm = false;
  std::array<char, 2> AmPmLetters{'a', 'p'};  // for hours 0..11 and 12..23
  // Defaults for dates typed without a year or month: the DOS date at start-up.
  int CurrentYear = 1900;
  int CurrentMonth = 1;
};
DateTimeSettings& DateTimeConfig();
// Start-up step: reads the DOS date into CurrentYear and CurrentMonth.
void InitDateTime();
// Settings back to their initial values, the current year and month read again (for tests).
void ResetDateTimeForTests();

// Two-digit years (0..99) to four; every routine that takes a year applies this first.
int ExpandYear(int year);
bool LeapYear(int year);
// 28..31; 0 for a month outside 1..12.
int MonthLength(int month, int year);
// A real date between 1 January 1900 and 31 December 2078 (base/calendar.h sets it beside the
// engine's IsValidDate, whose arguments come month first).
bool DateIsValid(int day, int month, int year);

// NoDate for an invalid date.
DayIndex EncodeDayIndex(int day, int month, int year);
// NoDate gives 0.0.0.
void DecodeDayIndex(DayIndex n, int& day, int& month, int& year);
uint8_t WeekdayOf(DayIndex n);
uint8_t WeekdayOfDate(int day, int month, int year);
// Compares the first len characters (blank-padded) of name and of each month name, ignoring case;
// 1..12, or 0 when no month matches (or len is 0).
int MonthFromName(std::string_view name, int len);

// Reads a date typed into pattern's shape. A pattern without a year (month) field takes the
// current year (month); a text whose length differs from the pattern's reads as day 1 of the
// current month. year comes back with two-digit years expanded. False when the date is not valid.
bool ScanDate(std::string_view pattern, std::string_view text, int& day, int& month, int& year);
DayIndex DayIndexFromText(std::string_view pattern, std::string_view text);
ShortString FormatDMY(std::string_view pattern, int day, int month, int year);
// NoDate blanks the fields and keeps the separators ("dd.mm.yy" gives "  .  .  ").
ShortString FormatDayIndex(std::string_view pattern, DayIndex n);
DayIndex TodayIndex();

// NoTime gives 0, 0, 0.
void SplitSeconds(int32_t seconds, int& hours, int& minutes, int& secs);
int32_t JoinSeconds(int hours, int minutes, int secs);
bool TimeIsValid(int hours, int minutes, int secs);
// Reads a time typed into pattern's shape; with a "t" field, "a" (or a blank) and "p" choose the
// half of the day and hours run 1..12.
bool ScanTime(std::string_view pattern, std::string_view text, int& hours, int& minutes, int& secs);
int32_t SecondsFromText(std::string_view pattern, std::string_view text);
// NoTime blanks every field, the am/pm mark included, and keeps the separators.
ShortString FormatSeconds(std::string_view pattern, int32_t seconds);
int32_t NowSeconds();

// The pattern-filling steps the formatters are built from, for callers with patterns of their own.
// PutField writes value (a number; a month 1..12 for "n"; a weekday 0..6 for "w") into the first
// field of letter (given in lower case; a lower-case run is preferred over an upper-case one).
void PutField(DatePattern& buffer, char letter, int value);
// Replaces every occurrence of letter, in either case, by c.
void BlankLetter(DatePattern& buffer, char letter, char c);
// Reads the field of letter from text laid out like pattern: value is initial when the pattern
// has no such field or the lengths differ, fallback when the field is blank, and -1 when it holds
// no number (for "n": no month name).
void PatternField(std::string_view pattern, std::string_view text, char letter, int& value,
                  int fallback, int initial);

}  // namespace vx
