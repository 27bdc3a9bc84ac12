#include "base/case_map.h"

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/rt/test_reset.h"

namespace {

class CaseMapTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::ResetAllForTests(); }
  void TearDown() override { rt::ResetAllForTests(); }
};

TEST_F(CaseMapTest, UpperGermanCapitalisesTheUmlautsAndNothingElseAccented) {
  EXPECT_EQ(vx::UpperGerman("gr\x81n, m\x84rz, \x94l"), "GR\x9AN, M\x8ERZ, \x99L");
  EXPECT_EQ(vx::UpperGerman("caf\x82 \x87"), "CAF\x82 \x87");  // é and ç stay
  EXPECT_EQ(vx::UpperGerman("\x8E\x99\x9A 123 ~"), "\x8E\x99\x9A 123 ~");
}

TEST_F(CaseMapTest, BuiltInTablesMapAccentedLetters) {
  struct Case {
    char lower, upper;
  } pairs[] = {
      {'\x84', '\x8E'},  // ä Ä
      {'\x94', '\x99'},  // ö Ö
      {'\x81', '\x9A'},  // ü Ü
      {'\x86', '\x8F'},  // å Å
      {'\x87', '\x80'},  // ç Ç
      {'\x91', '\x92'},  // æ Æ
      {'\xA4', '\xA5'},  // ñ Ñ
      {'q', 'Q'},
  };
  for (const Case& p : pairs) {
    EXPECT_EQ(vx::UpCase(p.lower), p.upper) << int(static_cast<uint8_t>(p.lower));
    EXPECT_EQ(vx::LoCase(p.upper), p.lower) << int(static_cast<uint8_t>(p.upper));
  }
  // Without a capital in the code page the accent is dropped on the way up, and not restored.
  EXPECT_EQ(vx::UpCase('\x82'), 'E');
  EXPECT_EQ(vx::UpCase('\xA0'), 'A');
  EXPECT_EQ(vx::LoCase('E'), 'e');
  // Outside 0x80..0xA5 nothing changes.
  EXPECT_EQ(vx::UpCase('\xE1'), '\xE1');
  EXPECT_EQ(vx::LoCase('\xA6'), '\xA6');
  EXPECT_EQ(vx::StUpcase("m\x84rz caf\x82"), "M\x8ERZ CAFE");
}

TEST_F(CaseMapTest, StartUpTakesTheCountryCaseMapFromDos) {
  ASSERT_GT(dos::GetVersion().major, 2);
  vx::InitCaseTables();
  for (int c = 0x80; c <= 0xA5; ++c) {
    EXPECT_EQ(static_cast<uint8_t>(vx::UpCase(static_cast<char>(c))),
              dos::CountryUpperCase(static_cast<uint8_t>(c)))
        << c;
  }
  EXPECT_EQ(vx::UpCase('a'), 'A');
}

}  // namespace
