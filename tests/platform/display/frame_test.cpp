/*
 * Checks how the 16-value framebuffer becomes the picture a user sees: pixel values pass through a
 * lookup table built from the palette registers, get enlarged by a whole factor, and have the
 * mouse cursor laid over the result. Framebuffer, palette and mouse state are global, so the
 * fixture resets them before and after each test. Tests draw into that shared screen first and
 * convert afterwards, reading single pixels of the output.
 */
#include "platform/display/frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bios/bios.h"
#include "platform/graph/framebuffer.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/rt/test_reset.h"

namespace {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ResetAllForTests();
    graph::Screen().Fill(0);
    graph::PaletteRegisters() = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    bios::SetVideoMode(bios::kVgaGraphicsMode, 80, 29);
  }
  void TearDown() override {
    graph::Screen().Fill(0);
    graph::PaletteRegisters() = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    rt::ResetAllForTests();
  }
  // The value v itself, so converted frames show which pixel value landed where.
  static display::PixelLut IdentityLut() {
    display::PixelLut lut{};
    // The top byte 0xFF keeps the entries apart from filler values, and the low byte carries v: 5
    // becomes 0xFF000005, which tests read back with & 0xFF.
    for (int v = 0; v < 16; ++v) lut[v] = 0xFF000000u | static_cast<uint32_t>(v);
    return lut;
  }
};

TEST_F(FrameTest, CursorPixel_FollowsTheAndXorTruthTable) {
  struct Case {
    bool screenBit, cursorBit;
    uint8_t expected;
  };
  // The screen bit is ANDed first and the cursor bit then XORs all four colour bits. With pixel 9,
  // bits 0/1 give 0 ^ 15 = 15, and bits 1/1 give 9 ^ 15 = 6.
  for (Case c :
       {Case{false, false, 0}, Case{false, true, 15}, Case{true, false, 9}, Case{true, true, 6}}) {
    EXPECT_EQ(display::CursorPixel(9, c.screenBit, c.cursorBit), c.expected)
        << c.screenBit << c.cursorBit;
  }
}

TEST_F(FrameTest, ConvertFrame_ScalesEveryPixelToASquareBlock) {
  graph::Screen().Set(0, 0, 5);
  graph::Screen().Set(639, 479, 12);
  for (int scale : {1, 2, 3}) {
    SCOPED_TRACE(scale);
    int width = 640 * scale, height = 480 * scale;
    std::vector<uint32_t> out(static_cast<std::size_t>(width) * height, 0xDEADBEEF);
    display::ConvertFrame(graph::Screen(), IdentityLut(), scale,
                          reinterpret_cast<uint8_t*>(out.data()), width * 4);
    for (int dy = 0; dy < scale; ++dy) {
      for (int dx = 0; dx < scale; ++dx) {
        EXPECT_EQ(out[static_cast<std::size_t>(dy) * width + dx] & 0xFF, 5u);
        // Mirrors the index from the bottom right corner, so the last source pixel must fill a
        // full block there. At scale 2 the first check reads row 959, column 1279.
        EXPECT_EQ(out[static_cast<std::size_t>(height - 1 - dy) * width + width - 1 - dx] & 0xFF,
                  12u);
      }
    }
    // The first output pixel to the right of the block belongs to source pixel (1, 0), which is
    // still 0. A block drawn too wide would show 5 here.
    EXPECT_EQ(out[scale] & 0xFF, 0u);
    for (uint32_t pixel : out) ASSERT_NE(pixel, 0xDEADBEEF);  // every destination pixel written
  }
}

TEST_F(FrameTest, Lut_ShowsTheColourOfEachPaletteRegister) {
  graph::PaletteRegisters()[0] = 1;  // SetBkColor(1): every background pixel turns blue
  display::PixelLut lut = display::MakeLut(
      [](graph::Rgb c) { return static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b); });
  EXPECT_EQ(lut[0], 0x0000AAu);
  EXPECT_EQ(lut[15], 0xFFFFFFu);
}

TEST_F(FrameTest, Cursor_IsDrawnInThePictureOnlyWhileShownAndNeverInTheFramebuffer) {
  graph::Screen().Fill(7);
  mouse::Reset();
  mouse::SetPosition(100, 50);
  std::vector<graph::Rgb> hidden = display::ScreenPicture(true);
  mouse::ShowCursor();
  std::vector<graph::Rgb> shown = display::ScreenPicture(true);
  // Value 7 shows as 0xAA in red, so 0x00 and 0xFF in the checks below can come only from the
  // cursor.
  EXPECT_EQ(graph::Screen().Get(100, 50), 7);  // the framebuffer is untouched
  auto at = [](const std::vector<graph::Rgb>& p, int x, int y) {
    return p[static_cast<std::size_t>(y) * 640 + x];
  };
  EXPECT_EQ(at(hidden, 100, 50).r, 0xAA);
  EXPECT_EQ(at(shown, 100, 50).r, 0x00);  // the arrow's black tip at the hot spot
  EXPECT_EQ(at(shown, 101, 52).r, 0xFF);  // white inside the arrow
  EXPECT_EQ(at(shown, 115, 50).r, 0xAA);  // outside the arrow the screen shows through
  mouse::HideCursor();
  EXPECT_EQ(at(display::ScreenPicture(true), 100, 50).r, 0xAA);
}

TEST_F(FrameTest, Cursor_NearTheEdgesIsClippedToTheScreen) {
  mouse::Reset();
  mouse::ShowCursor();
  uint16_t solid[32];
  for (int i = 0; i < 16; ++i) solid[i] = 0x0000;   // screen mask: replace
  for (int i = 16; i < 32; ++i) solid[i] = 0xFFFF;  // cursor mask: white
  // With the hot spot at (8, 8), a cursor at (0, 0) starts at -8 in both directions, and one at
  // (639, 479) reaches past the right and bottom edges.
  mouse::SetGraphicsCursor(8, 8, solid);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{639, 479}, std::pair{639, 0}}) {
    mouse::SetPosition(x, y);
    std::vector<uint32_t> out(1280 * 960, 0);
    display::ConvertFrame(graph::Screen(), IdentityLut(), 2, reinterpret_cast<uint8_t*>(out.data()),
                          1280 * 4);
    display::DrawCursor(graph::Screen(), IdentityLut(), mouse::Cursor(), 2,
                        reinterpret_cast<uint8_t*>(out.data()), 1280 * 4);
    // The zero screen mask clears the pixel and the cursor mask sets all four bits, giving 15 at
    // the hot spot. For (639, 479) at scale 2 this reads column 1278 of row 958.
    EXPECT_EQ(out[static_cast<std::size_t>(y * 2) * 1280 + x * 2] & 0xFF, 15u);
  }
}

}  // namespace
