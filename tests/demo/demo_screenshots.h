#pragma once
// veltix-demo run from a headless script, and its screenshots compared with what this process
// draws: a box or window drawn here the same way must show the same pixels in the rectangle it
// covers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/display/png_image.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "views/view.h"

namespace demo_test {

struct Rect {
  int x1, y1, x2, y2;
};

// Runs the program on the headless backend without a mouse over the script, in which "@" stands
// for the work folder (where screenshots go); the exit code.
int RunScript(const std::filesystem::path& work, std::string script);
// The same for a script file whose screenshot names are relative: they go to the work folder.
int RunScriptFile(const std::filesystem::path& work, const std::filesystem::path& file);

// A 640 x 480 screenshot; a failure and a black picture when it cannot be read.
display::RgbImage Load(const std::filesystem::path& png);
::testing::AssertionResult SameIn(const display::RgbImage& a, const display::RgbImage& b, Rect r);

class DemoScreenshotTest : public ui_test::ToolkitScreenTest {
 protected:
  // The screenshot shows the view as this process draws it, in the rectangle the view covers.
  void ExpectShowsView(const std::filesystem::path& screenshot, vx::View& view);
  // The same for a message box of the program's colours.
  void ExpectShows(const std::filesystem::path& screenshot, std::string_view kind,
                   std::string_view text, std::string_view param = "");
};

}  // namespace demo_test
