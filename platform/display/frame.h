#pragma once
// Turning the framebuffer into the picture a user sees: each pixel value v shows the standard
// colour of palette register v, and the mouse cursor is laid over it while the driver shows it
// (pixel AND screen mask, then XOR cursor mask, on the pixel values as the VGA planes did). The
// cursor exists only in the picture, never in the framebuffer.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/graph/framebuffer.h"
#include "platform/mouse/mouse_driver.h"

namespace display {

// The 16 pixel values in a 32-bit destination format.
using PixelLut = std::array<uint32_t, 16>;

// A LUT for the current palette registers; pack maps an RGB colour to the destination format.
template <typename Pack>
PixelLut MakeLut(Pack pack) {
  PixelLut lut{};
  const auto& registers = graph::PaletteRegisters();
  const auto& palette = graph::StandardPalette();
  for (int v = 0; v < 16; ++v) lut[v] = pack(palette[registers[v] & 15]);
  return lut;
}

// Writes the framebuffer, scaled by an integer factor with nearest neighbour, into a 32-bit
// destination of (640 * scale) x (480 * scale) pixels; pitch is in bytes.
void ConvertFrame(const graph::Framebuffer& screen, const PixelLut& lut, int scale, uint8_t* dst,
                  int pitch);
// Draws the cursor over a converted frame, clipped to the screen.
void DrawCursor(const graph::Framebuffer& screen, const PixelLut& lut,
                const mouse::CursorView& cursor, int scale, uint8_t* dst, int pitch);

// The pixel value a cursor pixel shows over the screen's value: (value AND screen mask) XOR
// cursor mask, with each mask bit applied to all four planes.
uint8_t CursorPixel(uint8_t value, bool screenBit, bool cursorBit);

// The picture at scale 1 as RGB, with the cursor when asked and shown.
std::vector<graph::Rgb> ScreenPicture(bool withCursor);

}  // namespace display
