/*
 * Checks the conversions between calendar dates, day numbers, seconds since midnight and text laid
 * out by a pattern, in both directions. The fixture first puts the virtual clock on a known moment
 * and then resets the run-time state, so "current year" and "today" have fixed answers. Some tests
 * change the settings behind DateTimeConfig() and do not put them back themselves; they rely on
 * the reset before and after each test. Expected names are code page 437 bytes, so an umlaut is
 * one character wide.
 */
#include "base/date_time.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rt/clock.h"
#include "platform/rt/test_reset.h"

namespace {

using vx::DayIndex;
using vx::NoDate;

// The virtual clock stands at Thursday, 21 December 1995, 13:05:09; the module's current year and
// month are read from it.
class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::LocalDateTime now;
    now.year = 1995;
    now.month = 12;
    now.day = 21;
    now.hour = 13;
    now.minute = 5;
    now.second = 9;
    // The clock is set before the reset, so that anything the reset reads from the clock already
    // sees 1995.
    host::Clock::UseVirtual(now);
    rt::ResetAllForTests();
  }
  void TearDown() override {
    // The clock is shared by the whole process; left virtual, it would hand 1995 to whatever test
    // runs next.
    host::Clock::UseReal();
    rt::ResetAllForTests();
  }
  // 46800 + 300 + 9 = 47109 seconds after midnight, the fixture's clock time.
  static constexpr int32_t k130509 = 13 * 3600 + 5 * 60 + 9;
};

// The length of a run of letters sets the width of its field: "NNNN" cuts the name to DEZE, nine
// n's pad the eight letters of Dezember with one blank, ten w's just hold Donnerstag. Capital DD
// and MM fill with a blank instead of a zero, so 5 March gives " 5. 3". A "te" field switches the
// hour to the twelve-hour clock, and 13 becomes 01 pm.
TEST_F(DateTimeTest, FormatsTheExamples) {
  const DayIndex dec21 = vx::EncodeDayIndex(21, 12, 1995);
  const DayIndex mar5 = vx::EncodeDayIndex(5, 3, 1995);
  struct Case {
    DayIndex date;
    const char* pattern;
    const char* expected;
  } dates[] = {
      {dec21, "dd.mm.yy", "21.12.95"},
      {dec21, "dd.mm", "21.12"},
      {dec21, "dd. NNNN yyyy", "21. DEZE 1995"},
      {dec21, "nnnnnnnnn", "Dezember "},
      {dec21, "wwwwwwwwww, dd.mm.yyyy", "Donnerstag, 21.12.1995"},
      {mar5, "DD.MM.YY", " 5. 3.95"},
  };
  for (const Case& c : dates) {
    EXPECT_EQ(vx::FormatDayIndex(c.pattern, c.date), c.expected) << c.pattern;
  }

  struct TimeCase {
    const char* pattern;
    const char* expected;
  } times[] = {
      {"hh:mm:ss", "13:05:09"},
      {"hh:mm", "13:05"},
      {"hh:mm te", "01:05 pm"},
  };
  for (const TimeCase& c : times) {
    EXPECT_EQ(vx::FormatSeconds(c.pattern, k130509), c.expected) << c.pattern;
  }
}

TEST_F(DateTimeTest, DayIndexDecodesAndEncodesEveryDayOfTheRange) {
  // Stands for the end of 1899, so that index 0, 1 January 1900, passes as the first day of a new
  // year.
  int prevDay = 0, prevMonth = 12, prevYear = 1899;
  // The counter is an int and is converted only for the calls, so the step past MaxDayIndex ends
  // the loop whatever the width of DayIndex.
  for (int n = 0; n <= vx::MaxDayIndex; ++n) {
    int day = 0, month = 0, year = 0;
    vx::DecodeDayIndex(static_cast<DayIndex>(n), day, month, year);
    ASSERT_TRUE(vx::DateIsValid(day, month, year)) << n;
    ASSERT_EQ(vx::EncodeDayIndex(day, month, year), n) << day << "." << month << "." << year;
    // Each index is the day after the one before.
    bool nextDay = day == prevDay + 1 && month == prevMonth && year == prevYear;
    bool nextMonth = day == 1 && (month == prevMonth + 1 && year == prevYear);
    bool nextYear = day == 1 && month == 1 && year == prevYear + 1 && prevMonth == 12;
    ASSERT_TRUE(nextDay || nextMonth || nextYear) << n;
    prevDay = day;
    prevMonth = month;
    prevYear = year;
  }
  EXPECT_EQ(prevDay, 31);
  EXPECT_EQ(prevMonth, 12);
  EXPECT_EQ(prevYear, 2078);
  // January and a February of 28 days make 31 + 28 = 59, and counting starts at 0; a leap day in
  // 1900 would give 60.
  EXPECT_EQ(vx::EncodeDayIndex(1, 3, 1900), 59);
  EXPECT_EQ(vx::WeekdayOf(0), 1);  // 1 January 1900 was a Monday
  // Weekdays count from Monday = 1, so this Thursday is 4.
  EXPECT_EQ(vx::WeekdayOfDate(21, 12, 1995), 4);
  EXPECT_EQ(vx::WeekdayOf(NoDate), vx::NoWeekday);
}

