/*
 * Pins down how field text turns into strings, logicals, numbers and dates and back, mostly with
 * tables of inputs and exact results. The first tests call functions that need no setup. The date
 * tests go through a day number, and their results also depend on shared settings: the date
 * format, the century switch and the current century. Their fixture therefore resets these around
 * each test and fixes the century at 19.
 */
#include "db/field_conversions.h"

#include <gtest/gtest.h>

#include "db/day_number.h"
#include "platform/dos/dos.h"
#include "platform/rt/test_reset.h"

namespace vx {
namespace {

TEST(FieldConversions_Padding, PadLeftKeepsTheLastCharactersAndPadRightTheFirst) {
  EXPECT_EQ(PadLeftBlank("abc", 5), "  abc");
  EXPECT_EQ(PadLeftBlank("123456", 5), "23456");
  EXPECT_EQ(PadRightBlank("abc", 5), "abc  ");
  EXPECT_EQ(PadRightBlank("123456", 5), "12345");
  EXPECT_EQ(PadLeftBlank("", 0), "");
}

TEST(FieldConversions_Strings, TrimUpperSubStrAndNameText) {
  EXPECT_EQ(TrimLeft("  a b "), "a b ");
  EXPECT_EQ(TrimRight("  a b "), "  a b");
  // The literal is split after \x84 because a hex escape takes in as many hex digits as follow,
  // and the A would become part of it. The { comes right after z in ASCII and checks the upper end
  // of the letter range.
  EXPECT_EQ(UpperStr("abz\x84"
                     "AZ{"),
            "ABZ\x84"
            "AZ{");  // umlauts stay for the case maps
  // Positions count from 1, and 0 acts like 1. A count that runs past the end is cut, so 9
  // characters from position 5 give "ef"; a start past the end gives an empty string.
  EXPECT_EQ(SubStr("abcdef", 0, 2), "ab");
  EXPECT_EQ(SubStr("abcdef", 5, 9), "ef");
  EXPECT_EQ(SubStr("abcdef", 7, 1), "");
  // The zero at the fourth byte ends the name, so the X and Y behind it must not show up.
  const uint8_t name[11] = {'N', 'A', 'M', 0, 'X', 'Y'};
  EXPECT_EQ(NameText(name, sizeof name), "NAM");
}

TEST(FieldConversions_Logical, OnlyASingleTrueLetterIsTrue) {
  struct Case {
    const char* text;
    bool value;
  } cases[] = {{"T", true},  {"t", true},  {"Y", true}, {"y", true},   {"F", false},
               {"N", false}, {"?", false}, {"", false}, {"TT", false}, {" T", false}};
  for (const Case& c : cases) EXPECT_EQ(TextToBool(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(BoolToText(true), "T");
  EXPECT_EQ(BoolToText(false), "F");
}

TEST(FieldConversions_Real, TextToRealAcceptsLeadingSpacesOnly) {
  struct Case {
    const char* text;
    long double value;
  } cases[] = {{"  12.50", 12.5L}, {"-3", -3},   {"+7", 7},    {".5", 0.5L}, {"1.5E3", 1500},
               {"12.50 ", 0},      {"12a", 0},   {"", 0},      {"   ", 0},   {"1e99999", 0},
               {"--1", 0},         {"1.2.3", 0}, {"*****", 0}, {"1e", 0}};
  // Text that is no number gives 0, the same as a real zero, so callers can't tell them apart. A
  // trailing blank is enough to fail, and 1e99999 gives 0 rather than infinity. Comparing for
  // equality works because values such as 12.5 and 0.5 are exact in binary.
  for (const Case& c : cases) EXPECT_EQ(TextToReal(c.text), c.value) << '"' << c.text << '"';
}

TEST(FieldConversions_Real, RealToTextRoundsToDecimalsAndGrowsWhenNeeded) {
  EXPECT_EQ(RealToText(12.5L, 6, 2), " 12.50");
  // The width is a minimum: this number needs 8 characters, and losing digits to fit 6 would
  // change the value.
  EXPECT_EQ(RealToText(12345.67L, 6, 2), "12345.67");
  EXPECT_EQ(RealToText(-1, 4, 0), "  -1");
  EXPECT_EQ(RealToText(2.0L / 3, 0, 3), "0.667");
}

TEST(FieldConversions_Whole, TextToWholeNeedsDigitsToTheEnd) {
  int64_t value = 0;
  EXPECT_TRUE(TextToWhole(" 42", value));
  EXPECT_EQ(value, 42);
  EXPECT_TRUE(TextToWhole("-7", value));
  EXPECT_EQ(value, -7);
  // The last entry has 19 digits and would fit an int64_t, yet it is refused; callers can't count
  // on the full range of the type.
  for (const char* bad : {"", " ", "4 2", "42 ", "x1", "1234567890123456789"}) {
    EXPECT_FALSE(TextToWhole(bad, value)) << '"' << bad << '"';
  }
}

// --- Dates ---------------------------------------------------------------------------------------

class DayNumberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The general reset comes first, then the century is fixed, so that two-digit years don't
    // depend on the day the tests run.
    rt::ResetAllForTests();
    ResetDateSettingsForTests("19");
  }
  void TearDown() override { rt::ResetAllForTests(); }
};

TEST_F(DayNumberTest, DateToDayAndBackAgree) {
  // This is the Julian day number of 31 January 1995, which most of the date tests below reuse.
  EXPECT_EQ(DateToDay(1, 31, 1995), 2449749);
  const CalendarDate d = DayToDate(2449749);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 31);
  EXPECT_EQ(d.year, 1995);
  // Round trips across leap days, century years and the 4000-year rule.
  for (int year : {1, 4, 100, 400, 1582, 1900, 2000, 3999, 4000, 4001, 8000, 65535}) {
    for (int month = 1; month <= 12; ++month) {
      for (int day : {1, 28, 29, 30, 31}) {
        // Skips days the month lacks, such as 30 February, or 29 February in 1900.
        if (!IsValidDate(month, day, year)) continue;
        const CalendarDate back = DayToDate(DateToDay(month, day, year));
        ASSERT_EQ(back.year * 10000 + back.month * 100 + back.day,
                  year * 10000 + month * 100 + day);
      }
    }
  }
  // The range starts on 1 March of year 0, so 28 February of that year is already invalid. Going
  // the other way, a day outside the range comes back with month 0, which is what callers can test
  // for.
  EXPECT_EQ(DateToDay(3, 1, 0), kFirstValidDay);
  EXPECT_EQ(DateToDay(12, 31, 65535), kLastValidDay);
  EXPECT_EQ(DateToDay(2, 28, 0), kInvalidDay);
  EXPECT_EQ(DateToDay(1, 1, 65536), kInvalidDay);
  EXPECT_EQ(DayToDate(kFirstValidDay - 1).month, 0);
  EXPECT_EQ(DayToDate(kLastValidDay + 1).month, 0);
}

TEST_F(DayNumberTest, LeapYearsAndValidDates) {
  EXPECT_FALSE(IsLeapYear(4000));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(1996));
  // Year 4000 is no leap year here, unlike in the Gregorian calendar, so 1 March follows 28
  // February directly.
  EXPECT_EQ(DateToDay(3, 1, 4000) - DateToDay(2, 28, 4000), 1);
  EXPECT_TRUE(IsValidDate(2, 29, 1996));
  EXPECT_FALSE(IsValidDate(2, 29, 1995));
  EXPECT_FALSE(IsValidDate(13, 1, 1995));
  EXPECT_FALSE(IsValidDate(4, 31, 1995));
  EXPECT_FALSE(IsValidDate(0, 1, 1995));
  EXPECT_FALSE(IsValidDate(1, 0, 1995));
  EXPECT_FALSE(IsValidDate(-1, 5, 1995));
  EXPECT_FALSE(IsValidDate(1, 1, 0));
  EXPECT_TRUE(IsValidDate(3, 1, 0));
}

