#pragma once
// How many pixels two pictures differ in; -1 when their sizes differ.
#include <cstddef>

#include "platform/display/png_image.h"

namespace test_files {

inline int DifferingPixels(const display::RgbImage& a, const display::RgbImage& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return -1;
  int differing = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const graph::Rgb p = a.pixels[i], q = b.pixels[i];
    differing += p.r != q.r || p.g != q.g || p.b != q.b;
  }
  return differing;
}

}  // namespace test_files
