// Where the screenshot key puts its PNG: the pictures folder the desktop names, a name that never
// overwrites an earlier shot, and the framebuffer itself in the file.
#include "platform/display/screenshot_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/display/png_image.h"
#include "platform/graph/framebuffer.h"
#include "tests/platform/display/differing_pixels.h"
#include "tests/platform/display/temp_path.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears environment variables for one test and puts them back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string before the change below, because setenv and unsetenv may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; string literals do.
  const char* name_;
  // Empty when the variable was unset before, so the destructor unsets it again instead of leaving
  // it set to an empty string.
  std::optional<std::string> old_;
};

class ScreenshotFileTest : public ::testing::Test {
 protected:
  ScreenshotFileTest() : home_(test_files::TempPath("home")) {
    fs::create_directories(home_ / "config");
  }
  ~ScreenshotFileTest() override { fs::remove_all(home_); }
  void WriteUserDirs(const std::string& text) {
    std::ofstream(home_ / "config" / "user-dirs.dirs") << text;
  }

  // Must stay declared before the two variables below, whose initialisers read it. The environment
  // comes back after the destructor's body has removed the folder, since members are destroyed
  // later.
  fs::path home_;
  ScopedEnv homeVar_{"HOME", home_.string()};
  ScopedEnv configVar_{"XDG_CONFIG_HOME", (home_ / "config").string()};
};

TEST_F(ScreenshotFileTest, PicturesFolderFollowsTheDesktopsSettings) {
  {
    // The variable and the file disagree here, which shows that the variable wins. The inner scope
    // ends its override before the file is tested alone.
    ScopedEnv pictures("XDG_PICTURES_DIR", "/srv/shots");
    WriteUserDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(display::PicturesFolder(), fs::path("/srv/shots"));
  }
  // Cleared explicitly, or a value from the developer's own session would hide the file.
  ScopedEnv pictures("XDG_PICTURES_DIR", std::nullopt);
  WriteUserDirs(
      "# written by "
      "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/"
      "Bilder\"\n");
  EXPECT_EQ(display::PicturesFolder(), home_ / "Bilder");
  WriteUserDirs("XDG_PICTURES_DIR=\"/mnt/pics\"\n");
  EXPECT_EQ(display::PicturesFolder(), fs::path("/mnt/pics"));
  // With neither variable nor file left, the folder falls back to Pictures under HOME.
  fs::remove(home_ / "config" / "user-dirs.dirs");
  EXPECT_EQ(display::PicturesFolder(), home_ / "Pictures");
}

TEST_F(ScreenshotFileTest, ShotsNeverOverwriteEachOtherAndHoldTheFramebuffer) {
  // Neither "new" nor "shots" exists yet, so saving has to create both levels.
  ScopedEnv pictures("XDG_PICTURES_DIR", (home_ / "new" / "shots").string());
  graph::Screen().Fill(1);
  graph::Screen().Set(5, 7, 14);
  fs::path first, second;
  std::string error;
  ASSERT_TRUE(display::SaveScreenshot(first, error)) << error;
  ASSERT_TRUE(display::SaveScreenshot(second, error)) << error;
  EXPECT_NE(first, second);
  EXPECT_EQ(first.parent_path(), home_ / "new" / "shots");
  EXPECT_EQ(first.extension(), ".png");
  display::RgbImage shot;
  ASSERT_TRUE(display::ReadPng(second, shot, error)) << error;
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  EXPECT_EQ(test_files::DifferingPixels(shot, display::ScreenImage(false)), 0);
  // Row 7, column 5 is index 7 * 640 + 5 = 4485. This fixed value also catches an error that the
  // file and ScreenImage would share.
  EXPECT_EQ(shot.pixels[7 * 640 + 5].r, 0xFF);  // the yellow dot
}

TEST_F(ScreenshotFileTest, AFolderThatCannotBeMadeIsReported) {
  // A plain file stands where a parent folder is needed, so creation fails even for root, whom
  // permissions would not stop.
  std::ofstream(home_ / "file") << "x";
  ScopedEnv pictures("XDG_PICTURES_DIR", (home_ / "file" / "shots").string());
  fs::path written;
  std::string error;
  EXPECT_FALSE(display::SaveScreenshot(written, error));
  EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
}

}  // namespace