TEST_F(DayNumberTest, DayToTextInEveryFormat) {
  struct Case {
    uint8_t format;
    bool century;
    const char* text;
  } cases[] = {
      {0, false, "01/31/95"},  {0, true, "01/31/1995"}, {1, false, "95.01.31"},
      {1, true, "1995.01.31"}, {2, false, "31/01/95"},  {3, true, "31/01/1995"},
      {4, false, "31.01.95"},  {4, true, "31.01.1995"}, {5, false, "31-01-95"},
      {6, false, "95/01/31"},  {6, true, "1995/01/31"}, {7, false, "01-31-95"},
      {8, true, "01/31/1995"}, {9, false, "31/01/95"},  {10, true, "1995/01/31"},
  };
  // Several formats give the same pattern: 0 and 8 are month/day/year, 2 and 9 day/month/year, 6
  // and 10 year/month/day, with slashes in each.
  for (const Case& c : cases) {
    SetDateFormat(c.format);
    SetCenturyOn(c.century);
    EXPECT_EQ(DayToText(2449749), c.text) << "format " << int(c.format) << " century " << c.century;
  }
}

TEST_F(DayNumberTest, InvalidDaysShowTheBlankPattern) {
  SetDateFormat(4);
  // The separators stay and the digits become blanks, so the width is that of a real date: 8, or
  // 10 with the century on. Format 6 has the year first, so its four blanks lead.
  EXPECT_EQ(DayToText(-1), "  .  .  ");
  SetCenturyOn(true);
  EXPECT_EQ(DayToText(0), "  .  .    ");
  SetDateFormat(6);
  EXPECT_EQ(DayToText(kLastValidDay + 1), "    /  /  ");
  SetCenturyOn(false);
  EXPECT_EQ(DayToText(-1), "  /  /  ");
}

