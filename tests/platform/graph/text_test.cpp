// Text: extents, glyph placement, scaling, justification, direction, clipping, both fonts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "graph_fixture.h"
#include "platform/graph/default_font.h"
#include "platform/graph/graph.h"
#include "platform/graph/small_font.h"

namespace graph::testing {
namespace {

class GraphTextTest : public GraphTest {};

const std::string kTwoBlocks = "\xDB\xDB";  // full-block characters light their whole cells

// Both extents grow with the size. At size 10, three full blocks fill 240 by 80 pixels, and 24 * 8
// * 100 = 19200 lit pixels means the box has no gaps.
TEST_F(GraphTextTest, Graph_DefaultFontIsEightPixelsPerCharacterTimesTheSize) {
  for (const int size : {1, 2, 10}) {
    SetTextStyle(DefaultFont, HorizDir, size);
    EXPECT_EQ(TextWidth("Hello"), 40 * size);
    EXPECT_EQ(TextHeight("Hello"), 8 * size);
    ClearDevice();
    OutTextXY(0, 0, "\xDB\xDB\xDB");
    EXPECT_EQ(NonZeroBounds(), (Bounds{0, 0, 24 * size - 1, 8 * size - 1})) << size;
    EXPECT_EQ(CountNonZero(0, 0, 639, 479), 24 * 8 * size * size) << size;
  }
}

TEST_F(GraphTextTest, Graph_GlyphsAreDrawnBitSevenLeftAndScaledByBlocks) {
  SetColor(LightGreen);
  OutTextXY(16, 8, "A");
  // The letters in the picture are the hexadecimal digit of LightGreen, colour 10, and not the
  // character that was drawn.
  EXPECT_EQ(Picture(16, 8, 23, 15),
            "..AAA...\n"
            ".AA.AA..\n"
            "AA...AA.\n"
            "AAAAAAA.\n"
            "AA...AA.\n"
            "AA...AA.\n"
            "AA...AA.\n"
            "........\n");
  const std::string small = Picture(16, 8, 23, 15);
  SetTextStyle(DefaultFont, HorizDir, 2);
  OutTextXY(100, 100, "A");
  std::string doubled;
  for (int row = 0; row < 8; ++row) {
    std::string line;
    // A picture row is 8 pixels plus a newline, hence the step of 9. Each pixel is repeated twice
    // across, and the finished line is added twice for the height.
    for (int col = 0; col < 8; ++col) line += std::string(2, small[row * 9 + col]);
    doubled += line + "\n" + line + "\n";
  }
  EXPECT_EQ(Picture(100, 100, 115, 115), doubled);
}

TEST_F(GraphTextTest, Graph_TextWritesOnlyTheGlyphPixels) {
  PaintNoise();
  const auto before = Snapshot();
  SetColor(White);
  OutTextXY(0, 0, "\xDF");  // upper half block: rows 0..3 of the cell
  int whiteBefore = 0;
  for (int y = 0; y < 4; ++y) {
    // Noise pixels that were White already do not count as changed, so they are taken off the 32
    // pixels the glyph covers.
    for (int x = 0; x < 8; ++x) whiteBefore += before[y * kScreenWidth + x] == White;
  }
  EXPECT_EQ(CountColour(0, 0, 7, 3, White), 32);
  EXPECT_EQ(PixelsChangedSince(before), 32 - whiteBefore) << "the background stays";
}

struct JustifyCase {
  int horiz, vert;
  Bounds box;
};

TEST_F(GraphTextTest, Graph_JustificationPutsTheAnchorOnFirstMiddleOrLastPixel) {
  // The text box is 16 by 8 pixels and the anchor is (100, 100). Left starts on the anchor at 100,
  // centre goes back half the width to 92, and right ends on the anchor, 85 to 100. The vertical
  // settings do the same with 8 rows: 100, 96 and 93.
  const JustifyCase cases[] = {
      {LeftText, TopText, {100, 100, 115, 107}},   {CenterText, CenterText, {92, 96, 107, 103}},
      {RightText, BottomText, {85, 93, 100, 100}}, {LeftText, BottomText, {100, 93, 115, 100}},
      {CenterText, TopText, {92, 100, 107, 107}},  {RightText, CenterText, {85, 96, 100, 103}},
  };
  for (const JustifyCase& c : cases) {
    ClearDevice();
    SetTextJustify(c.horiz, c.vert);
    OutTextXY(100, 100, kTwoBlocks);
    EXPECT_EQ(NonZeroBounds(), c.box) << c.horiz << "/" << c.vert;
  }
}

TEST_F(GraphTextTest, Graph_VerticalTextIsTurnedCounterClockwiseAndReadsUpwards) {
  SetTextStyle(DefaultFont, VertDir, 1);
  OutTextXY(100, 100, kTwoBlocks);
  // The anchor is still the upper left corner of the turned box, 8 wide and 16 high, although the
  // first character stands at its lower end.
  EXPECT_EQ(NonZeroBounds(), (Bounds{100, 100, 107, 115}));
  ClearDevice();
  OutTextXY(100, 100, "\xDF\xDD");  // upper half, then left half
  // The first character is at the bottom; its top faces left. The second's left faces down.
  EXPECT_EQ(Picture(100, 100, 107, 115),
            "........\n........\n........\n........\nFFFFFFFF\nFFFFFFFF\nFFFFFFFF\nFFFFFFFF\n"
            "FFFF....\nFFFF....\nFFFF....\nFFFF....\nFFFF....\nFFFF....\nFFFF....\nFFFF....\n");
}

TEST_F(GraphTextTest, Graph_DefaultFontCharactersCrossingAClippingEdgeAreLeftOut) {
  SetViewPort(0, 0, 99, 99, ClipOn);
  // The first cell covers x 90 to 97 and is drawn. The second would cover 98 to 105 and cross the
  // edge at 99, so it is dropped whole, without its two visible columns.
  OutTextXY(90, 0, kTwoBlocks);
  EXPECT_EQ(NonZeroBounds(), (Bounds{90, 0, 97, 7}));
  ClearDevice();
  SetViewPort(0, 0, 99, 99, ClipOff);
  OutTextXY(90, 0, kTwoBlocks);
  EXPECT_EQ(NonZeroBounds(), (Bounds{90, 0, 105, 7}));
  ClearDevice();
  OutTextXY(632, 0, kTwoBlocks);
  EXPECT_EQ(NonZeroBounds(), (Bounds{632, 0, 639, 7})) << "cut at the screen edge";
}

TEST_F(GraphTextTest, Graph_OutTextAdvancesThePointerOnlyForHorizontalLeftText) {
  MoveTo(10, 20);
  OutText("abc");
  // Three characters of 8 pixels move the pointer from 10 to 34. It stays there for centred text,
  // for vertical text and for OutTextXY, which takes its own position.
  EXPECT_EQ(GetX(), 34);
  EXPECT_EQ(GetY(), 20);
  SetTextJustify(CenterText, TopText);
  OutText("abc");
  EXPECT_EQ(GetX(), 34);
  SetTextJustify(LeftText, TopText);
  SetTextStyle(DefaultFont, VertDir, 1);
  OutText("abc");
  EXPECT_EQ(GetX(), 34);
  OutTextXY(0, 0, "abc");
  EXPECT_EQ(GetX(), 34);
}

TEST_F(GraphTextTest, Graph_SmallFontExtentsScaleFromItsNaturalSizeFour) {
  struct Case {
    int size;
    int widthOfFiveA;
    int height;
  };
  // Five characters are measured together because of rounding. At size 3 the width is 22 and at
  // size 1 it is 18, neither a multiple of five, so scaling applies to the whole string and not to
  // whole-pixel advances per character.
  const Case cases[] = {{4, 30, 9},  {1, 18, 5},  {2, 20, 6},   {3, 22, 6},
                        {5, 40, 12}, {8, 75, 22}, {10, 120, 36}};
  for (const Case& c : cases) {
    SetTextStyle(SmallFont, HorizDir, c.size);
    EXPECT_EQ(TextWidth("AAAAA"), c.widthOfFiveA) << c.size;
    EXPECT_EQ(TextHeight("AAAAA"), c.height) << c.size;
  }
  SetTextStyle(SmallFont, HorizDir, 4);
  EXPECT_EQ(TextWidth(""), 0);
  EXPECT_EQ(TextWidth("i"), 2);
  // The arguments are two ratios, 2/1 for the width and 3/1 for the height, applied to the natural
  // size: 6 becomes 12 and 9 becomes 27.
  SetUserCharSize(2, 1, 3, 1);
  EXPECT_EQ(TextWidth("A"), 12);
  EXPECT_EQ(TextHeight("A"), 27);
}

TEST_F(GraphTextTest, Graph_SmallFontSitsInItsBoxWithDescendersBelow) {
  SetTextStyle(SmallFont, HorizDir, 4);
  OutTextXY(10, 10, "H");
  EXPECT_EQ(NonZeroBounds(), (Bounds{10, 12, 14, 18})) << "capitals start two rows down";
  ClearDevice();
  OutTextXY(10, 10, "g");
  // Capitals end on row 18, the last row of the nine-row text height; the descender goes two rows
  // further, so drawing can extend below TextHeight.
  EXPECT_EQ(NonZeroBounds().y2, 20);
  ClearDevice();
  OutTextXY(10, 10, "\x8E");
  EXPECT_EQ(NonZeroBounds().y1, 10) << "umlaut dots on the top row";
  ClearDevice();
  SetTextJustify(RightText, BottomText);
  OutTextXY(50, 50, "H");
  // The advance is 6 pixels but the letter is 5 wide. The box ends on the anchor at x = 50, and
  // its empty spacing column leaves the letter on 45 to 49.
  EXPECT_EQ(NonZeroBounds(), (Bounds{45, 44, 49, 50})) << "baseline on y; advance includes spacing";
  ClearDevice();
  SetTextJustify(LeftText, TopText);
  SetTextStyle(SmallFont, VertDir, 4);
  OutTextXY(10, 10, "H");
  // Turned, the two free rows above a capital become two free columns at the left, and the spacing
  // column becomes the empty row at y = 10.
  EXPECT_EQ(NonZeroBounds(), (Bounds{12, 11, 18, 15}));
}

TEST_F(GraphTextTest, Graph_SmallFontHasReadableGlyphsForAsciiAndUmlauts) {
  SetTextStyle(SmallFont, HorizDir, 4);
  std::string chars;
  // Starts at 33 because a space lights no pixels and would fail the check that something was
  // drawn.
  for (int c = 33; c <= 126; ++c) chars += static_cast<char>(c);
  chars += "\x84\x94\x81\x8E\x99\x9A\xE1";
  std::set<std::string> shapes;
  for (const char c : chars) {
    // Plain char may be signed, so codes above 127 go through uint8_t to avoid negative values.
    const auto code = static_cast<uint8_t>(c);
    ClearDevice();
    OutTextXY(20, 20, std::string(1, c));
    const Bounds b = NonZeroBounds();
    EXPECT_TRUE(SmallFontHasGlyph(code)) << int{code};
    ASSERT_LE(b.x1, b.x2) << "nothing drawn for " << int{code};
    EXPECT_GE(b.x1, 20) << int{code};
    // A glyph must stay inside its own advance, or it would run into the next character.
    EXPECT_LT(b.x2, 20 + TextWidth(std::string(1, c))) << int{code};
    EXPECT_GE(b.y1, 20) << int{code};
    EXPECT_LE(b.y2, 30) << int{code};
    shapes.insert(Picture(20, 20, 26, 30));
  }
  // A set drops duplicates, so equal sizes mean that no two characters gave the same picture.
  EXPECT_EQ(shapes.size(), chars.size()) << "every glyph looks different";
}

TEST(GraphDefaultFontTest, Graph_AllCodePageGlyphsArePresentAndDistinct) {
  std::set<std::string> shapes;
  for (int c = 0; c < 256; ++c) {
    const uint8_t* rows = DefaultFontGlyph(static_cast<uint8_t>(c));
    // Built from a pointer range because the row bytes may be zero, which would end a C string
    // early.
    const std::string shape(rows, rows + 8);
    const bool blank = shape == std::string(8, '\0');
    EXPECT_EQ(blank, c == 0 || c == 32 || c == 255) << c;
    // The three blank codes share one shape and are kept out of the set; otherwise the second of
    // them would be reported as a repeat.
    if (!blank) {
      EXPECT_TRUE(shapes.insert(shape).second) << "glyph " << c << " repeats another";
    }
  }
  // Spot checks against what the screen shows for a few codes the toolkit draws.
  const uint8_t checkMark[8] = {0x0F, 0x0C, 0x0C, 0x0C, 0xEC, 0x6C, 0x3C, 0x1C};
  EXPECT_EQ(std::string(DefaultFontGlyph(251), DefaultFontGlyph(251) + 8),
            std::string(checkMark, checkMark + 8));
  const uint8_t upTriangle[8] = {0x00, 0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x00, 0x00};
  EXPECT_EQ(std::string(DefaultFontGlyph(30), DefaultFontGlyph(30) + 8),
            std::string(upTriangle, upTriangle + 8));
}

}  // namespace
}  // namespace graph::testing
