// The calendar's core, shared by the toolkit's dates (base/date_time.h) and the engine's
// (db/day_number.h). Each of those validates a date by rules of its own, which stay where they
// are and differ on purpose:
//   DateIsValid(day, month, year)   (base/date_time.h)  the toolkit's date fields: two-digit
//                                   years expanded first, 1 January 1900 to 31 December 2078.
//   IsValidDate(month, day, year)   (db/day_number.h)   the engine's CTOD and DTOS: any year,
//                                   month-first as dates are typed in the engine's texts, and no
//                                   January or February of year 0.
// Both use the leap years below, which the engine's day count also follows.
#pragma once

#include <cstdint>

namespace vx::calendar {

// The Gregorian rule, as proleptic calendars and the dates of other programs count.
constexpr bool IsGregorianLeapYear(int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The system's own calendar: the Gregorian one without 29 February in a year divisible by 4000.
constexpr bool IsLeapYear(int64_t year) { return IsGregorianLeapYear(year) && year % 4000 != 0; }

// 28..31 for months 1..12 (29 for February of a leap year), 0 for any other month.
constexpr int MonthLength(int64_t month, bool leapYear) {
  constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && leapYear ? 29 : kLengths[month - 1];
}

}  // namespace vx::calendar
