// Code page 437 <-> Unicode and UTF-8.
#include <gtest/gtest.h>

#include "platform/rt/cp437.h"

#include <string>

namespace {

using cp437::LowBytes;
using cp437::Symbols;

TEST(Cp437, UmlautsAndBoxDrawingRoundTripThroughUtf8) {
  std::string bytes;
  // The section sign is stored as byte 0x15, in the control range, so it is read only because
  // symbols are accepted.
  ASSERT_TRUE(cp437::FromUtf8("Grüße Ä ö ┌─┐ §", bytes, Symbols::kAccepted));
  // The literal is split because a hex escape takes every hex digit after it; joined up, the
  // letter e would become part of \xE1.
  EXPECT_EQ(bytes,
            "Gr\x81\xE1"
            "e \x8E \x94 \xDA\xC4\xBF \x15");
  EXPECT_EQ(cp437::ToUtf8(bytes, LowBytes::kScreenSymbols), "Grüße Ä ö ┌─┐ §");
  cp437::Utf8Failure failure;
  EXPECT_FALSE(cp437::FromUtf8("price 5€", bytes, Symbols::kAccepted, &failure));
  EXPECT_EQ(failure.unmapped, U'€');
  for (const char* malformed : {"\xC3", "\xE2\x94", "\xFF", "a\x80"}) {
    EXPECT_FALSE(cp437::FromUtf8(malformed, bytes, Symbols::kAccepted)) << malformed;
  }
}

TEST(Cp437, EveryByteRoundTripsThroughUnicodeAndUtf8) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    // Two separate tables are checked, the plain one and the one with screen symbols. In each, no
    // two bytes may share a character, or one would come back as the other.
    EXPECT_EQ(cp437::FromUnicode(cp437::ToUnicode(byte)), byte) << b;
    EXPECT_EQ(cp437::FromUnicodeOrScreenSymbol(cp437::ScreenSymbolOf(byte)), byte) << b;
    const std::string one(1, static_cast<char>(byte));
    std::string back;
    // kAsIs writes low bytes as control characters, so they can be read back even with symbols
    // rejected.
    ASSERT_TRUE(cp437::FromUtf8(cp437::ToUtf8(one, LowBytes::kAsIs), back, Symbols::kRejected));
    EXPECT_EQ(back, one) << b;
  }
}

TEST(Cp437, LowBytesReadAsTheCallerAsks) {
  // The length is given because the text starts with a zero byte, which would otherwise end it at
  // once.
  const std::string bytes(
      "\x00\x01\t\n\x15\x7F"
      "A",
      7);
  EXPECT_EQ(cp437::ToUtf8(bytes, LowBytes::kAsIs), bytes);
  EXPECT_EQ(cp437::ToUtf8(bytes, LowBytes::kNulAsSpace), std::string(" \x01\t\n\x15\x7F"
                                                                     "A"));
  // The 12 bytes are 1 for the zero, 3 for the face, 2 for tab and newline, 2 for the section
  // sign, 3 for the house and 1 for A. Zero, tab and newline have no symbol here and stay as they
  // are.
  EXPECT_EQ(cp437::ToUtf8(bytes, LowBytes::kScreenSymbols), std::string("\0☺\t\n§⌂A", 12));
}

TEST(Cp437, ScreenSymbolsAreReadBackOnlyWhenAccepted) {
  std::string bytes;
  EXPECT_TRUE(cp437::FromUtf8("☺§", bytes, Symbols::kAccepted));
  EXPECT_EQ(bytes, "\x01\x15");
  cp437::Utf8Failure failure;
  EXPECT_FALSE(cp437::FromUtf8("a☺", bytes, Symbols::kRejected, &failure));
  // The text is valid UTF-8 and merely has no byte to map to, which the failure record keeps apart
  // from malformed input. The output is emptied, so not even the leading a survives.
  EXPECT_FALSE(failure.malformed);
  EXPECT_EQ(failure.unmapped, U'☺');
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(cp437::FromUnicode(U'€').has_value());
  EXPECT_FALSE(cp437::FromUnicode(0x1F600).has_value());
  EXPECT_FALSE(cp437::FromUnicodeOrScreenSymbol(0x110000).has_value());
}

TEST(Cp437, DecodeUtf8RejectsBadSequencesAndLeavesThePosition) {
  // Overlong, overlong, surrogate, past U+10FFFF, truncated, bad continuation, five bytes.
  for (const char* bad :
       {"\xC0\x81", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF0\x9F",
        "\xC3"
        "A",
        "\xF8\x88\x80\x80\x80"}) {
    std::size_t pos = 0;
    // On failure the position stays put, so the caller must step forward itself or it would try
    // the same bytes for ever.
    EXPECT_FALSE(cp437::DecodeUtf8(bad, pos).has_value()) << bad;
    EXPECT_EQ(pos, 0u) << bad;
  }
  std::string_view text = "aé─😀";
  std::size_t pos = 0;
  // Each call moves the position past one character, here by 1, 2, 3 and 4 bytes, which ends at
  // 10, the size of the text.
  for (char32_t expected : {U'a', U'é', U'─', U'😀'}) {
    EXPECT_EQ(cp437::DecodeUtf8(text, pos), expected);
  }
  EXPECT_EQ(pos, text.size());
  cp437::Utf8Failure failure;
  std::string bytes;
  EXPECT_FALSE(cp437::FromUtf8("ok\xC0\x81", bytes, Symbols::kAccepted, &failure));
  EXPECT_TRUE(failure.malformed);
}

TEST(Cp437, FromUtf8ReplacingTakesAnyTextAndMarksWhatItLacks) {
  struct Case {
    const char* utf8;
    const char* bytes;
  };
  // A valid character that is lacking gets one mark whatever its length, but bad input gets one
  // mark per byte. After the bad \xC3 decoding resumes at the next byte, so the y is kept.
  const Case cases[] = {
      {"Grüße\n",
       "Gr\x81\xE1"
       "e\n"},
      {"a😀b€", "a?b?"},  // characters code page 437 lacks
      {"x\xC3"
       "y\xFF",
       "x?y?"},            // bytes that are not UTF-8, one mark each
      {"\xE2\x94", "??"},  // a sequence cut short
  };
  for (const Case& c : cases) EXPECT_EQ(cp437::FromUtf8Replacing(c.utf8, '?'), c.bytes) << c.utf8;
}

TEST(Cp437, AppendUtf8EncodesEveryPlaneAndReplacesNonCharacters) {
  std::string out;
  for (char32_t c : {U'a', U'é', U'─', U'😀'}) cp437::AppendUtf8(out, c);
  EXPECT_EQ(out, "aé─😀");
  out.clear();
  // A surrogate and a value past U+10FFFF cannot be encoded, and each becomes one U+FFFD.
  cp437::AppendUtf8(out, 0xD800);
  cp437::AppendUtf8(out, 0x110000);
  EXPECT_EQ(out, "\uFFFD\uFFFD");
}

}  // namespace
