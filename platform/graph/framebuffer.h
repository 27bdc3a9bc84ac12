#pragma once
// The one 640 x 480 screen, one byte per pixel holding a palette index 0..15. The graphics
// library draws into it; a display backend presents it. The generation count tells a backend
// whether anything changed since it last presented, so an idle program presents nothing.
#include <array>
#include <cstdint>

namespace graph {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

struct Rgb {
  uint8_t r, g, b;
};

// The standard EGA/VGA colours 0..15.
const std::array<Rgb, 16>& StandardPalette();

class Framebuffer {
 public:
  uint8_t Get(int x, int y) const { return pixels_[y * kScreenWidth + x]; }
  void Set(int x, int y, uint8_t colour) {
    pixels_[y * kScreenWidth + x] = colour;
    ++generation_;
  }
  uint8_t* Row(int y) { return &pixels_[y * kScreenWidth]; }
  const uint8_t* Row(int y) const { return &pixels_[y * kScreenWidth]; }
  const uint8_t* Data() const { return pixels_.data(); }
  // Writers that change pixels through Row() call this once per operation.
  void MarkChanged() { ++generation_; }
  uint64_t Generation() const { return generation_; }
  void Fill(uint8_t colour) {
    pixels_.fill(colour);
    ++generation_;
  }

 private:
  std::array<uint8_t, kScreenWidth * kScreenHeight> pixels_{};
  uint64_t generation_ = 1;
};

// Which standard colour each pixel value shows. SetBkColor reprograms entry 0, so every
// background pixel changes colour at once without a pixel being rewritten.
std::array<uint8_t, 16>& PaletteRegisters();

// The screen every graphics operation draws on.
Framebuffer& Screen();

}  // namespace graph
