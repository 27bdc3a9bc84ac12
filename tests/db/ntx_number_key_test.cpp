/*
 * Checks the key bytes that NtxIndex::NumberKey makes from the text of a number. One test pins a
 * few keys byte by byte. The other two compare it with KeyThroughReal, a reference kept here,
 * first on odd and malformed texts in several field shapes and then on 20000 random ones.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "db/field_conversions.h"
#include "db/ntx_index.h"

namespace {

// The conversion through a real and its printed text, which every file written so far holds.
std::string KeyThroughReal(std::string_view value, uint16_t length, uint8_t decimals) {
  std::string text = vx::RealToText(vx::TextToReal(vx::TrimRight(value).str()), length, decimals);
  // A number too wide for the field turns into stars: "123456" at length 5 gives "*****".
  if (text.size() > length) text.assign(length, '*');
  // Looked up before the loop, which overwrites the minus sign.
  const bool negative = text.find('-') != std::string::npos;
  for (char& c : text) {
    // Zeros in place of leading blanks let keys of one length compare byte by byte in order of
    // value.
    if (c == ' ' || (negative && c == '-')) c = '0';
    // Digit d becomes the character 44 - d, from ',' for 0 down to '#' for 9, so a larger negative
    // amount sorts lower and these digits sort below '0'. It must follow the line above, which
    // makes blanks and the sign zeros: " -1.5" becomes ",,+.'".
    if (negative && c >= '0' && c <= '9') c = static_cast<char>(44 - (c - '0'));
  }
  return text;
}

TEST(NtxNumberKey, KnownBytes) {
  struct Case {
    const char* value;
    uint16_t length;
    uint8_t decimals;
    const char* key;
  } cases[] = {
      {"    123.45", 10, 2, "0000123.45"},
      {"     -1.5", 5, 1, ",,+.'"},
      {"", 6, 2, "000.00"},
      {"**********", 6, 2, "000.00"},
      {"    -0", 4, 0, ",,,,"},
      {"123456", 5, 0, "*****"},
      {"-9999", 5, 0, ",####"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vx::NtxIndex::NumberKey(c.value, c.length, c.decimals), c.key)
        << '"' << c.value << '"';
  }
}

TEST(NtxNumberKey, SameBytesAsThroughAReal) {
  // Besides plain numbers, the list holds signs alone, broken numbers, exponents, and values such
  // as 1.005 and 0.125 where rounding to two decimals decides the last digit.
  const char* values[] = {"0",
                          "-0",
                          "  -0.00",
                          "+0",
                          "0.",
                          ".5",
                          "-.5",
                          "5.",
                          "007.10",
                          "  42  ",
                          "-42",
                          "1e3",
                          "-2.5E-1",
                          "1.005",
                          "0.125",
                          "-0.135",
                          "1.23456789",
                          "99999999.99",
                          "-9999999.99",
                          "999999999999999999",
                          "1234567890123456789",
                          "-12345678901234567.8",
                          "",
                          "   ",
                          "*****",
                          "12 34",
                          "- 5",
                          "+-5",
                          "-",
                          ".",
                          "1.2.3",
                          "abc",
                          "0x10",
                          "12a",
                          "\t5",
                          "00000000000000000000000001.5",
                          "1.50000000000000000000000"};
  const struct {
    uint16_t length;
    uint8_t decimals;
  } shapes[] = {{1, 0},  {4, 0},  {5, 2},   {10, 2}, {10, 0},
                {12, 4}, {19, 0}, {20, 18}, {20, 3}, {30, 10}};
  for (const auto& shape : shapes) {
    for (const char* value : values) {
      EXPECT_EQ(vx::NtxIndex::NumberKey(value, shape.length, shape.decimals),
                KeyThroughReal(value, shape.length, shape.decimals))
          << '"' << value << "\" as " << shape.length << "." << int{shape.decimals};
    }
  }
}

// The texts numeric fields hold, of every width and number of decimals, widest values included.
TEST(NtxNumberKey, FieldTextsAsThroughAReal) {
  // The fixed seed gives the same texts in every run, so a failure can be repeated.
  std::mt19937_64 random(32);
  for (int round = 0; round < 20000; ++round) {
    const auto length = static_cast<uint16_t>(1 + random() % 20);
    // At most length - 2 decimals, which leaves room for a digit and the point; length 10 gives 0
    // to 8.
    const auto decimals = static_cast<uint8_t>(length > 2 ? random() % (length - 1) : 0);
    // Chosen without regard to length, so some numbers overflow their field.
    const int digits = 1 + static_cast<int>(random() % 19);
    std::string number = random() % 3 == 0 ? "-" : "";
    for (int i = 0; i < digits; ++i) number += static_cast<char>('0' + random() % 10);
    // With 2 decimals "512" becomes "5.12"; a text no longer than the decimals stays a whole
    // number. The sign counts in the size, so "-5" with 1 decimal becomes "-.5".
    if (decimals > 0 && number.size() > decimals) number.insert(number.size() - decimals, ".");
    std::string value = std::string(random() % 4, ' ') + number + std::string(random() % 2, ' ');
    EXPECT_EQ(vx::NtxIndex::NumberKey(value, length, decimals),
              KeyThroughReal(value, length, decimals))
        << '"' << value << "\" as " << length << "." << int{decimals};
  }
}

}  // namespace
