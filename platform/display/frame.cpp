/*
 * Turns the framebuffer's pixel values into colours, either in a scaled 32-bit buffer or as an RGB
 * picture at scale 1. For the buffer, ConvertFrame has to run before DrawCursor, which overwrites
 * the cursor's pixels in the result; ScreenPicture does both steps itself. Both ways of drawing
 * the cursor use ForEachCursorPixel, which reads the framebuffer and not the output, so the masks
 * work on pixel values and not on finished colours.
 */
#include "platform/display/frame.h"

#include <cstring>

#include "platform/display/png_image.h"

namespace display {
namespace {

// Fills one block of scale x scale pixels: at scale 3, screen pixel (10, 2) covers columns 30 to
// 32 of rows 6 to 8. The pitch counts bytes, so the row is found before the cast to 32-bit pixels.
void WritePixel(uint8_t* dst, int pitch, int scale, int x, int y, uint32_t colour) {
  for (int dy = 0; dy < scale; ++dy) {
    auto* row =
        reinterpret_cast<uint32_t*>(dst + static_cast<std::ptrdiff_t>(y * scale + dy) * pitch);
    for (int dx = 0; dx < scale; ++dx) row[x * scale + dx] = colour;
  }
}

// Calls draw(x, y, value) for every cursor pixel inside the screen.
template <typename Draw>
void ForEachCursorPixel(const graph::Framebuffer& screen, const mouse::CursorView& cursor,
                        Draw draw) {
  if (!cursor.visible || cursor.shape == nullptr) return;
  const mouse::CursorShape& shape = *cursor.shape;
  // The hot spot, not the corner, lies on the cursor position. With x 2 and hotX 5 the left edge
  // is -3, and columns 0 to 2 are skipped below.
  int left = cursor.x - shape.hotX;
  int top = cursor.y - shape.hotY;
  for (int row = 0; row < 16; ++row) {
    int y = top + row;
    if (y < 0 || y >= graph::kScreenHeight) continue;
    for (int col = 0; col < 16; ++col) {
      int x = left + col;
      if (x < 0 || x >= graph::kScreenWidth) continue;
      // The highest bit is the leftmost pixel: column 0 tests 0x8000, column 15 tests 0x0001.
      uint16_t bit = static_cast<uint16_t>(0x8000u >> col);
      bool screenBit = (shape.screenMask[row] & bit) != 0;
      bool cursorBit = (shape.cursorMask[row] & bit) != 0;
      draw(x, y, CursorPixel(screen.Get(x, y), screenBit, cursorBit));
    }
  }
}

}  // namespace

// For value 5, the bits (screen, cursor) give 5 for (1, 0), 0 for (0, 0), 15 for (0, 1) and the
// inverse, 10, for (1, 1). The result stays within 0 to 15, so callers index their tables with it
// directly.
uint8_t CursorPixel(uint8_t value, bool screenBit, bool cursorBit) {
  uint8_t kept = screenBit ? value : 0;
  return static_cast<uint8_t>((kept ^ (cursorBit ? 0x0F : 0x00)) & 0x0F);
}

void ConvertFrame(const graph::Framebuffer& screen, const PixelLut& lut, int scale, uint8_t* dst,
                  int pitch) {
  const int rowBytes = graph::kScreenWidth * scale * 4;
  for (int y = 0; y < graph::kScreenHeight; ++y) {
    const uint8_t* src = screen.Row(y);
    uint8_t* first = dst + static_cast<std::ptrdiff_t>(y * scale) * pitch;
    auto* out = reinterpret_cast<uint32_t*>(first);
    // Gives the same pixels as the general branch, without an inner loop for each one.
    if (scale == 2) {
      for (int x = 0; x < graph::kScreenWidth; ++x) {
        uint32_t c = lut[src[x] & 15];
        out[2 * x] = c;
        out[2 * x + 1] = c;
      }
    } else {
      for (int x = 0; x < graph::kScreenWidth; ++x) {
        uint32_t c = lut[src[x] & 15];
        for (int dx = 0; dx < scale; ++dx) out[x * scale + dx] = c;
      }
    }
    // Only the first output row of a screen row is converted; the others are copies of it. The
    // copy takes rowBytes, not pitch, so padding at the end of a row is left alone.
    for (int dy = 1; dy < scale; ++dy)
      std::memcpy(first + static_cast<std::ptrdiff_t>(dy) * pitch, first, rowBytes);
  }
}

void DrawCursor(const graph::Framebuffer& screen, const PixelLut& lut,
                const mouse::CursorView& cursor, int scale, uint8_t* dst, int pitch) {
  ForEachCursorPixel(screen, cursor, [&](int x, int y, uint8_t value) {
    WritePixel(dst, pitch, scale, x, y, lut[value]);
  });
}

std::vector<graph::Rgb> ScreenPicture(bool withCursor) {
  const graph::Framebuffer& screen = graph::Screen();
  const auto& registers = graph::PaletteRegisters();
  const auto& palette = graph::StandardPalette();
  std::vector<graph::Rgb> picture(static_cast<std::size_t>(graph::kScreenWidth) *
                                  graph::kScreenHeight);
  for (int y = 0; y < graph::kScreenHeight; ++y) {
    for (int x = 0; x < graph::kScreenWidth; ++x) {
      // Two lookups: the pixel value picks a palette register, and the register picks the standard
      // colour.
      picture[static_cast<std::size_t>(y) * graph::kScreenWidth + x] =
          palette[registers[screen.Get(x, y) & 15] & 15];
    }
  }
  if (withCursor) {
    ForEachCursorPixel(screen, mouse::Cursor(), [&](int x, int y, uint8_t value) {
      picture[static_cast<std::size_t>(y) * graph::kScreenWidth + x] =
          palette[registers[value] & 15];
    });
  }
  return picture;
}

RgbImage ScreenImage(bool withCursor) {
  return RgbImage{graph::kScreenWidth, graph::kScreenHeight, ScreenPicture(withCursor)};
}

}  // namespace display
