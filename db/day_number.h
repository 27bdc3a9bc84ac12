#pragma once
// Dates of the database engine: day numbers (the Julian Day Number of the proleptic Gregorian
// calendar, with every year divisible by 4000 a common year), the two program-wide display
// settings, and text in the eleven date formats. The UI's own DayIndex is a different unit.
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

using DayNumber = int32_t;

inline constexpr DayNumber kInvalidDay = -1;
inline constexpr DayNumber kFirstValidDay = 1721120;  // 1 March of year 0
inline constexpr DayNumber kLastValidDay = 25657575;  // 31 December 65535

// Order of the three parts and the blank pattern, by DateFormat code (0..10).
enum DateFormatCode : uint8_t {
  dfAmerican = 0,  // mm/dd/yy
  dfAnsi = 1,      // yy.mm.dd
  dfBritish = 2,   // dd/mm/yy
  dfFrench = 3,    // dd/mm/yy
  dfGerman = 4,    // dd.mm.yy
  dfItalian = 5,   // dd-mm-yy
  dfJapan = 6,     // yy/mm/dd
  dfUsa = 7,       // mm-dd-yy
  dfMdy = 8,       // mm/dd/yy
  dfDmy = 9,       // dd/mm/yy
  dfYmd = 10,      // yy/mm/dd
};

// Program-wide settings; both default to off / 0 and are read by every conversion.
bool CenturyOn();
void SetCenturyOn(bool on);
uint8_t DateFormat();
void SetDateFormat(uint8_t code);

// The two digits of the current century, from today's DOS date on first use and kept for the run.
std::string CurrentCentury();

// Settings back to their defaults; a non-empty century replaces the one of today's date (tests
// that need a two-digit year read in another century).
void ResetDateSettingsForTests(std::string_view century = {});

bool IsLeapYear(int64_t year);
// Month first, any year but January and February of year 0 (base/calendar.h sets it beside the
// toolkit's DateIsValid, whose arguments come day first).
bool IsValidDate(int64_t month, int64_t day, int64_t year);
// kInvalidDay outside kFirstValidDay..kLastValidDay.
DayNumber DateToDay(int64_t month, int64_t day, int64_t year);
struct CalendarDate {
  int month = 0, day = 0, year = 0;  // all 0 for a day number outside the valid range
};
CalendarDate DayToDate(DayNumber n);

// Eight characters YYYYMMDD as stored in date fields; eight spaces for n < 0, eight zeros for 0.
std::string DayToDTOS(DayNumber n);
// The day in the current DateFormat; the blank pattern when n is no valid day.
std::string DayToText(DayNumber n);
// A day from eight digits YYYYMMDD or from text in the current DateFormat; kInvalidDay otherwise.
DayNumber TextToDay(std::string_view s);
// TextToDay for a stored date field: every result <= 0 becomes 0 (no date).
DayNumber FieldDate(std::string_view s);

}  // namespace vx
