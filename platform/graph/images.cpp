// ImageSize, GetImage and PutImage.
//
// Block layout (little-endian 16-bit words), always exactly ImageSize bytes:
//   offset 0  width - 1
//   offset 2  height - 1
//   offset 4  check word derived from the two above, so a block GetImage did not make is
//             refused instead of being read past its end
//   offset 6  rows top to bottom, each 4 * ceil(width / 8) bytes: two pixels per byte, the
//             left one in the high nibble, padded at the right end
// That is as many bytes as a 16-colour planar image (four bit planes of ceil(width / 8) bytes
// per row) with its header and two spare bytes, so ImageSize keeps its meaning for the memory
// and swap-file arithmetic of the callers.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/graph/canvas.h"
#include "platform/graph/framebuffer.h"
#include "platform/graph/graph.h"
#include "platform/graph/graph_state.h"

namespace graph {
namespace {

constexpr int64_t kHeaderBytes = 6;
constexpr int64_t kLargestImage = 65535;

int64_t RowBytes(int64_t width) { return 4 * ((width + 7) / 8); }

int64_t BlockBytes(int64_t width, int64_t height) {
  return kHeaderBytes + RowBytes(width) * height;
}

uint16_t CheckWord(uint16_t widthMinus1, uint16_t heightMinus1) {
  const uint32_t mixed = (widthMinus1 * 0x9E37u) ^ (heightMinus1 * 0x79B9u) ^ 0x5658u;
  return static_cast<uint16_t>(mixed ^ (mixed >> 16));
}

void StoreWord(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t LoadWord(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

uint8_t Combine(uint8_t screen, uint8_t image, int op) {
  switch (op) {
    case XORPut: return screen ^ image;
    case OrPut: return screen | image;
    case AndPut: return screen & image;
    case NotPut: return image ^ 0x0F;
    default: return image;
  }
}

uint8_t Nibble(const uint8_t* packed, int64_t c) {
  return static_cast<uint8_t>((c & 1) ? packed[c / 2] & 0x0F : packed[c / 2] >> 4);
}

// Pixels of columns first..last (pixels[0] is column first) into a zeroed packed row; whole
// bytes at a time where two pixels share one.
void PackRow(const uint8_t* pixels, uint8_t* packed, int64_t first, int64_t last) {
  int64_t c = first;
  if (c & 1) {
    packed[c / 2] |= *pixels++ & 0x0F;
    ++c;
  }
  for (; c + 1 <= last; c += 2, pixels += 2) {
    packed[c / 2] = static_cast<uint8_t>(((pixels[0] & 0x0F) << 4) | (pixels[1] & 0x0F));
  }
  if (c == last) packed[c / 2] |= static_cast<uint8_t>((*pixels & 0x0F) << 4);
}

void UnpackRow(const uint8_t* packed, uint8_t* pixels, int64_t first, int64_t last) {
  int64_t c = first;
  if (c & 1) *pixels++ = Nibble(packed, c++);
  for (; c + 1 <= last; c += 2, pixels += 2) {
    pixels[0] = packed[c / 2] >> 4;
    pixels[1] = packed[c / 2] & 0x0F;
  }
  if (c == last) *pixels = Nibble(packed, c);
}

}  // namespace

unsigned ImageSize(int x1, int y1, int x2, int y2) {
  if (x2 < x1 || y2 < y1) {
    Fail(grError);
    return 0;
  }
  const int64_t bytes = BlockBytes(int64_t{x2} - x1 + 1, int64_t{y2} - y1 + 1);
  if (bytes > kLargestImage) {
    Fail(grError);
    return 0;
  }
  return static_cast<unsigned>(bytes);
}

void GetImage(int x1, int y1, int x2, int y2, void* bitmap) {
  if (!RequireGraphics()) return;
  if (bitmap == nullptr) return Fail(grError);
  if (ImageSize(x1, y1, x2, y2) == 0) return;
  const int64_t width = int64_t{x2} - x1 + 1;
  const int64_t height = int64_t{y2} - y1 + 1;
  auto* block = static_cast<uint8_t*>(bitmap);
  const auto widthMinus1 = static_cast<uint16_t>(width - 1);
  const auto heightMinus1 = static_cast<uint16_t>(height - 1);
  StoreWord(block, widthMinus1);
  StoreWord(block + 2, heightMinus1);
  StoreWord(block + 4, CheckWord(widthMinus1, heightMinus1));
  const int64_t left = ToScreenX(x1);
  const int64_t top = ToScreenY(y1);
  const int64_t rowBytes = RowBytes(width);
  // Only the pixels on the screen are read; the rest stay 0.
  const int64_t firstCol = std::max<int64_t>(0, -left);
  const int64_t lastCol = std::min<int64_t>(width - 1, kScreenWidth - 1 - left);
  for (int64_t r = 0; r < height; ++r) {
    uint8_t* out = block + kHeaderBytes + r * rowBytes;
    std::memset(out, 0, static_cast<size_t>(rowBytes));
    const int64_t y = top + r;
    if (y < 0 || y >= kScreenHeight || firstCol > lastCol) continue;
    PackRow(Screen().Row(static_cast<int>(y)) + left + firstCol, out, firstCol, lastCol);
  }
}

void PutImage(int x, int y, const void* bitmap, int op) {
  if (!RequireGraphics()) return;
  if (bitmap == nullptr || op < NormalPut || op > NotPut) return Fail(grError);
  const auto* block = static_cast<const uint8_t*>(bitmap);
  const uint16_t widthMinus1 = LoadWord(block);
  const uint16_t heightMinus1 = LoadWord(block + 2);
  const int64_t width = int64_t{widthMinus1} + 1;
  const int64_t height = int64_t{heightMinus1} + 1;
  if (LoadWord(block + 4) != CheckWord(widthMinus1, heightMinus1) ||
      BlockBytes(width, height) > kLargestImage) {
    return Fail(grError);
  }
  Canvas canvas(ClipRect{});
  const int64_t left = ToScreenX(x);
  const int64_t top = ToScreenY(y);
  const int64_t firstCol = std::max<int64_t>(0, -left);
  const int64_t lastCol = std::min<int64_t>(width - 1, kScreenWidth - 1 - left);
  const int64_t firstRow = std::max<int64_t>(0, -top);
  const int64_t lastRow = std::min<int64_t>(height - 1, kScreenHeight - 1 - top);
  if (firstCol > lastCol || firstRow > lastRow) return;
  const int64_t rowBytes = RowBytes(width);
  for (int64_t r = firstRow; r <= lastRow; ++r) {
    const uint8_t* in = block + kHeaderBytes + r * rowBytes;
    uint8_t* row = Screen().Row(static_cast<int>(top + r)) + left + firstCol;
    if (op == NormalPut) {
      UnpackRow(in, row, firstCol, lastCol);
      continue;
    }
    for (int64_t c = firstCol; c <= lastCol; ++c, ++row) *row = Combine(*row, Nibble(in, c), op);
  }
  canvas.MarkWritten();
}

}  // namespace graph
