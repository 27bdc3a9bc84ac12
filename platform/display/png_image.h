#pragma once
// PNG files of screen pictures (libpng): screenshots of the headless backend and the golden images
// of screen tests.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graph/framebuffer.h"

namespace display {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<graph::Rgb> pixels;  // rows top to bottom
};

// false with a reason when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const RgbImage& image, std::string& error);
// Reads any PNG libpng understands as 8-bit RGB; false with a reason when the file is missing or
// not a valid PNG.
bool ReadPng(const std::filesystem::path& path, RgbImage& image, std::string& error);

// The screen as the user sees it, at 640 x 480.
RgbImage ScreenImage(bool withCursor);

}  // namespace display