TEST_F(DateTimeTest, LeapYearsAndValidDates) {
  EXPECT_EQ(vx::EncodeDayIndex(29, 2, 1900), NoDate);  // 1900 is no leap year
  EXPECT_NE(vx::EncodeDayIndex(29, 2, 2000), NoDate);
  // The usual 400-year rule would make 4000 a leap year; this calendar does not. Day numbers end
  // in 2078, so none of them depends on it.
  EXPECT_FALSE(vx::LeapYear(4000));
  EXPECT_TRUE(vx::LeapYear(2000));
  EXPECT_TRUE(vx::LeapYear(96));  // 1996
  EXPECT_FALSE(vx::LeapYear(2100));
  // The first day after the range; the next line takes the last day before it.
  EXPECT_FALSE(vx::DateIsValid(1, 1, 2079));
  EXPECT_FALSE(vx::DateIsValid(31, 12, 1899));
  EXPECT_FALSE(vx::DateIsValid(0, 1, 1995));
  EXPECT_FALSE(vx::DateIsValid(31, 4, 1995));
  EXPECT_FALSE(vx::DateIsValid(1, 13, 1995));
  EXPECT_TRUE(vx::DateIsValid(29, 2, 96));
  // Two-digit years are expanded before encoding, and under the fixture's settings 78 means 1978.
  EXPECT_EQ(vx::EncodeDayIndex(1, 1, 78), vx::EncodeDayIndex(1, 1, 1978));
  EXPECT_EQ(vx::MonthLength(2, 95), 28);
  // A month outside 1..12 has length 0.
  EXPECT_EQ(vx::MonthLength(0, 1995), 0);
  EXPECT_EQ(vx::MonthLength(13, 1995), 0);
}

TEST_F(DateTimeTest, CenturyPivotMovesEarlyTwoDigitYearsIntoTheNextCentury) {
  // With this pivot two-digit years cover 1950 to 2049: 49 would be 1949, below the pivot, and
  // moves up to 2049, while 50 stays 1950. A year written in full is not moved, even 1949.
  vx::DateTimeConfig().CenturyPivot = 1950;
  EXPECT_EQ(vx::ExpandYear(49), 2049);
  EXPECT_EQ(vx::ExpandYear(50), 1950);
  EXPECT_EQ(vx::ExpandYear(1949), 1949);
  // The century is settled when the text is read, so the day number already means 2003 when it is
  // written with four digits.
  EXPECT_EQ(vx::FormatDayIndex("dd.mm.yyyy", vx::DayIndexFromText("dd.mm.yy", "01.02.03")),
            "01.02.2003");
}

TEST_F(DateTimeTest, NoDateAndNoTimeLeaveOnlySeparatorsAndOtherCharacters) {
  // The nines show that DecodeDayIndex overwrites its results with 0 for NoDate instead of leaving
  // them alone.
  int day = 9, month = 9, year = 9;
  vx::DecodeDayIndex(NoDate, day, month, year);
  EXPECT_EQ(day + month + year, 0);
  // Each field turns into blanks of its own width, so an empty date lines up with a filled one.
  EXPECT_EQ(vx::FormatDayIndex("dd.mm.yy", NoDate), "  .  .  ");
  EXPECT_EQ(vx::FormatDayIndex("WWW, dd. NNNN yyyy", NoDate), "   ,   .          ");
  EXPECT_EQ(vx::FormatSeconds("hh:mm:ss", vx::NoTime), "  :  :  ");
  EXPECT_EQ(vx::FormatSeconds("hh:mm te", vx::NoTime), "  :     ");
  // The "/" of a date pattern and the ":" of a time pattern are placeholders for these two
  // settings: dd/mm/yy gives 05-03-95 and hh:mm gives 13.05.
  vx::DateTimeConfig().DateSeparator = '-';
  vx::DateTimeConfig().TimeSeparator = '.';
  EXPECT_EQ(vx::FormatDayIndex("dd/mm/yy", NoDate), "  -  -  ");
  EXPECT_EQ(vx::FormatDayIndex("dd/mm/yy", vx::EncodeDayIndex(5, 3, 1995)), "05-03-95");
  EXPECT_EQ(vx::FormatSeconds("hh:mm", vx::NoTime), "  .  ");
  EXPECT_EQ(vx::FormatSeconds("hh:mm", k130509), "13.05");
}

