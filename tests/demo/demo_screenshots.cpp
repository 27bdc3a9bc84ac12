/*
 * Turns a script into a run of the demo in its own process, then checks the screenshots it left
 * against a view drawn in the test process. The script is written to the work folder with its
 * paths filled in, and the clock, the mouse and the backend are fixed so that runs can be
 * compared. For a check the view is drawn, the screen is captured and the two pictures are
 * compared within the view's rectangle.
 */
#include "tests/demo/demo_screenshots.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "controls/message_box.h"
#include "tests/demo/demo_process.h"

namespace demo_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int RunScript(const fs::path& work, std::string script) {
  for (std::size_t at = script.find('@'); at != std::string::npos; at = script.find('@', at)) {
    script.replace(at, 1, work.string() + "/");
  }
  const fs::path file = work / "script.txt";
  // The temporary stream is closed at the end of the statement, so the script is complete on disk
  // before the program starts.
  std::ofstream(file) << script;
  const pid_t pid = SpawnDemo(work, {"VELTIX_BACKEND=headless", "VELTIX_SCRIPT=" + file.string(),
                                     "VELTIX_CLOCK=1995-06-15 10:00", "VELTIX_MOUSE=0"});
  // -3 keeps a failed start apart from the -1 and -2 of WaitForExit.
  if (pid < 0) return -3;
  return WaitForExit(pid, 50s);
}

int RunScriptFile(const fs::path& work, const fs::path& file) {
  std::ifstream in(file);
  std::string script, line;
  while (std::getline(in, line)) {
    // "screenshot " is 11 characters long, so the mark lands directly before the file name and
    // RunScript turns it into the work folder.
    if (line.rfind("screenshot ", 0) == 0) line.insert(11, "@");
    script += line + "\n";
  }
  return RunScript(work, script);
}

::testing::AssertionResult SameIn(const display::RgbImage& a, const display::RgbImage& b, Rect r) {
  int differing = 0;
  // Both edges of the rectangle are included: from 10 to 12 is three rows.
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) {
      const graph::Rgb& pa = a.pixels[static_cast<std::size_t>(y) * a.width + x];
      const graph::Rgb& pb = b.pixels[static_cast<std::size_t>(y) * b.width + x];
      differing += (pa.r != pb.r || pa.g != pb.g || pa.b != pb.b) ? 1 : 0;
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixel(s) differ in (" << r.x1 << ", "
                                       << r.y1 << ")-(" << r.x2 << ", " << r.y2 << ")";
}

display::RgbImage Load(const fs::path& png) {
  display::RgbImage image;
  std::string error;
  EXPECT_TRUE(display::ReadPng(png, image, error)) << png << ": " << error;
  if (image.width != 640 || image.height != 480) {
    ADD_FAILURE() << png << " is not a 640 x 480 screenshot";
    image.width = 640;
    image.height = 480;
    // A full-size black picture keeps the pixel lookups of SameIn within bounds after a failed
    // load.
    image.pixels.assign(640 * 480, graph::Rgb{0, 0, 0});
  }
  return image;
}

void DemoScreenshotTest::ExpectShowsView(const fs::path& screenshot, vx::View& view) {
  SCOPED_TRACE(screenshot.filename().string());
  view.Draw();
  const Rect covered{view.X, view.Y, view.X + view.Width, view.Y + view.Height};
  // Captured before Erase takes the view off the screen again.
  const display::RgbImage expected = display::ScreenImage(false);
  view.Erase();
  EXPECT_TRUE(SameIn(Load(screenshot), expected, covered));
}

void DemoScreenshotTest::ExpectShows(const fs::path& screenshot, std::string_view kind,
                                     std::string_view text, std::string_view param) {
  vx::MessageBox box(kind, text, param, vx::DefaultColors);
  ExpectShowsView(screenshot, box);
}

}  // namespace demo_test
