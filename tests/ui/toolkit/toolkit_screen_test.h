#pragma once
// The fixture of the toolkit's screen tests: a headless screen with the toolkit started the way
// the program starts it (its program-wide state reset, the mouse module initialised, graphics
// opened and the mouse reset for them), and every piece of toolkit state put back at the end, so
// no test sees what an earlier one left.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/ui/screen_harness.h"
#include "views/event.h"

namespace ui_test {

class ToolkitScreenTest : public ::testing::Test {
 protected:
  // With options.startGraphics false the graphics are left to the code under test (an
  // application opens them itself).
  explicit ToolkitScreenTest(const HarnessOptions& options = HarnessOptions());
  ~ToolkitScreenTest() override;

  // The next key or mouse event from the event source; the commands it makes itself (keyboard
  // state, clock, screen saver) are skipped.
  vx::Event NextInput();

  ScreenHarness screen;
};

// Whether the light-grey box at (x, y) of size (w, h) shows exactly text in black in the small
// stroked font at (textX, textY), and nothing else: the box is drawn afresh that way (a panel of
// the given style) and compared, and the screen is put back.
::testing::AssertionResult BoxShowsSmallText(int x, int y, int w, int h, int textX, int textY,
                                             std::string_view text, uint8_t style = 1);
// The status bar's hint area.
::testing::AssertionResult HintIs(std::string_view text);

// Every setting GraphState covers, as one comparable text.
std::string Settings();
// Colour, background, a clipped viewport, text, a user fill pattern and line settings that no
// drawing code uses by itself.
void UseUnusualSettings();

}  // namespace ui_test
