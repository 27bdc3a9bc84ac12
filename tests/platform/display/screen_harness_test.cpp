// The harness that screen tests of every later module rely on: reading text and colours back,
// and comparing with golden images.
#include "tests/ui/screen_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/bios/keyboard.h"
#include "platform/display/png_image.h"
#include "platform/graph/framebuffer.h"
#include "platform/graph/graph.h"
#include "tests/platform/display/temp_path.h"

namespace {

// Sets the drawing colour and leaves it set. The text is in code page 437, so \x84 is ä.
void DrawText(int x, int y, int colour, const std::string& text) {
  graph::SetColor(colour);
  graph::OutTextXY(x, y, text);
}

TEST(ScreenHarness, TextAtReadsFontTextInAGivenOrDetectedColour) {
  ui_test::ScreenHarness screen;
  graph::SetFillStyle(graph::SolidFill, 3);
  graph::Bar(0, 0, 639, 479);
  DrawText(40, 100, 1, "M\x84rz 1995: OK?");
  // The text is 14 cells long. The first read is told the ink colour, the second has to find it
  // from the pixels, and both must agree.
  EXPECT_EQ(screen.TextAt(40, 100, 14, 1), "M\x84rz 1995: OK?");
  EXPECT_EQ(screen.TextAt(40, 100, 14), "M\x84rz 1995: OK?");
  // Cells without a pixel in the given colour match the blank glyph, so they read as spaces and
  // not as unknown characters.
  EXPECT_EQ(screen.TextAt(40, 100, 4, 15), "    ");  // nothing in white there
  EXPECT_EQ(screen.TextAt(44, 100, 1, 1), "?");      // half a cell off: no glyph
  // Cells are 8 pixels wide: the first would span columns 636 to 643, but the screen ends at 639.
  EXPECT_EQ(screen.TextAt(636, 100, 2), "??");       // cells running off the screen
  // The full block fills its cell completely, so with a given colour it is recognised, while
  // without one the cell looks the same as an empty one.
  DrawText(200, 300, 15, "\xDB\xDB");
  EXPECT_EQ(screen.TextAt(200, 300, 2, 15), "\xDB\xDB");
  EXPECT_EQ(screen.TextAt(200, 300, 2), "  ");  // one colour only: no way to tell ink from paper
}

TEST(ScreenHarness, FindTextGivesTheFirstPlaceWhereTheTextIsShown) {
  ui_test::ScreenHarness screen;
  DrawText(123, 45, 14, "Files");
  // A second copy further down, so the search has to prefer the upper one.
  DrawText(300, 200, 14, "Files");
  auto found = screen.FindText("Files", 14);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->x, 123);
  EXPECT_EQ(found->y, 45);
  EXPECT_FALSE(screen.FindText("Files", 13).has_value());
  // Differs only in the last letter, so a match on the beginning of the text is not enough.
  EXPECT_FALSE(screen.FindText("Filez", 14).has_value());
}

TEST(ScreenHarness, RegionIsNamesTheFirstPixelThatDiffers) {
  ui_test::ScreenHarness screen;
  graph::SetFillStyle(graph::SolidFill, 9);
  graph::Bar(10, 10, 20, 20);
  EXPECT_TRUE(screen.RegionIs(10, 10, 20, 20, 9));
  // Spoils a single pixel inside the bar, so both the count and the position in the message are
  // known.
  graph::Screen().Set(15, 12, 4);
  ::testing::AssertionResult result = screen.RegionIs(10, 10, 20, 20, 9);
  EXPECT_FALSE(result);
  EXPECT_STREQ(
      result.message(),
      "1 pixel(s) of (10, 10)-(20, 20) are not colour 9; the first is (15, 12) in colour 4");
  EXPECT_FALSE(screen.RegionIs(10, 10, 640, 20, 9));  // not on the screen: a failure, not a crash
}

