// Controls: labels with hotkey letters, hit tests, focus, and hints in the status bar.
#include <gtest/gtest.h>

#include <string>

#include "platform/graph/graph.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "views/control.h"
#include "views/status_bar.h"

namespace views_test {
namespace {

using ui_test::BoxShowsSmallText;
using ui_test::HintIs;
using ui_test::Snapshot;
using ui_test::ToolkitScreenTest;

using vx::Control;

// Four different colours, because TextAt reports a cell drawn in another colour as a blank;
// reading one label once per colour shows which letter was drawn in which.
constexpr uint8_t kNormal = graph::Blue;
constexpr uint8_t kFocus = graph::White;
constexpr uint8_t kHotkey = graph::Magenta;
constexpr uint8_t kDisabled = graph::DarkGray;

class ControlScreen : public ToolkitScreenTest {
 protected:
  // The label sits at (100, 80), above the rectangle that starts at y 100, so a point can hit one
  // without the other. Nothing is drawn until the test calls DrawLabel or SetFocus.
  std::unique_ptr<Control> MakeControl(std::string_view label, uint32_t flags = vx::vfNoSaveUnder) {
    auto control = std::make_unique<Control>(100, 100, 80, 20, graph::LightGray, flags);
    control->SetColors(kNormal, kFocus, kHotkey, kDisabled);
    control->SetLabel(100, 80, label);
    return control;
  }
  // A key code holds the scan code in the high byte and the character in the low byte; Alt with a
  // letter gives character 0.
  vx::Event KeyEvent(uint16_t code) {
    vx::Event e;
    vx::MakeKeyEvent(e, code);
    return e;
  }
  vx::Event MouseAt(int16_t x, int16_t y) {
    vx::Event e;
    e.What = vx::evMouse;
    e.Buttons = vx::mbLeft;
    e.Where = {x, y};
    return e;
  }
};

TEST_F(ControlScreen, LabelDrawsWithoutTildeAndTheMarkedLetterInTheHotkeyColour) {
  auto control = MakeControl("~Files");
  control->DrawLabel();
  EXPECT_EQ(screen.TextAt(100, 80, 5, kNormal), " iles");
  EXPECT_EQ(screen.TextAt(100, 80, 1, kHotkey), "F");
  EXPECT_TRUE(control->MatchesHotkey(KeyEvent(0x2100)));  // Alt-F
  // The same key without Alt: scan code 0x21 again, but with 'f' (0x66) in the low byte, so the
  // codes differ.
  EXPECT_FALSE(control->MatchesHotkey(KeyEvent(0x2166)));
}

TEST_F(ControlScreen, FocusedLabelUsesTheFocusColour) {
  auto control = MakeControl("~Files");
  EXPECT_TRUE(control->SetFocus(true));
  EXPECT_TRUE(control->Focused);
  // Cells are 8 pixels wide, so x 108 skips the hotkey letter and reads the rest.
  EXPECT_EQ(screen.TextAt(108, 80, 4, kFocus), "iles");
}

TEST_F(ControlScreen, HotkeysOfLabelsFollowTheOneTildeRule) {
  struct Case {
    const char* label;
    uint16_t key;
    bool matches;
    const char* highlighted;  // the label's cells read in the hotkey colour
  };
  // One tilde before a letter or digit gives a hotkey. With two tildes both following letters are
  // coloured, yet Alt-A (0x1E00) does not match. '#' is coloured but has no key. The cases with
  // key 0 check that a label without a hotkey does not match an empty key code.
  for (const Case& c :
       {Case{"~Files", 0x2100, true, "F    "}, Case{"1~0 min", 0x8100, true, " 0    "},
        Case{"~a~b", 0x1E00, false, "ab"}, Case{"a~#b", 0, false, " # "},
        Case{"Open File", 0, false, "         "}, Case{"end~", 0, false, "   "}}) {
    SCOPED_TRACE(c.label);
    // The labels are all drawn at the same place, so letters left from the previous case would be
    // read as part of this one. The bar ends at y 95, above the control.
    graph::SetFillStyle(graph::SolidFill, graph::LightGray);
    graph::Bar(0, 70, 639, 95);
    auto control = MakeControl(c.label);
    control->DrawLabel();
    EXPECT_EQ(control->MatchesHotkey(KeyEvent(c.key)), c.matches);
    const std::string cells = c.highlighted;
    EXPECT_EQ(screen.TextAt(100, 80, static_cast<int>(cells.size()), kHotkey), cells);
  }
}

TEST_F(ControlScreen, DisabledControlRefusesFocusHitsAndHotkeysSilently) {
  auto control = MakeControl("~Files", vx::vfNoSaveUnder | vx::vfDisabled);
  EXPECT_TRUE(control->Disabled);
  const auto before = Snapshot(0, 0, 639, 479);
  // The call reports true although the focus is refused, so Focused and the unchanged picture are
  // what prove the refusal.
  EXPECT_TRUE(control->SetFocus(true));
  EXPECT_FALSE(control->Focused);
  EXPECT_EQ(Snapshot(0, 0, 639, 479), before);
  EXPECT_FALSE(control->HitTest(MouseAt(120, 110), true));
  EXPECT_FALSE(control->MatchesHotkey(KeyEvent(0x2100)));
  control->DrawLabel();
  // All five letters are in the one disabled colour; the F is not picked out.
  EXPECT_EQ(screen.TextAt(100, 80, 5, kDisabled), "Files");
}

TEST_F(ControlScreen, HitTestCoversTheRectangleAndOnRequestTheLabel) {
  auto control = MakeControl("~Files");  // label "Files": 40 x 8 at (100, 80)
  struct Case {
    int16_t x, y;
    bool withLabel;
    bool hit;
  };
  // Both edges belong to the area: width 80 from x 100 reaches 180, and 181 is outside. The label
  // works the same way, from 100 to 140 and from 80 to 88, but counts only when withLabel is set.
  for (const Case& c :
       {Case{100, 100, false, true}, Case{180, 120, false, true}, Case{181, 120, false, false},
        Case{110, 85, false, false}, Case{110, 85, true, true}, Case{140, 88, true, true},
        Case{141, 88, true, false}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(control->HitTest(MouseAt(c.x, c.y), c.withLabel), c.hit);
  }
}

class HintScreen : public ToolkitScreenTest {
 protected:
  // The base class has set up the screen by now, so the bar can draw. The global pointer is how a
  // control finds the bar to write its hint to.
  HintScreen() {
    bar = std::make_unique<vx::StatusBar>(2, 463, 635, 14);
    vx::ActiveStatusBar = bar.get();
    bar->Draw();
  }
  // This body runs before the member bar is destroyed, so the global does not outlive what it
  // points to.
  ~HintScreen() override { vx::ActiveStatusBar = nullptr; }
  std::unique_ptr<vx::StatusBar> bar;
};

TEST_F(HintScreen, FocusShowsTheHintOrTheLabelWithoutTilde) {
  Control control(100, 100, 80, 20, 7, vx::vfNoSaveUnder);
  control.SetLabel(100, 80, "~Files");
  control.SetFocus(true);
  EXPECT_TRUE(HintIs("Files"));
  control.SetHint("Open a file");
  // The control is already focused; focusing it again still has to bring up the new hint.
  control.SetFocus(true);
  EXPECT_TRUE(HintIs("Open a file"));
}

TEST_F(HintScreen, LongHintIsCutAtTheRightEndOfTheHintAreaOnOneLine) {
  Control control(100, 100, 80, 20, 7, vx::vfNoSaveUnder);
  control.ShowHint(std::string(200, 'W'));
  int rightmostInk = 0;
  for (int y = 464; y <= 476; ++y) {
    // Scans inside the frame and stops before the clock box at x 457, so the clock's own black
    // text is not counted.
    for (int x = 4; x < 457; ++x) {
      if (screen.Pixel(x, y) == graph::Black) rightmostInk = std::max(rightmostInk, x);
    }
  }
  // The lower bound shows that the text fills the area rather than being dropped; the upper one,
  // 411, shows that it was cut.
  EXPECT_GT(rightmostInk, 380);
  EXPECT_LE(rightmostInk, 10 + 401);
  EXPECT_TRUE(BoxShowsSmallText(457, 465, 70, 10, 461, 464, "15.06-10:00"));  // the clock is intact
}

// This fixture sets no active status bar. The control has no label either, so taking the focus has
// nothing to paint.
TEST_F(ToolkitScreenTest, HintWithoutStatusBarDrawsNothing) {
  const auto before = Snapshot(0, 0, 639, 479);
  Control control(100, 100, 80, 20, 7, vx::vfNoSaveUnder);
  control.SetHint("anything");
  control.SetFocus(true);
  EXPECT_EQ(Snapshot(0, 0, 639, 479), before);
}

}  // namespace
}  // namespace views_test
