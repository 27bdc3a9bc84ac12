/*
 * Saves the screen as a new PNG in the user's pictures folder. SaveScreenshot gets the place from
 * PicturesFolder, creates it, has FreeScreenshotName pick a name from the local time, and sets
 * written only after WritePng has succeeded.
 */
#include "platform/display/screenshot_file.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/display/png_image.h"

namespace display {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The value of XDG_PICTURES_DIR="..." in user-dirs.dirs, with $HOME put in; empty when absent.
std::filesystem::path FromUserDirs(const std::filesystem::path& file, const std::string& home) {
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=\"";
  while (std::getline(in, line)) {
    // The key includes the opening quote, and the length check keeps that quote from passing as
    // the closing one too. XDG_PICTURES_DIR="$HOME/Bilder" has 31 characters: 18 of key, 12 of
    // value and the last quote. With HOME=/home/u the result is /home/u/Bilder.
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    return value;
  }
  return {};
}

}  // namespace

std::filesystem::path PicturesFolder() {
  if (std::string dir = Environment("XDG_PICTURES_DIR"); !dir.empty()) return dir;
  const std::string home = Environment("HOME");
  if (home.empty()) return {};
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  // An empty value in the file counts like a missing line and leads on to Pictures.
  if (auto dir = FromUserDirs(std::filesystem::path(config) / "user-dirs.dirs", home); !dir.empty())
    return dir;
  return std::filesystem::path(home) / "Pictures";
}

std::filesystem::path FreeScreenshotName(const std::filesystem::path& folder, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "veltix-%Y%m%d-%H%M%S", &local);
  std::filesystem::path path = folder / (std::string(stamp) + ".png");
  std::error_code ignored;
  // On an error exists() gives false, so a folder that cannot be examined ends the search with the
  // current name instead of throwing.
  for (int n = 2; std::filesystem::exists(path, ignored); ++n) {
    path = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
  }
  return path;
}

bool SaveScreenshot(std::filesystem::path& written, std::string& error) {
  const std::filesystem::path folder = PicturesFolder();
  if (folder.empty()) {
    error = "no pictures folder (neither XDG_PICTURES_DIR nor HOME is set)";
    return false;
  }
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (code) {
    error = "cannot make " + folder.string() + ": " + code.message();
    return false;
  }
  const std::filesystem::path path = FreeScreenshotName(folder, std::time(nullptr));
  if (!WritePng(path, ScreenImage(false), error)) return false;
  written = path;
  return true;
}

}  // namespace display