// Gives each golden test a folder of its own that does not exist at the start, so no golden or
// diff picture from an earlier run can influence the result.
class GoldenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_files::TempPath("golden_test");
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override {
    // Also cleared here, because a failed ASSERT leaves the test before its own unsetenv. Update
    // mode would then stay on, and later comparisons would overwrite their goldens.
    unsetenv("VELTIX_UPDATE_GOLDEN");
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(GoldenTest, UpdateWritesTheGoldenAndAMismatchWritesTheSideBySidePicture) {
  ui_test::ScreenHarness screen;
  graph::SetFillStyle(graph::SolidFill, 2);
  graph::Bar(100, 100, 200, 150);
  std::filesystem::path golden = dir_ / "golden" / "bar.png";
  setenv("VELTIX_UPDATE_GOLDEN", "1", 1);
  ASSERT_TRUE(screen.MatchesGolden(golden, dir_ / "out"));
  unsetenv("VELTIX_UPDATE_GOLDEN");
  // The same screen is now compared with the file just written, this time without update mode.
  EXPECT_TRUE(screen.MatchesGolden(golden, dir_ / "out"));

  graph::Screen().Set(150, 120, 4);
  graph::Screen().Set(151, 120, 4);
  ::testing::AssertionResult result = screen.MatchesGolden(golden, dir_ / "out");
  ASSERT_FALSE(result);
  std::filesystem::path diff = dir_ / "out" / "bar-actual-expected-diff.png";
  EXPECT_NE(std::string(result.message()).find("2 pixel(s) differ"), std::string::npos)
      << result.message();
  EXPECT_NE(std::string(result.message()).find(diff.string()), std::string::npos)
      << result.message();
  display::RgbImage picture;
  std::string error;
  ASSERT_TRUE(display::ReadPng(diff, picture, error)) << error;
  // Three pictures of 640 columns with two gaps of 8 between them: 1936 columns.
  EXPECT_EQ(picture.width, 3 * 640 + 16);
  // The diff is the third picture and starts at column 2 * 648 = 1296, so the changed pixel (150,
  // 120) is at column 1446 of row 120. Differing pixels are marked in red.
  const graph::Rgb marked = picture.pixels[120 * picture.width + 2 * (640 + 8) + 150];
  EXPECT_EQ(marked.r, 255);
  EXPECT_EQ(marked.g, 0);
}

TEST_F(GoldenTest, MissingGoldenSaysHowToCreateIt) {
  ui_test::ScreenHarness screen;
  ::testing::AssertionResult result = VX_SCREEN_MATCHES_GOLDEN(screen, "no_such_screen");
  ASSERT_FALSE(result);
  // Only a bare name is given to the macro; the path in the message shows the golden folder and
  // the .png ending that were added to it.
  EXPECT_NE(std::string(result.message()).find("tests/platform/display/golden/no_such_screen.png"),
            std::string::npos)
      << result.message();
  EXPECT_NE(std::string(result.message()).find("VELTIX_UPDATE_GOLDEN=1"), std::string::npos);
}

TEST(ScreenHarness, KeysAndTimeFlowThroughTheHarness) {
  ui_test::ScreenHarness screen;
  screen.Key("Alt+X");
  screen.Wait(250);
  screen.Type("ok");
  // Queued input does nothing until the program polls, so the whole script is still pending here.
  EXPECT_FALSE(screen.InputUsedUp());
  std::vector<uint16_t> words;
  for (int i = 0; i < 3; ++i) words.push_back(bios::ReadKeyWord());
  // Alt+X has no character, so its low byte is 0. The letters carry theirs: 0x6F for 'o' and 0x6B
  // for 'k'.
  EXPECT_EQ(words, (std::vector<uint16_t>{0x2D00, 0x186F, 0x256B}));
  EXPECT_GE(screen.ElapsedMs(), 250);
  // Moves the clock without any input left in the script: at least 250 ms from the wait plus 1000
  // makes 1250.
  screen.AdvanceTime(1000);
  EXPECT_GE(screen.ElapsedMs(), 1250);
}

}  // namespace