// The case of the field letter decides the case of the name, umlaut included: nnn gives \x84 and
// NNN gives \x8E. In "Www" the field is the two-letter run "ww", which gives So for Sonntag, and
// the leading W is copied as it stands.
TEST_F(DateTimeTest, ThreeLetterNameFieldsKeepTheUmlaut) {
  const DayIndex mar5 = vx::EncodeDayIndex(5, 3, 1995);
  EXPECT_EQ(vx::FormatDayIndex("nnn", mar5), "M\x84r");
  EXPECT_EQ(vx::FormatDayIndex("NNN", mar5), "M\x8ER");
  // A lower-case run wins over an earlier capital.
  EXPECT_EQ(vx::FormatDayIndex("Www", mar5), "WSo");
  int day = 0, month = 0, year = 0;
  // Reading ignores case, also for the umlaut: \x84 here and \x8E below both find March.
  ASSERT_TRUE(vx::ScanDate("dd.nnn.yy", "05.m\x84r.95", day, month, year));
  EXPECT_EQ(day, 5);
  EXPECT_EQ(month, 3);
  EXPECT_EQ(year, 1995);
  EXPECT_EQ(vx::DayIndexFromText("dd.nnn.yy", "05.M\x8ER.95"), mar5);
  EXPECT_EQ(vx::DayIndexFromText("dd.nnn.yy", "05.xyz.95"), NoDate);
  // The second argument is the number of characters compared; with 2, Juni and Juli both fit and
  // the earlier month wins. With 0 no month is found and the result is 0.
  EXPECT_EQ(vx::MonthFromName("ju", 2), 6);  // the first month that matches: Juni
  EXPECT_EQ(vx::MonthFromName("MAI", 3), 5);
  EXPECT_EQ(vx::MonthFromName("Mai", 4), 5);  // blank-padded on both sides
  EXPECT_EQ(vx::MonthFromName("x", 0), 0);
}

TEST_F(DateTimeTest, OnlyTheFirstRunOfALetterIsAField) {
  const DayIndex dec21 = vx::EncodeDayIndex(21, 12, 1995);
  EXPECT_EQ(vx::FormatDayIndex("dd.mm.dd", dec21), "21.12.dd");
  // A single y is a field one digit wide and shows the last digit of 1995.
  EXPECT_EQ(vx::FormatDayIndex("y", dec21), "5");
  // The 17 stands under the second "dd", which is no field, so it does not replace day 5.
  EXPECT_EQ(vx::DayIndexFromText("dd.mm.yy dd", "05.03.95 17"), vx::EncodeDayIndex(5, 3, 1995));
}

// A field absent from the pattern is filled from the clock, but a field present and blank in the
// text comes back as -1. On failure the results still hold what was read, as in 29, 2, 1995, so
// only the return value tells whether the date is usable.
TEST_F(DateTimeTest, ScanDateFillsMissingFieldsAndRejectsBadOnes) {
  struct Case {
    const char* pattern;
    const char* text;
    bool ok;
    int day, month, year;
  } cases[] = {
      {"dd.mm.yy", "05.03.95", true, 5, 3, 1995},
      {"dd.mm.yy", " 5. 3.95", true, 5, 3, 1995},
      {"dd.mm", "24.06", true, 24, 6, 1995},      // the current year
      {"dd", "07", true, 7, 12, 1995},            // the current month too
      {"dd.mm.yy", "5.3.95", true, 1, 12, 1995},  // length differs: day 1 of this month
      {"dd.mm.yyyy", "29.02.2000", true, 29, 2, 2000},
      {"dd.mm.yy", "29.02.95", false, 29, 2, 1995},
      {"dd.mm.yy", "32.01.95", false, 32, 1, 1995},
      {"dd.mm.yy", "ab.01.95", false, -1, 1, 1995},
      {"dd.mm.yy", "  .  .  ", false, -1, -1, -1},  // blank fields are missing, not zero
      {"dd.mm.yy", "+5.03.95", true, 5, 3, 1995},
      {"dd.mm.yy", "-5.03.95", false, -5, 3, 1995},
  };
  for (const Case& c : cases) {
    int day = 0, month = 0, year = 0;
    EXPECT_EQ(vx::ScanDate(c.pattern, c.text, day, month, year), c.ok) << c.text;
    EXPECT_EQ(day, c.day) << c.text;
    EXPECT_EQ(month, c.month) << c.text;
    EXPECT_EQ(year, c.year) << c.text;
  }
}

