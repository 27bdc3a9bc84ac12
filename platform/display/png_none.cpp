// PNG files where the build has no libpng (a browser's page, which makes its screenshots with the
// canvas instead): every attempt fails with a reason, as a file that cannot be written would.
#include "platform/display/png_image.h"

namespace display {
namespace {
constexpr const char* kNoPng = "PNG files are not written or read in this build";
}

bool WritePng(const std::filesystem::path&, const RgbImage&, std::string& error) {
  error = kNoPng;
  return false;
}

bool ReadPng(const std::filesystem::path&, RgbImage&, std::string& error) {
  error = kNoPng;
  return false;
}

}  // namespace display
