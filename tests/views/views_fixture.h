#pragma once
// What the screen tests of the view framework share: a headless screen with the toolkit's
// program-wide state reset, and input helpers that drive the event source as a user would.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "tests/ui/screen_harness.h"
#include "views/event.h"

namespace views_test {

struct FixtureOptions {
  // Graphics mode from the start; tests of the application leave it to the application.
  bool startGraphics = true;
  host::LocalDateTime clockStart{1995, 6, 15, 4, 10, 0, 0, 0};
  bool mouse = true;
};

class ScreenTest : public ::testing::Test {
 protected:
  explicit ScreenTest(const FixtureOptions& options = FixtureOptions());
  ~ScreenTest() override;

  // The next key or mouse event from the event source; the commands it makes itself (keyboard
  // state, clock, screen saver) are skipped.
  vx::Event NextInput();

  ui_test::ScreenHarness screen;
};

// The pixels of a rectangle (both corners included), to compare an area before and after.
std::vector<uint8_t> Snapshot(int x1, int y1, int x2, int y2);

// Whether the light-grey box at (x, y) of size (w, h) shows exactly text in black in the small
// stroked font at (textX, textY), and nothing else: the box is drawn afresh that way (a panel of
// the given style) and compared, and the screen is put back.
::testing::AssertionResult BoxShowsSmallText(int x, int y, int w, int h, int textX, int textY,
                                             std::string_view text, uint8_t style = 1);
// The status bar's hint area.
inline ::testing::AssertionResult HintIs(std::string_view text) {
  return BoxShowsSmallText(4, 464, 389, 12, 10, 464, text, 3);
}

}  // namespace views_test
