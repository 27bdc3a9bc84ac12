// same_picture A.png B.png: exit 0 when the two pictures have the same size and pixels, 1 with
// the first difference on stderr, 2 when one cannot be read.
#include <cstdio>
#include <string>

#include <veltix/platform/display/png_image.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: same_picture A.png B.png\n");
    return 2;
  }
  display::RgbImage a, b;
  std::string error;
  if (!display::ReadPng(argv[1], a, error) || !display::ReadPng(argv[2], b, error)) {
    std::fprintf(stderr, "same_picture: %s\n", error.c_str());
    return 2;
  }
  if (a.width != b.width || a.height != b.height) {
    std::fprintf(stderr, "same_picture: %dx%d against %dx%d\n", a.width, a.height, b.width,
                 b.height);
    return 1;
  }
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const graph::Rgb& p = a.pixels[i];
    const graph::Rgb& q = b.pixels[i];
    if (p.r != q.r || p.g != q.g || p.b != q.b) {
      std::fprintf(stderr, "same_picture: first difference at (%zu, %zu)\n", i % a.width,
                   i / a.width);
      return 1;
    }
  }
  return 0;
}