// Hour 12 with "am" is the hour after midnight, so 12:30 am is 1800 seconds; with "pm" it stays
// 12. Both letters of the mark are checked, which is why "xm" and "ax" fail, and a rejected text
// gives -1 seconds.
TEST_F(DateTimeTest, TwelveHourPatternsReadAndWriteAmAndPm) {
  struct Case {
    const char* text;
    bool ok;
    int32_t seconds;
  } cases[] = {
      {"12:30 am", true, 30 * 60},
      {"12:30 pm", true, 12 * 3600 + 30 * 60},
      {"00:30 am", false, -1},
      {"00:30 pm", true, 12 * 3600 + 30 * 60},
      {"01:05 PM", true, 13 * 3600 + 5 * 60},
      {"11:00   ", true, 11 * 3600},  // a blank mark is the morning
      {"13:05 pm", false, -1},
      {"11:00 xm", false, -1},
      {"11:00 ax", false, -1},
  };
  for (const Case& c : cases) {
    int h = 0, m = 0, s = 0;
    EXPECT_EQ(vx::ScanTime("hh:mm te", c.text, h, m, s), c.ok) << c.text;
    EXPECT_EQ(vx::SecondsFromText("hh:mm te", c.text), c.seconds) << c.text;
  }
  // Writing does the reverse: hour 0 is shown as 12 am.
  EXPECT_EQ(vx::FormatSeconds("hh:mm te", 30 * 60), "12:30 am");
  EXPECT_EQ(vx::FormatSeconds("hh:mm te", 12 * 3600), "12:00 pm");
  vx::DateTimeConfig().UpperAmPm = true;
  EXPECT_EQ(vx::FormatSeconds("hh:mm te", 23 * 3600), "11:00 PM");
}

TEST_F(DateTimeTest, TimesOutsideTheClockAreRejected) {
  EXPECT_TRUE(vx::TimeIsValid(23, 59, 59));
  EXPECT_FALSE(vx::TimeIsValid(12, 60, 0));
  EXPECT_FALSE(vx::TimeIsValid(12, 0, 60));
  EXPECT_FALSE(vx::TimeIsValid(24, 0, 0));
  EXPECT_FALSE(vx::TimeIsValid(-1, 0, 0));
  EXPECT_EQ(vx::SecondsFromText("hh:mm:ss", "13:05:09"), k130509);
  EXPECT_EQ(vx::SecondsFromText("hh:mm:ss", "13:60:09"), vx::NoTime);
  // Blank minutes make the whole time NoTime; they do not count as 0.
  EXPECT_EQ(vx::SecondsFromText("hh:mm:ss", "13:  :09"), vx::NoTime);
  // Sums wrap at the end of the day: 25 hours are 90000 - 86400 = 3600 seconds, and 23:59:60 is
  // 86400, which becomes 0.
  EXPECT_EQ(vx::JoinSeconds(25, 0, 0), 3600);
  EXPECT_EQ(vx::JoinSeconds(23, 59, 60), 0);
  int h = 9, m = 9, s = 9;
  vx::SplitSeconds(vx::NoTime, h, m, s);
  EXPECT_EQ(h + m + s, 0);
  vx::SplitSeconds(86399, h, m, s);
  // Packs the three results into one number, so a single comparison checks them all.
  EXPECT_EQ(h * 10000 + m * 100 + s, 235959);
}

TEST_F(DateTimeTest, TodayAndNowComeFromTheDosClock) {
  EXPECT_EQ(vx::TodayIndex(), vx::EncodeDayIndex(21, 12, 1995));
  EXPECT_EQ(vx::NowSeconds(), k130509);
  EXPECT_EQ(vx::DateTimeConfig().CurrentYear, 1995);
  EXPECT_EQ(vx::DateTimeConfig().CurrentMonth, 12);
}

TEST_F(DateTimeTest, PatternsAreCutToFortyCharacters) {
  // 8 + 50 = 58 characters, well past the limit of 40.
  std::string pattern = "dd.mm.yy" + std::string(50, '-');
  EXPECT_EQ(vx::FormatDayIndex(pattern, 0).size(), 40u);
  EXPECT_EQ(vx::FormatSeconds(pattern, 0).size(), 40u);
  // The cut falls inside "dd": one d is left at column 40, a field one digit wide, and index 0 is
  // the 1st of January.
  EXPECT_EQ(vx::FormatDayIndex(std::string(39, '.') + "dd", 0), std::string(39, '.') + "1");
}

}  // namespace
