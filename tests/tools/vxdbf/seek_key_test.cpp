// Seek keys read by the type of the index's key: what a record holding the value stores, or why
// the text is no such key.
#include <gtest/gtest.h>

#include "tools/vxdbf/seek_key.h"

namespace vx::test {
namespace {

// Checks ParseSeekKey against key descriptors that KeyOf builds in memory, so no index file is
// opened. A typed text comes back either as values, the stored forms of the key, with an empty
// problem, or as a problem with no values. The first test runs a table of texts for the key types
// and looks at the first value only; the second compares the whole list for a logical key.
KeyDescriptor KeyOf(char type, uint16_t length, uint8_t decimals = 0) {
  KeyDescriptor key;
  key.KeyType = type;
  key.KeyLength = length;
  key.KeyDecimals = decimals;
  key.KeyFields[0] = 1;
  return key;
}

TEST(SeekKey, TextsAreReadByTheKeyType) {
  // A number's length counts the sign, the point and the decimals. With 7 characters and 2
  // decimals, amount reaches from -999.99 to 9999.99: 10000 becomes 10000.00, which needs 8.
  // Missing decimals are filled with zeros; surplus ones are refused, not rounded.
  const KeyDescriptor amount = KeyOf('N', 7, 2), count = KeyOf('N', 4), real = KeyOf('F', 8, 3);
  // Each accepted date form ends as YYYYMMDD, and the day must exist: 20000229 passes because 2000
  // is divisible by 400, 19000229 fails because 1900 is divisible by 100 but not by 400.
  const KeyDescriptor born = KeyOf('D', 8), flag = KeyOf('L', 1), name = KeyOf('C', 8);
  struct Case {
    const KeyDescriptor* key;
    std::string typed;
    std::string value;    // the key value; empty when refused
    std::string problem;  // what the refusal says
  } cases[] = {
      {&amount, "12.5", "  12.50", ""},
      {&amount, " +12.50 ", "  12.50", ""},
      {&amount, "-5", "  -5.00", ""},
      {&amount, "-0", "   0.00", ""},
      {&amount, "-0.00", "   0.00", ""},
      {&amount, ".5", "   0.50", ""},
      {&amount, "0007", "   7.00", ""},
      {&amount, "9999.99", "9999.99", ""},
      {&amount, "-999.99", "-999.99", ""},
      {&amount, "10000", "", "the key field holds 7 characters, the number needs 8"},
      {&amount, "-1000", "", "the number needs 8"},
      {&amount, "1.499999999", "", "the key field has 2 decimals, the key 9"},
      {&amount, "abc", "", "a number key is a decimal number"},
      {&amount, "", "", "a number key is a decimal number"},
      {&amount, "   ", "", "a number key is a decimal number"},
      {&amount, "1.5abc", "", "a number key is a decimal number"},
      {&amount, "1.", "", "a number key is a decimal number"},
      {&amount, "-", "", "a number key is a decimal number"},
      {&amount, "--1", "", "a number key is a decimal number"},
      {&amount, "1e2", "", "a number key is a decimal number"},
      {&amount, "1 2", "", "a number key is a decimal number"},
      {&amount, "0x10", "", "a number key is a decimal number"},
      {&count, "42", "  42", ""},
      {&count, "4.0", "", "the key field has 0 decimals, the key 1"},
      {&real, "-1.25", "  -1.250", ""},
      {&born, "20240101", "20240101", ""},
      {&born, "2024-01-01", "20240101", ""},
      {&born, "01/01/2024", "20240101", ""},
      {&born, "20240229", "20240229", ""},
      {&born, "20000229", "20000229", ""},
      {&born, "202401011", "", "a date key is written YYYYMMDD, YYYY-MM-DD or MM/DD/YYYY"},
      {&born, "2024011", "", "a date key is written"},
      {&born, "2024/01/01", "", "a date key is written"},
      {&born, "", "", "a date key is written"},
      {&born, "2024-1-01x", "", "a date key is written"},
      {&born, "20230229", "", "a date key names no day of the calendar"},
      {&born, "19000229", "", "names no day of the calendar"},
      {&born, "20241301", "", "names no day of the calendar"},
      {&born, "20240100", "", "names no day of the calendar"},
      {&born, "00000101", "", "names no day of the calendar"},
      {&born, "13/01/2024", "", "names no day of the calendar"},
      {&flag, "T", "T", ""},
      {&flag, "y", "T", ""},
      {&flag, "n", "F", ""},
      {&flag, "F", "F", ""},
      {&flag, "?", "", "a logical key is T, F, Y or N"},
      {&flag, "", "", "a logical key is T, F, Y or N"},
      {&flag, "TRUE", "", "a logical key is T, F, Y or N"},
      {&name, " Adams ", " Adams ", ""},
      {&name, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key->KeyType) + " '" + c.typed + "'");
    const vxdbf::SeekKey key = vxdbf::ParseSeekKey(*c.key, c.typed);
    // An empty value alone does not mean a refusal: the last row, an empty character key, is
    // accepted and its value is empty, so the problem text has to decide.
    if (c.value.empty() && !c.problem.empty()) {
      EXPECT_TRUE(key.values.empty());
      EXPECT_NE(key.problem.find(c.problem), std::string::npos) << key.problem;
    } else {
      EXPECT_EQ(key.problem, "");
      // Ends the test when the list is empty, since values[0] would then read past its end.
      ASSERT_FALSE(key.values.empty());
      EXPECT_EQ(key.values[0], c.value);
    }
  }
}

// An index of the stored bytes keeps T and Y apart, so a logical key is every spelling of its
// value.
TEST(SeekKey, ALogicalKeyIsEverySpellingOfItsValue) {
  const KeyDescriptor flag = KeyOf('L', 1);
  // The order counts in this comparison: T comes first even when Y was typed, which is why the y
  // row of the table above expects T.
  EXPECT_EQ(vxdbf::ParseSeekKey(flag, "Y").values, (std::vector<std::string>{"T", "t", "Y", "y"}));
  EXPECT_EQ(vxdbf::ParseSeekKey(flag, "f").values, (std::vector<std::string>{"F", "f", "N", "n"}));
}

}  // namespace
}  // namespace vx::test
