/*
 * Checks the small text, number, hotkey and memory helpers, each on plain values without a
 * fixture, since none of these tests leaves state behind. Positions, word numbers and bit numbers
 * count from 1 throughout, and 0 stands for "none".
 */
#include "base/strings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>

namespace {

using vx::CharSet;
using vx::ShortString;

// A text that is too long loses the end where the padding would go: to width 5, 1234567 becomes
// 34567 with PadLeft and 12345 with PadRight.
TEST(Strings, PadKeepsTheNearEndOfLongTexts) {
  struct Case {
    const char* text;
    std::size_t width;
    char fill;
    const char* left;
    const char* right;
  } cases[] = {
      {"123", 5, '0', "00123", "12300"}, {"1234567", 5, '0', "34567", "12345"},
      {"abc", 2, ' ', "bc", "ab"},       {"abc", 3, '*', "abc", "abc"},
      {"", 3, '.', "...", "..."},        {"abc", 0, ' ', "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vx::PadLeft(c.text, c.width, c.fill), c.left) << c.text << " to " << c.width;
    EXPECT_EQ(vx::PadRight(c.text, c.width, c.fill), c.right) << c.text << " to " << c.width;
  }
  // A width above the string's capacity is limited to 255.
  EXPECT_EQ(vx::PadLeft("x", 1000, '-').size(), 255u);
  EXPECT_EQ(vx::PadRightBlank("ab", 4), "ab  ");
  EXPECT_EQ(vx::PadLeftBlank("ab", 4), "  ab");
}

TEST(Strings, TrimAndRemoveWorkOnBlanksOnly) {
  EXPECT_EQ(vx::Trim("  a b  "), "a b");
  EXPECT_EQ(vx::TrimLeft("  a b  "), "a b  ");
  EXPECT_EQ(vx::TrimRight("  a b  "), "  a b");
  EXPECT_EQ(vx::Trim("    "), "");
  // A tab does not count as a blank and stops the trimming.
  EXPECT_EQ(vx::Trim("\ta\t"), "\ta\t");
  EXPECT_EQ(vx::RemoveBlanks(" 1 2 3 "), "123");
  EXPECT_EQ(vx::RemoveChar("~File ~~", '~'), "File ");
  EXPECT_EQ(vx::CountChar("a~b~c", '~'), 2);
  EXPECT_EQ(vx::RepeatChar('-', 3), "---");
  EXPECT_EQ(vx::RepeatChar('-', 0), "");
  EXPECT_EQ(vx::LowerChar('Q'), 'q');
  EXPECT_EQ(vx::LowerChar('\x8E'), '\x8E');  // A-Z only
}

TEST(Strings, IntToStrCoversTheWholeRange) {
  EXPECT_EQ(vx::IntToStr(0), "0");
  EXPECT_EQ(vx::IntToStr(-42), "-42");
  // The smallest value has no positive counterpart in 32 bits, so a conversion that simply negates
  // first would overflow here.
  EXPECT_EQ(vx::IntToStr(std::numeric_limits<int32_t>::max()), "2147483647");
  EXPECT_EQ(vx::IntToStr(std::numeric_limits<int32_t>::min()), "-2147483648");
}

// The value is rounded to three decimals, loses its closing zeros and is set to the right of six
// columns. What is still too long is cut, not rounded again: 1234.5678 becomes 1234.568 and then
// 1234.5. If the whole part needs more than six characters, sign included, the column is filled
// with stars, as it is for values that are not finite.
TEST(Strings, RealToStr6FitsASixCharacterColumn) {
  struct Case {
    double value;
    const char* expected;
  } cases[] = {
      {50, "    50"},
      {123.45, "123.45"},
      {0.5, "   0.5"},
      {0, "     0"},
      {-0.5, "  -0.5"},
      {0.0625, " 0.063"},  // an exact half rounds away from zero
      {-0.0625, "-0.063"},
      {-0.0004, "     0"},    // no "-0"
      {1234.5678, "1234.5"},  // decimals that do not fit are cut
      {12345.678, " 12345"},  // and so is the point left behind
      {123456.7, "123456"},
      {-12345.2, "-12345"},
      {1234567, "******"},  // a whole part that does not fit is not shown wrong
      {-123456.0, "******"},
      {1e300, "******"},
      {std::numeric_limits<double>::quiet_NaN(), "******"},
      {std::numeric_limits<double>::infinity(), "******"},
  };
  for (const Case& c : cases) EXPECT_EQ(vx::RealToStr6(c.value), c.expected) << c.value;
}

// Repeated, leading and closing delimiters make no empty words. In ";;a;;b;" the second word
// starts at character 6, and asking for word 0 or a word past the last gives an empty text.
TEST(Strings, WordsAreRunsBetweenDelimiters) {
  const CharSet semicolon(";");
  EXPECT_EQ(vx::WordCount(";;a;;b;", semicolon), 2);
  EXPECT_EQ(vx::WordPosition(2, ";;a;;b;", semicolon), 6u);
  EXPECT_EQ(vx::ExtractWord(2, ";;a;;b;", semicolon), "b");
  EXPECT_EQ(vx::ExtractWord(3, ";;a;;b;", semicolon), "");
  EXPECT_EQ(vx::ExtractWord(0, ";;a;;b;", semicolon), "");

  const CharSet blankOrComma(" ,");
  EXPECT_EQ(vx::WordCount(" ,hello, world", blankOrComma), 2);
  EXPECT_EQ(vx::ExtractWord(1, " ,hello, world", blankOrComma), "hello");
  EXPECT_EQ(vx::ExtractWord(2, " ,hello, world", blankOrComma), "world");
  EXPECT_EQ(vx::WordCount("", blankOrComma), 0);
  // \xFF is -1 where char is signed, so set membership must work on the unsigned byte.
  EXPECT_EQ(vx::WordCount("\xE1\xFF", CharSet("\xFF")), 1);  // high characters are members too
}

// Pos is the place of the tilde and Char the character after it in lower case. Two tildes cancel
// the hotkey altogether, while a tilde at the end still reports its place, 4 in "End~", without a
// character. KeyCode stays 0 for a character that has no Alt code.
TEST(Strings, GetHotkeyNeedsExactlyOneTilde) {
  struct Case {
    const char* label;
    char ch;
    uint16_t code;
    uint8_t pos;
  } cases[] = {
      {"1~0 minutes", '0', 0x8100, 2},
      {"Open File", 0, 0, 0},
      {"~Fields", 'f', 0x2100, 1},
      {"Save ~As", 'a', 0x1E00, 6},
      {"~Zoom", 'z', 0x2C00, 1},
      {"~9", '9', 0x8000, 1},
      {"a~~b", 0, 0, 0},
      {"~a ~b", 0, 0, 0},
      {"End~", 0, 0, 4},
      {"~#", '#', 0, 1},
      {"~\x8E", '\x8E', 0, 1},  // an umlaut is a hotkey character without an Alt code
  };
  for (const Case& c : cases) {
    vx::Hotkey key = vx::GetHotkey(c.label);
    EXPECT_EQ(key.Char, c.ch) << c.label;
    EXPECT_EQ(key.KeyCode, c.code) << c.label;
    EXPECT_EQ(key.Pos, c.pos) << c.label;
  }
}

// The key's number is in the high byte and the low byte is 0. Codes run along the rows, not the
// alphabet: Q is 0x10 and P, nine keys on, 0x19; the digit 0 follows 9 and so ends its row at
// 0x81. Letter case does not matter.
TEST(Strings, AltKeyCodesFollowTheKeyboardRows) {
  EXPECT_EQ(vx::AltKeyCodeOf('q'), 0x1000);
  EXPECT_EQ(vx::AltKeyCodeOf('P'), 0x1900);
  EXPECT_EQ(vx::AltKeyCodeOf('x'), 0x2D00);
  EXPECT_EQ(vx::AltKeyCodeOf('1'), 0x7800);
  EXPECT_EQ(vx::AltKeyCodeOf('0'), 0x8100);
  EXPECT_EQ(vx::AltKeyCodeOf(' '), 0);
}

TEST(Strings, PointInRectSwapsOnlyTheYRange) {
  struct Case {
    int px, py, x1, y1, x2, y2;
    bool inside;
  } cases[] = {
      {5, 5, 0, 10, 10, 0, true},   // Y1 > Y2 is accepted
      {5, 5, 10, 0, 0, 10, false},  // X1 > X2 holds no point
      {0, 0, 0, 0, 10, 10, true},   // edges are inside
      {10, 10, 0, 0, 10, 10, true}, {11, 5, 0, 0, 10, 10, false},
      {5, -1, 0, 0, 10, 10, false}, {3, 3, 3, 3, 3, 3, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vx::PointInRect(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.inside)
        << c.px << "," << c.py << " in " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
}

TEST(Strings, BitSetCountsFromOneAndRefusesOtherBits) {
  EXPECT_TRUE(vx::BitSet(0x0001, 1));
  EXPECT_FALSE(vx::BitSet(0x0001, 2));
  EXPECT_TRUE(vx::BitSet(0x8000, 16));
  // All bits are set, so a false result can only come from the bit number being outside 1..16.
  EXPECT_FALSE(vx::BitSet(0xFFFF, 0));
  EXPECT_FALSE(vx::BitSet(0xFFFF, 17));
  int16_t a = 3, b = -7;
  vx::SwapInt(a, b);
  EXPECT_EQ(a, -7);
  EXPECT_EQ(b, 3);
}

// The source comes first and the destination second, the reverse of memmove.
TEST(Strings, MoveMemCopiesOverlappingAreasBothWays) {
  // The ninth element holds the closing zero that EXPECT_STREQ needs.
  std::array<char, 9> up{"abcdefgh"};
  // A simple copy from the front would read characters it has just overwritten and give
  // "abababah".
  vx::MoveMem(up.data(), up.data() + 2, 5);  // destination above the source
  EXPECT_STREQ(up.data(), "ababcdeh");
  std::array<char, 9> down{"abcdefgh"};
  vx::MoveMem(down.data() + 2, down.data(), 5);
  EXPECT_STREQ(down.data(), "cdefgfgh");
  // A count of 0 must be accepted even with null pointers.
  vx::MoveMem(nullptr, nullptr, 0);
}

}  // namespace
