#pragma once
// veltix-demo in its window under a real X server (scripts/test.sh runs the tests inside Xvfb),
// looked at and typed into from outside. Without a display the tests are skipped.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "tests/ui/x11_probe.h"
#include "tests/ui/x_display.h"

namespace demo_test {

class DemoWindowTest : public ::testing::Test {
 protected:
  static constexpr int kScale = 2;

  // The program's files go to a fresh folder of that name.
  explicit DemoWindowTest(std::string folderName) : folderName_(std::move(folderName)) {}
  // Starts the program on the window backend, finds its window and gives it the focus.
  void SetUp() override;
  void TearDown() override;

  // The colour shown for pixel (x, y) of the 640 x 480 picture; black when it cannot be read.
  x11_probe::Colour At(int x, int y);
  // Whether pixel (x, y) shows the colour within 10 s.
  bool WaitForColour(int x, int y, x11_probe::Colour want);
  // Keys typed into the window, 100 ms apart.
  void Type(const std::string& keys);
  // The pointer moved over pixel (x, y) of the picture, then X button pressed and released
  // (1 the left button, 4 and 5 the wheel up and down).
  void Click(int x, int y, int button = 1);
  // The program's exit code, waited for up to 10 s (-2 when it is still running; it is killed).
  int Exit();
  // Where the program keeps its drives.
  std::filesystem::path DataFolder() const { return work_ / "data"; }

  pid_t pid_ = -1;

 private:
  std::string folderName_;
  std::unique_ptr<ui_test::DisplayLock> lock_;
  std::unique_ptr<x11_probe::Probe> probe_;
  std::filesystem::path work_;
  unsigned long window_ = 0;
};

}  // namespace demo_test
