/*
 * Writes small pictures as PNG files, reads them back and checks that damaged or impossible input
 * yields false and a message. The damaged files are made from a good one that WritePng has just
 * produced, so only the damage can be the cause of a refusal.
 */
#include "platform/display/png_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/display/temp_path.h"

namespace {

std::filesystem::path Temp(const char* name) { return test_files::TempPath(name); }

TEST(PngImage, WrittenPicturesReadBackUnchanged) {
  // Width and height differ, and pure red, green and blue are included, so swapped sides or
  // swapped colour channels cannot go unnoticed.
  display::RgbImage image{3, 2, {{1, 2, 3}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}, {200, 100, 50}}};
  std::string error;
  ASSERT_TRUE(display::WritePng(Temp("vx_png_roundtrip.png"), image, error)) << error;
  display::RgbImage back;
  ASSERT_TRUE(display::ReadPng(Temp("vx_png_roundtrip.png"), back, error)) << error;
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    EXPECT_EQ(back.pixels[i].r, image.pixels[i].r);
    EXPECT_EQ(back.pixels[i].g, image.pixels[i].g);
    EXPECT_EQ(back.pixels[i].b, image.pixels[i].b);
  }
  std::filesystem::remove(Temp("vx_png_roundtrip.png"));
}

TEST(PngImage, BadFilesAreReportedNotCrashedOn) {
  display::RgbImage image{2, 2, std::vector<graph::Rgb>(4, graph::Rgb{7, 7, 7})};
  std::string error;
  ASSERT_TRUE(display::WritePng(Temp("vx_png_whole.png"), image, error));
  std::string bytes;
  {
    std::ifstream in(Temp("vx_png_whole.png"), std::ios::binary);
    // Keeps the raw bytes of the good file, from which the cut versions below are taken.
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    const char* name;
    std::string contents;
  };
  // Eight bytes are exactly the PNG signature, so that file looks like a PNG but holds no chunk at
  // all. The half file breaks off later.
  for (const Case& c : {Case{"vx_png_text.png", "this is not a picture"}, Case{"vx_png_empty.png", ""},
                        Case{"vx_png_cut.png", bytes.substr(0, bytes.size() / 2)},
                        Case{"vx_png_header_only.png", bytes.substr(0, 8)}}) {
    SCOPED_TRACE(c.name);
    { std::ofstream(Temp(c.name), std::ios::binary) << c.contents; }
    display::RgbImage back;
    // Without this, a message left from the case before would satisfy the check for a non-empty
    // error.
    error.clear();
    EXPECT_FALSE(display::ReadPng(Temp(c.name), back, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove(Temp(c.name));
  }
  EXPECT_FALSE(display::ReadPng(Temp("vx_png_missing.png"), image, error));
  EXPECT_FALSE(display::WritePng("/no/such/dir/x.png", image, error));
  // The picture claims 4 x 4 but has no pixels. It must be refused, as writing it would read 16
  // pixels from an empty vector.
  EXPECT_FALSE(display::WritePng(Temp("vx_png_bad.png"), display::RgbImage{4, 4, {}}, error));
  std::filesystem::remove(Temp("vx_png_whole.png"));
}

}  // namespace
