/*
 * Checks the fixed-capacity string that the other modules pass around. The common rule is that
 * text beyond the capacity is dropped silently, whichever operation brings it in, and that
 * positions outside the text are tolerated.
 */
#include "base/short_string.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

using vx::BoundedString;
using vx::ShortString;

// Keeps the type fit for copying as raw bytes. The size below leaves one byte beside the 255
// characters.
static_assert(std::is_trivially_copyable_v<ShortString>);
static_assert(sizeof(ShortString) == 256);

TEST(ShortString, EveryWayInCutsToTheCapacity) {
  BoundedString<5> s("abcdefgh");
  EXPECT_EQ(s, "abcde");
  s = std::string("123456789");
  EXPECT_EQ(s, "12345");
  s = "ab";
  s += "cdefg";
  EXPECT_EQ(s, "abcde");
  s += 'z';
  EXPECT_EQ(s, "abcde");
  s.resize(9, '-');
  EXPECT_EQ(s, "abcde");
  s.assign(7, 'x');
  EXPECT_EQ(s, "xxxxx");
  EXPECT_TRUE(s.full());

  ShortString big(std::string(300, 'q'));
  EXPECT_EQ(big.size(), 255u);
  // Cuts 255 characters to 3; the sum below, 3 + 255 = 258, is cut back to 255.
  BoundedString<3> small = big;  // between capacities
  EXPECT_EQ(small, "qqq");
  ShortString joined = small + big;
  EXPECT_EQ(joined.size(), 255u);
}

TEST(ShortString, InsertPushesTheTailOutAtTheCapacity) {
  struct Case {
    const char* start;
    std::size_t pos;
    const char* text;
    const char* expected;
  } cases[] = {
      {"abcd", 1, "XY", "aXYbc"},  // "d" falls off the end
      {"ab", 9, "XYZW", "abXYZ"},  // past the end appends
      {"abc", 0, "123456", "12345"},
      {"", 0, "", ""},
  };
  for (const Case& c : cases) {
    BoundedString<5> s(c.start);
    s.insert(c.pos, c.text);
    EXPECT_EQ(s, c.expected) << c.start << " + " << c.text << " at " << c.pos;
  }
}

// The inserted view points into the string being changed, so the insert must not read characters
// it has already shifted: "a" + "abc" + "bc".
TEST(ShortString, InsertOfItsOwnCharactersSeesTheOriginalText) {
  ShortString s("abc");
  s.insert(1, s.view());
  EXPECT_EQ(s, "aabcbc");
}

TEST(ShortString, EraseAndSubstrOutOfRangeDoNothingHarmful) {
  ShortString s("hello");
  s.erase(9);
  EXPECT_EQ(s, "hello");
  // A count past the end is limited to what is there.
  s.erase(1, 100);
  EXPECT_EQ(s, "h");
  EXPECT_EQ(ShortString("abc").substr(5), "");
  EXPECT_EQ(ShortString("abcdef").substr(2, 3), "cde");
  ShortString empty;
  empty.pop_back();
  EXPECT_TRUE(empty.empty());
}

TEST(ShortString, ComparesByBytesWithEveryStringKind) {
  ShortString a("M\x84rz");
  BoundedString<10> b("M\x84rz");
  EXPECT_EQ(a, b);
  EXPECT_EQ("M\x84rz", a);
  EXPECT_EQ(a, std::string("M\x84rz"));
  // Bytes compare as unsigned; as signed characters 0x84 would be negative and sort before "a".
  EXPECT_LT(ShortString("Mai"), ShortString("M\x84rz"));  // 0x84 sorts above every ASCII letter
  EXPECT_NE(ShortString("ab"), ShortString("ab "));
  EXPECT_EQ("x" + a + 'y', "xM\x84rzy");
}

}  // namespace
