// The screen saver: the sprinkled pixels, the logo's start and movement, what ends it, and the
// screen, settings and cursor it leaves behind. Every run is replayed from the generator's seed,
// which the saver takes from the (virtual) time of day.
#include "services/screen_saver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gfx/graphics.h"
#include "gfx/mouse.h"
#include "platform/bios/keyboard.h"
#include "platform/graph/graph.h"
#include "platform/rt/heap.h"
#include "platform/rt/random.h"
#include "services/logo_motion.h"
#include "tests/ui/program_drive.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/dialog_screen_test.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "tests/ui/wait_recorder.h"
#include "views/event.h"
#include "views/service_hooks.h"

namespace services_test {
namespace {

namespace fs = std::filesystem;
using ui_test::PixelOf;
using ui_test::Snapshot;
using ui_test::WaitRecorder;
using vx::LogoMotion;

// --- The movement rules ------------------------------------------------------------------------

struct Position {
  int x, y;
  friend bool operator==(const Position&, const Position&) = default;
};

// Where the box is drawn at each step on a 640 x 480 screen: the edges are looked at, the box is
// put, then it moves.
std::vector<Position> DrawnPositions(LogoMotion logo, int steps) {
  std::vector<Position> drawn;
  for (int i = 0; i < steps; ++i) {
    logo.TurnAtEdges(639, 479);
    drawn.push_back({logo.X, logo.Y});
    logo.Advance();
  }
  return drawn;
}

TEST(LogoMotionTest, TurnsOnePixelPastTheRightAndBottomEdgesAndAtZero) {
  struct Case {
    const char* name;
    int16_t x, y;
    uint8_t direction;
    std::vector<Position> drawn;
    uint8_t directionAfter;
  };
  const Case cases[] = {
      {"moving right the last X is 500",
       498,
       200,
       vx::kDownRight,
       {{498, 200}, {499, 201}, {500, 202}, {499, 203}},
       vx::kDownLeft},
      {"moving down the last Y is 443",
       300,
       441,
       vx::kDownLeft,
       {{300, 441}, {299, 442}, {298, 443}, {297, 442}},
       vx::kUpLeft},
      {"moving left the box reaches 0",
       2,
       100,
       vx::kUpLeft,
       {{2, 100}, {1, 99}, {0, 98}, {1, 97}},
       vx::kUpRight},
      {"moving up the box reaches 0",
       50,
       2,
       vx::kUpRight,
       {{50, 2}, {51, 1}, {52, 0}, {53, 1}},
       vx::kDownRight},
      {"up-right in the top right corner becomes down-left",
       499,
       1,
       vx::kUpRight,
       {{499, 1}, {500, 0}, {499, 1}, {498, 2}},
       vx::kDownLeft},
      {"down-left in the bottom left corner becomes up-right",
       1,
       442,
       vx::kDownLeft,
       {{1, 442}, {0, 443}, {1, 442}},
       vx::kUpRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogoMotion logo(c.x, c.y, c.direction);
    EXPECT_EQ(DrawnPositions(logo, static_cast<int>(c.drawn.size())), c.drawn);
    for (std::size_t i = 0; i < c.drawn.size(); ++i) {
      logo.TurnAtEdges(639, 479);
      logo.Advance();
    }
    EXPECT_EQ(logo.Direction, c.directionAfter);
  }
}

TEST(LogoMotionTest, StaysOnTheScreenForThousandsOfStepsFromAnyStart) {
  for (uint8_t direction = vx::kUpRight; direction <= vx::kDownLeft; ++direction) {
    SCOPED_TRACE(static_cast<int>(direction));
    for (const Position& p : DrawnPositions(LogoMotion(5, 441, direction), 5000)) {
      ASSERT_TRUE(p.x >= 0 && p.x <= 500 && p.y >= 0 && p.y <= 443) << p.x << ", " << p.y;
    }
  }
}

// --- The saver on the screen ---------------------------------------------------------------------

// A step of the moving phase in virtual time: the 2 ms wait and the keyboard's and the mouse's
// empty polls, each of which gives the host a moment.
constexpr int64_t kStepWithPolls = 6;

// What the generator gives when seeded as the saver seeds it at this moment.
struct Replay {
  std::vector<uint8_t> sprinkled;  // a black screen with the 6000 pixels on it
  int pixelsSet = 0;               // distinct positions
  Position start{};
  uint8_t direction = 0;
};

Replay ReplayRun() {
  rt::Randomize();
  Replay r;
  r.sprinkled.assign(static_cast<std::size_t>(640 * 480), graph::Black);
  std::set<int> positions;
  for (int i = 0; i < vx::kSaverPixelCount; ++i) {
    const int x = rt::Random(640);
    const int y = rt::Random(480);
    r.sprinkled[static_cast<std::size_t>(y * 640 + x)] = static_cast<uint8_t>(rt::Random(15) + 1);
    positions.insert(y * 640 + x);
  }
  r.pixelsSet = static_cast<int>(positions.size());
  r.start.x = rt::Random(639 - 145) + 5;
  r.start.y = rt::Random(479 - 42) + 5;
  r.direction = static_cast<uint8_t>(rt::Random(3) + 1);
  return r;
}

bool InsideBox(int x, int y, Position box, int margin) {
  return x >= box.x - margin && x <= box.x + vx::kLogoWidth + margin && y >= box.y - margin &&
         y <= box.y + vx::kLogoHeight + margin;
}

std::vector<uint8_t> BoxOf(const std::vector<uint8_t>& screen, Position at) {
  std::vector<uint8_t> box;
  for (int y = at.y; y <= at.y + vx::kLogoHeight; ++y) {
    for (int x = at.x; x <= at.x + vx::kLogoWidth; ++x) box.push_back(PixelOf(screen, x, y));
  }
  return box;
}

class ScreenSaverTest : public ui_test::ToolkitScreenTest {
 protected:
  // Runs the saver over a black screen with the input given; the waits it made are recorded.
  Replay RunOverBlack(std::string_view script) {
    graph::ClearDevice();
    screen.Script(script);
    const Replay replay = ReplayRun();
    vx::ScreenSaver();
    return replay;
  }
  std::vector<const WaitRecorder::Wait*> Steps() const { return waits.WaitsOf(vx::kSaverStepMs); }

  WaitRecorder waits;
};

TEST_F(ScreenSaverTest, SprinklesExactly6000PixelsNeverBlackAndShowsTheLogoAtItsRandomPlace) {
  const Replay r = RunOverBlack("key Space");
  ASSERT_EQ(Steps().size(), 1u);
  const std::vector<uint8_t>& first = Steps()[0]->screen;
  int shown = 0, wrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (InsideBox(x, y, r.start, 0)) continue;
      const uint8_t expected = PixelOf(r.sprinkled, x, y);
      wrong += PixelOf(first, x, y) != expected ? 1 : 0;
      shown += expected != graph::Black ? 1 : 0;
    }
  }
  EXPECT_EQ(wrong, 0);
  int underBox = 0;
  for (int y = r.start.y; y <= r.start.y + vx::kLogoHeight; ++y) {
    for (int x = r.start.x; x <= r.start.x + vx::kLogoWidth; ++x)
      underBox += PixelOf(r.sprinkled, x, y) != 0;
  }
  EXPECT_EQ(shown + underBox, r.pixelsSet) << "every sprinkled pixel is coloured";
  EXPECT_GT(r.pixelsSet, 5900);  // a few positions come twice
  // The logo box: raised panel, the name in white, the swoosh in light green.
  ui_test::LoadSnapshot(first);
  EXPECT_EQ(screen.TextAt(r.start.x + 6, r.start.y + 6, 8, graph::White), "ORVANTEK");
  EXPECT_EQ(screen.Pixel(r.start.x, r.start.y), graph::White);
  EXPECT_EQ(screen.Pixel(r.start.x + vx::kLogoWidth, r.start.y + vx::kLogoHeight), graph::DarkGray);
  EXPECT_EQ(screen.Pixel(r.start.x + 100, r.start.y + 20), graph::LightGreen);
  EXPECT_EQ(screen.Pixel(r.start.x + 3, r.start.y + 30), graph::LightGray);
}

// Each run seeded anew from a later time: the box starts inside the margins and moves first in
// one of the three directions the draw allows, leaving the ring round its old place black.
TEST_F(ScreenSaverTest, FirstMoveIsUpRightUpLeftOrDownRightAndLeavesABlackTrail) {
  std::set<int> directions;
  for (int run = 0; run < 24 && directions.size() < 3; ++run) {
    SCOPED_TRACE(run);
    screen.AdvanceTime(1237);
    waits.Clear();
    const Replay r = RunOverBlack("wait 20\nkey Space");
    ASSERT_GE(Steps().size(), 3u);
    EXPECT_GE(r.start.x, 5);
    EXPECT_LE(r.start.x, 498);
    EXPECT_GE(r.start.y, 5);
    EXPECT_LE(r.start.y, 441);
    ASSERT_NE(r.direction, vx::kDownLeft);
    directions.insert(r.direction);
    const LogoMotion logo(0, 0, r.direction);
    const Position next{r.start.x + logo.DX(), r.start.y + logo.DY()};
    const std::vector<uint8_t>& first = Steps()[0]->screen;
    const std::vector<uint8_t>& second = Steps()[1]->screen;
    EXPECT_EQ(BoxOf(second, next), BoxOf(first, r.start));
    // The ring of the next step blackens the column and the row the box has left.
    const std::vector<uint8_t>& third = Steps()[2]->screen;
    const int leftColumn = logo.DX() > 0 ? r.start.x : r.start.x + vx::kLogoWidth;
    const int leftRow = logo.DY() > 0 ? r.start.y : r.start.y + vx::kLogoHeight;
    EXPECT_NE(PixelOf(second, leftColumn, r.start.y + 20), graph::Black);
    EXPECT_EQ(PixelOf(third, leftColumn, r.start.y + 20), graph::Black);
    EXPECT_EQ(PixelOf(third, r.start.x + 70, leftRow), graph::Black);
  }
  EXPECT_EQ(directions.size(), 3u);
}

TEST_F(ScreenSaverTest, KeyPressedDuringThePixelPhaseEndsItAtTheFirstStepAndIsConsumed) {
  RunOverBlack("key Esc");
  EXPECT_EQ(Steps().size(), 1u);
  EXPECT_EQ(bios::BufferedKeyCount(), 0);
}

TEST_F(ScreenSaverTest, MouseMoveGoesOnButAHeldButtonEndsItAtTheNextStepAndIsReportedAgain) {
  const int64_t start = screen.ElapsedMs();
  RunOverBlack("wait 30\nmove 300 200\nwait 30\npress left\nwait 100\nrelease left");
  const int64_t ran = screen.ElapsedMs() - start;
  // The script's time starts at the saver's first poll, one step in.
  EXPECT_GE(ran, 60) << "the move did not end it";
  EXPECT_LE(ran, 60 + 2 * kStepWithPolls) << "the press ended it at the next step";
  EXPECT_TRUE(vx::MouseButtonDown);
  vx::Event e;
  vx::GetRawEvent(e);
  while (e.What == vx::evCommand) vx::GetRawEvent(e);
  EXPECT_TRUE(e.IsMouse(vx::mbLeft)) << "the saver did not wait for the release";
  EXPECT_EQ(e.Where, (vx::Point{300, 200}));
}

// The picture, the graphics settings and the cursor's show counter all come back, whether the
// screen was copied to the heap or, with a heap short of its reserve, to a swap file (the logo
// stays in memory then and is put back at every step).
class ScreenSaverRestoreTest : public ScreenSaverTest {
 protected:
  void SetUp() override { ASSERT_TRUE(drive.Mounted()); }
  ui_test::ProgramDrive drive{"vx_saver"};
};

TEST_F(ScreenSaverRestoreTest, PutsBackEveryPixelTheSettingsAndTheCursorCounter) {
  struct Case {
    const char* name;
    int64_t heap;
    int hides;
  };
  const Case cases[] = {{"screen copied to the heap, cursor shown", 400 * 1024, 0},
                        {"heap below the reserve: swap file, cursor hidden twice", 100000, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::SetHeapBudget(c.heap);
    for (int i = 0; i < c.hides; ++i) vx::HideMouse();
    ui_test::PaintNoise();
    ui_test::UseUnusualSettings();
    const std::string settings = ui_test::Settings();
    const int16_t counter = vx::Mouse().ShowCounter;
    const std::vector<uint8_t> picture = Snapshot();
    waits.Clear();
    screen.Script("wait 200\nkey Space");
    const Replay r = ReplayRun();
    vx::ScreenSaver();
    EXPECT_EQ(ui_test::PixelsChangedSince(picture), 0);
    EXPECT_EQ(ui_test::Settings(), settings);
    EXPECT_EQ(vx::Mouse().ShowCounter, counter);
    EXPECT_EQ(rt::MemAvail(), c.heap) << "both stores are released";
    EXPECT_TRUE(fs::is_empty(drive.ProgramDir())) << "no swap file is left";
    // The logo was put back at every step, each one pixel further on.
    const auto steps = Steps();
    ASSERT_GT(steps.size(), 20u);
    const LogoMotion logo(0, 0, r.direction);
    const std::vector<uint8_t> image = BoxOf(steps[0]->screen, r.start);
    for (std::size_t i = 1; i < 20; ++i) {
      const auto k = static_cast<int>(i);
      EXPECT_EQ(BoxOf(steps[i]->screen, {r.start.x + k * logo.DX(), r.start.y + k * logo.DY()}),
                image)
          << i;
    }
    for (int i = 0; i < c.hides; ++i) vx::ShowMouse();
  }
}

TEST_F(ScreenSaverRestoreTest, DoesNotStartWhenTheScreenCannotBeCopied) {
  rt::SetHeapBudget(100000);
  fs::remove_all(drive.ProgramDir());  // no swap file can be made
  ui_test::PaintNoise();
  const std::vector<uint8_t> picture = Snapshot();
  const int16_t counter = vx::Mouse().ShowCounter;
  screen.Key("Space");
  vx::ScreenSaver();
  EXPECT_TRUE(Steps().empty());
  EXPECT_EQ(ui_test::PixelsChangedSince(picture), 0);
  EXPECT_EQ(vx::Mouse().ShowCounter, counter);
  EXPECT_EQ(screen.Beeps(), 1) << "the store's flash message";
}

// From inside a dialog: the idle timeout starts the saver, Esc ends it and never reaches the
// dialog, and the dialog is on the screen as before.
class ScreenSaverInDialogTest : public ui_test::DialogScreenTest {};

TEST_F(ScreenSaverInDialogTest, IdleTimeoutRunsItAndTheEndingKeyDoesNotReachTheDialog) {
  vx::InstallScreenSaver();
  vx::ScreenSaverTimeout = 2;
  vx::DialogBox dialog(150, 100, 300, 150, "Saver", vx::DefaultColors, 0);
  dialog.AddButton(20, 110, 0, 0, "O~K", vx::kbEnter, true, 0);
  dialog.AddButton(110, 110, 0, 0, "~Cancel", vx::kbEsc, false, 0);
  dialog.Draw();
  OwnerSees(dialog);  // the start-up reports: keyboard state and clock
  const std::vector<uint8_t> picture = Snapshot();
  const int16_t counter = vx::Mouse().ShowCounter;
  screen.Script("wait 4000\nkey Esc");
  const std::vector<vx::Event> seen = OwnerSees(dialog);
  EXPECT_FALSE(waits.WaitsOf(vx::kSaverStepMs).empty()) << "the saver ran";
  EXPECT_FALSE(ui_test::HasKey(seen, vx::kbEsc));
  EXPECT_EQ(ui_test::PixelsChangedSince(picture), 0);
  EXPECT_EQ(vx::Mouse().ShowCounter, counter);
}

}  // namespace
}  // namespace services_test
