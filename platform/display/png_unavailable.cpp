// PNG pictures in a build without libpng (by choice, or in a browser's page, which makes its
// screenshots from the canvas): every screenshot and golden picture is refused, with
// the reason, and the program goes on.
#include "platform/display/png_image.h"

namespace display {

namespace {

bool Unavailable(std::string& error) {
  error = "this Veltix was built without libpng, so it cannot write or read PNG pictures";
  return false;
}

}  // namespace

bool WritePng(const std::filesystem::path&, const RgbImage&, std::string& error) {
  return Unavailable(error);
}

bool ReadPng(const std::filesystem::path&, RgbImage&, std::string& error) {
  return Unavailable(error);
}

}  // namespace display
