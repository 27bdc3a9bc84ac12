// UTF-8 at a program's edge, and the table of built-in texts.
#include <gtest/gtest.h>

#include <string>

#include "base/builtin_texts.h"
#include "base/utf8_text.h"

namespace {

// Some literals are split in two because a hex escape swallows all hex digits that follow: the "e"
// after \xE1 and the "b" after \xFF would become part of the escape.
TEST(Utf8Text, FromUtf8MapsToCodePage437AndShowsWhatItLacksAsQuestionMarks) {
  struct Case {
    const char* utf8;
    std::string cp437;
  };
  const Case cases[] = {
      {"Müller", "M\x81ller"},
      {"Größe ½",
       "Gr\x94\xE1"
       "e \xAB"},
      {"5 €", "5 ?"},  // no euro sign in code page 437
      {"a\xFF"
       "b",
       "a?b"},        // not UTF-8: one byte, one question mark
      {"\xC3", "?"},  // cut in the middle of a character
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(vx::FromUtf8(c.utf8), c.cp437);
  }
}

// Only blanks at the end are cut. The round trip works because each character of the text exists
// in code page 437 and the text does not end in a blank.
TEST(Utf8Text, ToUtf8CutsTheFieldsPaddingAndRoundTrips) {
  EXPECT_EQ(vx::ToUtf8("M\x81ller    "), "Müller");
  EXPECT_EQ(vx::ToUtf8("  lead kept  "), "  lead kept");
  EXPECT_EQ(vx::ToUtf8("     "), "");
  const std::string text = "Ärger über Öl, ß";
  EXPECT_EQ(vx::ToUtf8(vx::FromUtf8(text)), text);
}

TEST(Utf8Text, ItemsAreConvertedOnceAndCutToTheAskedLength) {
  auto items = vx::Utf8Items({"Zürich", "Köln"});
  // Starting with old content shows that an item number outside the list empties the string; items
  // count from 1.
  vx::ShortString s = "stale";
  items(1, s, 255);
  EXPECT_EQ(s, "Z\x81rich");
  // The length counts converted characters, so the cut after two keeps the whole umlaut, which
  // takes two bytes in UTF-8.
  items(2, s, 2);
  EXPECT_EQ(s, "K\x94");
  items(3, s, 255);
  EXPECT_TRUE(s.empty()) << "past the end";
  items(0, s, 255);
  EXPECT_TRUE(s.empty());
}

TEST(BuiltinTexts, DefaultUntilReplacedAndCopiedWhenSet) {
  EXPECT_EQ(vx::CurrentTexts().exitQuestion, "Realy want to exit the programm?");
  EXPECT_EQ(vx::CurrentTexts().abortQuestion, "Wollen Sie das Programm abbrechen?");
  {
    std::string mine = "Quit now?";
    vx::BuiltinTexts texts = vx::kDefaultTexts;
    texts.exitQuestion = mine;
    vx::SetBuiltinTexts(texts);
    // The source text is changed and then goes out of scope, so the checks below pass only if
    // SetBuiltinTexts made its own copy.
    mine = "overwritten";
  }
  EXPECT_EQ(vx::CurrentTexts().exitQuestion, "Quit now?");
  EXPECT_EQ(vx::CurrentTexts().cellEditNote, vx::kDefaultTexts.cellEditNote);
  // The texts are shared by the whole program; putting the defaults back keeps later tests
  // independent of this one.
  vx::SetBuiltinTexts(vx::kDefaultTexts);
  EXPECT_EQ(vx::CurrentTexts().exitQuestion, vx::kDefaultTexts.exitQuestion);
}

}  // namespace
