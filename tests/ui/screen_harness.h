#pragma once
// Screen tests of everything above the host layer run through this harness: it starts the
// headless backend with a fixed virtual clock and graphics mode on, lets a test feed input as
// script lines or calls, and reads the result back from the framebuffer: pixels, one-coloured
// regions, 8 x 8 text, beeps, and whole screens against golden PNG files.
//
//   ui_test::ScreenHarness screen;
//   screen.Key("Alt+F");
//   RunTheMenu();                                     // the code under test polls as usual
//   EXPECT_EQ(screen.TextAt(16, 30, 5), "Files");
//   EXPECT_TRUE(screen.RegionIs(0, 0, 639, 19, 9));
//   EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "menu_open"));
//
// Code under test that waits for input after the queued input is used up does not hang: the
// harness throws ScriptExhausted, which fails the test with the script line it stopped after.
//
// Programs built on Veltix use it for their own screen tests as <veltix/testing/screen_harness.h>,
// target Veltix::testing (docs/guide.md, examples/order_form_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/bios/keyboard_layout.h"
#include "platform/rt/clock.h"

namespace display {
class HeadlessBackend;
}

namespace ui_test {

class ScriptExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HarnessOptions {
  // Thursday, 15 June 1995, 10:00:00.
  host::LocalDateTime clockStart{1995, 6, 15, 4, 10, 0, 0, 0};
  bool mouse = true;
  int64_t heapBytes = 0;  // 0: the default budget
  bios::Layout layout = bios::Layout::Us;
  bool startGraphics = true;  // InitGraph in the VGA 640 x 480 mode
};

struct TextPosition {
  int x, y;
};

// Detects the foreground colour of each text cell.
inline constexpr int kAnyColour = -1;

class ScreenHarness {
 public:
  explicit ScreenHarness(const HarnessOptions& options = HarnessOptions());
  ~ScreenHarness();
  ScreenHarness(const ScreenHarness&) = delete;
  ScreenHarness& operator=(const ScreenHarness&) = delete;

  // --- Input, delivered as the code under test polls -----------------------------------------
  // Script lines in the headless format ("key Alt+X", "click 10 20", "wait 150" ...); a line that
  // does not parse fails the test.
  void Script(std::string_view lines);
  void Key(std::string_view keys);  // "Enter", "Alt+X Down Enter"
  void Type(std::string_view text);
  void Click(int x, int y);
  void Move(int x, int y);
  void Wait(int64_t ms);
  // Whether everything queued has been delivered and seen.
  bool InputUsedUp() const;
  // Moves the virtual clock at once, outside any script.
  void AdvanceTime(int64_t ms);
  // Virtual milliseconds since the harness started.
  int64_t ElapsedMs() const;

  // --- The screen --------------------------------------------------------------------------------
  uint8_t Pixel(int x, int y) const;
  // Every pixel of (x1, y1)-(x2, y2), both corners included, has the colour; on failure names
  // the first pixel that differs and how many do.
  ::testing::AssertionResult RegionIs(int x1, int y1, int x2, int y2, uint8_t colour) const;
  // count characters of the default 8 x 8 font read from cells at (x, y), (x + 8, y) ...; a cell
  // that shows no glyph of the font in the given (or any) foreground colour reads as '?', an
  // empty one as ' '.
  std::string TextAt(int x, int y, int count, int foreground = kAnyColour) const;
  // The top-left corner of the first place (row by row) where text is shown in the colour.
  std::optional<TextPosition> FindText(std::string_view text, int foreground) const;

  // Tones started and bells since the harness started.
  int Beeps() const;

  // Compares the screen (without the mouse cursor) with a golden PNG. With VELTIX_UPDATE_GOLDEN=1
  // the golden file is written instead. On a mismatch the actual and expected pictures are
  // written side by side, with the differing pixels marked in a third panel, into outputDir.
  ::testing::AssertionResult MatchesGolden(const std::filesystem::path& golden,
                                           const std::filesystem::path& outputDir) const;

  display::HeadlessBackend& Backend() const;

 private:
  int64_t startMs_ = 0;
};

}  // namespace ui_test

// Golden images live in tests/<suite>/golden/<name>.png; differences go to the build directory.
#if defined(VX_TEST_DATA_DIR) && defined(VX_BINARY_DIR)
#define VX_SCREEN_MATCHES_GOLDEN(harness, name)                                              \
  (harness).MatchesGolden(std::filesystem::path(VX_TEST_DATA_DIR).parent_path() / "golden" / \
                              (std::string(name) + ".png"),                                  \
                          std::filesystem::path(VX_BINARY_DIR) / "golden-diff" /             \
                              std::filesystem::path(VX_TEST_DATA_DIR).parent_path().filename())
#endif