TEST_F(DayNumberTest, SmallYearsAreZeroFilled) {
  SetCenturyOn(true);
  EXPECT_EQ(DayToText(DateToDay(3, 5, 7)), "03/05/0007");
  EXPECT_EQ(DayToDTOS(DateToDay(3, 5, 7)), "00070305");
}

TEST_F(DayNumberTest, DtosOfAbsentAndInvalidDays) {
  EXPECT_EQ(DayToDTOS(2449749), "19950131");
  // Day 0 means no date and gives zeros, while an invalid day gives blanks; both keep the width of
  // 8. DayToText shows blanks for either.
  EXPECT_EQ(DayToDTOS(0), "00000000");
  EXPECT_EQ(DayToDTOS(-1), "        ");
}

TEST_F(DayNumberTest, TextToDayReadsEightDigitsInEveryFormat) {
  for (uint8_t format = 0; format <= 10; ++format) {
    SetDateFormat(format);
    EXPECT_EQ(TextToDay("19950131"), 2449749) << int(format);
  }
}

TEST_F(DayNumberTest, TextToDayReadsEachFormatsOrder) {
  struct Case {
    uint8_t format;
    const char* text;
    DayNumber day;
  } cases[] = {
      {4, "31.01.95", 2449749},
      {4, "31.01.1995", 2449749},
      {0, "01/31/95", 2449749},
      {8, "01/31/1995", 2449749},
      {7, "01-31-95", 2449749},
      {2, "31/01/95", 2449749},
      {1, "95.01.31", 2449749},
      {6, "1995/01/31", 2449749},
      {10, "95/01/31", 2449749},
      {5, "31-01-1995", 2449749},
      {0, "31/01/95", kInvalidDay},
      {4, "", kInvalidDay},
      {4, "29.02.95", kInvalidDay},
      {4, "31.01.95  ", kInvalidDay},
      {0, "1/31/95", kInvalidDay},
      {11, "31.01.95", kInvalidDay},
      {4, "199501", kInvalidDay},
      {4, "aa.bb.cc", kInvalidDay},
      {1, "999999999.01.01", kInvalidDay},
      {4, "31.01.95xyz", kInvalidDay},
  };
  // Two-digit and four-digit years are both read without touching the century switch. The
  // separators and two-digit months and days have to be there, and nothing may follow: "1/31/95"
  // and a date with trailing blanks both fail. In format 0, "31/01/95" fails because 31 is taken
  // as the month.
  for (const Case& c : cases) {
    SetDateFormat(c.format);
    EXPECT_EQ(TextToDay(c.text), c.day) << "format " << int(c.format) << " '" << c.text << "'";
  }
}

TEST_F(DayNumberTest, TwoDigitYearsTakeTheCurrentCentury) {
  ResetDateSettingsForTests("20");
  SetDateFormat(4);
  // The century is simply put in front, with no window around today: 95 becomes 2095, not 1995.
  EXPECT_EQ(TextToDay("31.01.95"), DateToDay(1, 31, 2095));
  EXPECT_EQ(CurrentCentury(), "20");
}

TEST_F(DayNumberTest, CenturyComesFromTodaysDate) {
  ResetDateSettingsForTests();
  const std::string century = CurrentCentury();
  ASSERT_EQ(century.size(), 2u);
  EXPECT_EQ(century, std::to_string(dos::GetDate().year / 100));
}

TEST_F(DayNumberTest, FieldDateTurnsEverythingInvalidIntoNoDate) {
  EXPECT_EQ(FieldDate("19950131"), 2449749);
  // Blank or unreadable text becomes 0, not kInvalidDay as from TextToDay, so a caller has a
  // single value to test for an absent date.
  EXPECT_EQ(FieldDate("        "), 0);
  EXPECT_EQ(FieldDate("00000000"), 0);
  EXPECT_EQ(FieldDate(""), 0);
}

}  // namespace
}  // namespace vx
