/*
 * Checks the drawing helpers by reading pixels and settings back from a simulated screen, and
 * checks the start and memory failures by running them in a child process. The fixture has
 * graphics open before a test body begins, so tests draw at once and then compare. The failure
 * cases need the child because the call under test ends its process; the parent then judges the
 * printed text and the exit code. Graphics settings, the cursor counter and the heap budget are
 * shared state that the tests set or inspect directly.
 */
#include "gfx/graphics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/mouse.h"
#include "platform/bios/bios_data.h"
#include "platform/display/headless/headless_backend.h"
#include "platform/display/host.h"
#include "platform/graph/graph.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/rt/heap.h"
#include "platform/rt/program_end.h"
#include "tests/ui/child_process.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"

namespace {

using ui_test::Picture;
using ui_test::Settings;
using ui_test::UseUnusualSettings;

// Adds nothing to the toolkit fixture; it gives these tests a suite name of their own.
class GraphicsTest : public ui_test::ToolkitScreenTest {};

// A 4 x 3 panel at (1, 1) on a black screen, read back with a one-pixel margin.
struct PanelCase {
  const char* name;
  uint8_t style;
  bool fill;
  uint8_t color;
  // One hex digit per pixel and one text line per screen row. The far edges lie at x + w and y +
  // h, so a 4 x 3 panel at (1, 1) covers columns 1 to 5 and rows 1 to 4.
  const char* picture;
};

// The corners show who owns them: the left edge keeps the bottom-left pixel and the right edge
// keeps the top-right one, as in the sunken rows "08888F0" and "08FFFF0". On colour 15 a highlight
// of 15 would vanish into the fill, so 7 is expected there instead.
const PanelCase kPanelCases[] = {
    {"flat", vx::psFlat, true, 3,
     "0000000\n"
     "0888880\n"
     "0833380\n"
     "0833380\n"
     "0888880\n"
     "0000000\n"},
    {"sunken: dark top and left", vx::psSunken, true, 3,
     "0000000\n"
     "08888F0\n"
     "08333F0\n"
     "08333F0\n"
     "08FFFF0\n"
     "0000000\n"},
    {"raised: light top and left", vx::psRaised, true, 3,
     "0000000\n"
     "0FFFF80\n"
     "0F33380\n"
     "0F33380\n"
     "0F88880\n"
     "0000000\n"},
    {"raised on white: light grey highlight", vx::psRaised, true, 15,
     "0000000\n"
     "0777780\n"
     "07FFF80\n"
     "07FFF80\n"
     "0788880\n"
     "0000000\n"},
    {"sunken on white: light grey highlight", vx::psSunken, true, 15,
     "0000000\n"
     "0888870\n"
     "08FFF70\n"
     "08FFF70\n"
     "0877770\n"
     "0000000\n"},
    {"none: the fill covers the outline", vx::psNone, true, 3,
     "0000000\n"
     "0333330\n"
     "0333330\n"
     "0333330\n"
     "0333330\n"
     "0000000\n"},
    {"raised without fill keeps the inside", vx::psRaised, false, 3,
     "0000000\n"
     "0FFFF80\n"
     "0F00080\n"
     "0F00080\n"
     "0F88880\n"
     "0000000\n"},
    {"none without fill draws nothing", vx::psNone, false, 3,
     "0000000\n"
     "0000000\n"
     "0000000\n"
     "0000000\n"
     "0000000\n"
     "0000000\n"},
};

TEST_F(GraphicsTest, Panel_ColoursPerStyle) {
  for (const PanelCase& c : kPanelCases) {
    SCOPED_TRACE(c.name);
    // Without this, the panel of the previous case would still be there when a style without fill
    // leaves pixels untouched.
    graph::ClearDevice();
    vx::Panel(1, 1, 4, 3, c.style, c.fill, c.color);
    EXPECT_EQ(Picture(0, 0, 6, 5), c.picture);
  }
}

TEST_F(GraphicsTest, GraphState_RestoreBringsBackEverySavedSetting) {
  UseUnusualSettings();
  const std::string unusual = Settings();
  vx::GraphState saved;
  vx::SaveGraphState(saved);
  graph::GraphDefaults();
  // Guards against an empty proof: if the defaults equalled the unusual settings, the restore
  // below would pass without doing anything.
  ASSERT_NE(Settings(), unusual);
  vx::RestoreGraphState(saved);
  EXPECT_EQ(Settings(), unusual);
  EXPECT_EQ(graph::GraphResult(), graph::grOk);
}

TEST_F(GraphicsTest, Primitives_LeaveTheCallersSettingsAlone) {
  UseUnusualSettings();
  const std::string before = Settings();
  vx::Panel(10, 10, 50, 20, vx::psRaised, true, 3);
  EXPECT_EQ(Settings(), before);
  vx::FillArea(10, 10, 50, 20, 4);
  EXPECT_EQ(Settings(), before);
  EXPECT_EQ(vx::Mouse().ShowCounter, 0) << "FillArea shows the cursor again";
}

// With the viewport origin at (100, 50), the area 0,0 to 9,4 must land on 100,50 to 109,54, and
// the pixels just right of and below it must stay black. The panel corner at (20, 20) lands on
// (120, 70), with its fill starting one pixel further in.
TEST_F(GraphicsTest, Primitives_DrawInViewportCoordinates) {
  graph::SetViewPort(100, 50, 400, 300, graph::ClipOn);
  vx::FillArea(0, 0, 9, 4, 12);
  EXPECT_TRUE(screen.RegionIs(100, 50, 109, 54, 12));
  EXPECT_EQ(screen.Pixel(110, 50), 0);
  EXPECT_EQ(screen.Pixel(100, 55), 0);
  vx::Panel(20, 20, 4, 3, vx::psFlat, true, 3);
  EXPECT_EQ(screen.Pixel(120, 70), 8);
  EXPECT_EQ(screen.Pixel(121, 71), 3);
}

// Three marks go, including the lone one at the end, which leaves five characters of 8 pixels. The
// text therefore ends before column 40 + 5 * 8 = 80, where the check for untouched black begins.
TEST_F(GraphicsTest, OutTextNoTilde_DropsEveryHotkeyMark) {
  graph::SetColor(14);
  vx::OutTextNoTilde(40, 40, "~O~pen ~");
  EXPECT_EQ(screen.TextAt(40, 40, 5, 14), "Open ");
  EXPECT_TRUE(screen.RegionIs(80, 40, 100, 47, 0)) << "nothing after the text";
}

TEST_F(GraphicsTest, OpenGraphics_StartsWithTheLibraryDefaultsOnBlack) {
  EXPECT_EQ(Settings(),
            "colour 15 bk 0 view 0,0,639,479 clip 1 text 0,0,1,0,2 fill 1,15 pattern 255 "
            "line 0,FFFF,1");
  EXPECT_EQ(bios::VideoMode(), bios::kVgaGraphicsMode);
  // Selecting a font that is not available would leave an error code, which the next line reads.
  graph::SetTextStyle(graph::SmallFont, graph::HorizDir, 4);
  EXPECT_EQ(graph::GraphResult(), graph::grOk) << "the small font is registered";
}

TEST_F(GraphicsTest, Beep_Is2000HzFor50Ms) {
  const int64_t start = screen.ElapsedMs();
  vx::Beep();
  EXPECT_EQ(screen.Beeps(), 1);
  EXPECT_EQ(screen.Backend().LastToneHz(), 2000);
  // The backend remembers the last frequency after the tone stops, so silence has to be checked
  // separately.
  EXPECT_FALSE(screen.Backend().ToneOn());
  EXPECT_EQ(screen.ElapsedMs() - start, 50);
}

TEST_F(GraphicsTest, InitMouse_ShowsTheCursorWithTheGraphicsLimits) {
  EXPECT_TRUE(vx::InitMouse());
  EXPECT_TRUE(vx::MousePresent());
  EXPECT_TRUE(mouse::Cursor().visible);
  EXPECT_EQ(vx::Mouse().MaxX, 639);
  EXPECT_EQ(vx::Mouse().MaxY, 479);
  vx::HideMouse();
  EXPECT_FALSE(mouse::Cursor().visible);
  vx::ShowMouse();
  EXPECT_TRUE(mouse::Cursor().visible);
}

// The request may equal the largest block exactly, and zero passes too. A failed check ends the
// program, so simply getting past both calls is the proof.
TEST_F(GraphicsTest, CheckMemory_PassesWhenTheLargestBlockSuffices) {
  rt::SetHeapBudget(16384);
  vx::CheckMemory(16384);
  vx::CheckMemory(0);
  SUCCEED();
}

// Asks for one byte more than the budget, the counterpart to the exact fit above.
TEST(CheckMemoryEnd, CheckMemory_TooLittleHeapIsRunTimeError9999) {
  const ui_test::ChildResult child = ui_test::RunInChild([] {
    rt::SetHeapBudget(16384);
    vx::CheckMemory(16385);
  });
  EXPECT_EQ(child.output, "Runtime error 9999 at 0000:0000.\n");
  // A process exit status keeps the low eight bits: 9999 is 0x270F, so the parent sees 0x0F, which
  // is 15.
  EXPECT_EQ(child.exitCode, 9999 & 0xFF);
}

// --- Graphics that cannot start ------------------------------------------------------------------

// Starts the host with the given backend in the child and reports afterwards, from an exit
// procedure, whether the screen is back in a text mode.
void StartHostAndOpenGraphics(const char* backend, const void* driver, const void* font) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  graph::ResetForTests();
  host::Settings settings;
  settings.backend = backend;
  std::string error;
  // A host that refuses to start prints a line that matches none of the expected outputs, so a
  // passing case proves that the failure came later, from OpenGraphics.
  if (!host::TryStart(settings, error)) {
    std::printf("host: %s\n", error.c_str());
    return;
  }
  // Has to be registered before OpenGraphics, which does not return on failure. Its line is
  // printed during program end, hence after the error message.
  rt::AddExitProc([] {
    std::printf("%s\n", bios::IsTextMode(bios::VideoMode()) ? "text mode" : "graphics mode");
  });
  vx::OpenGraphics(driver, font);
  // Reached only when OpenGraphics returns, and no expected output contains this text.
  std::printf("graphics started\n");
}

struct StartFailure {
  const char* name;
  const char* backend;
  const void* driver;
  const void* font;
  const char* output;
};

// Plain integers whose addresses are passed where a driver or a font image belongs; their contents
// are expected to be refused as invalid.
int g_notADriver = 0;
int g_notAFont = 0;

// The three cases stop at successive points: opening the screen, registering the driver and
// registering the font. The sdl case relies on both display variables being cleared, so that no
// window can open. Each must end in text mode with the message readable and exit code 1.
TEST(OpenGraphicsFailure, OpenGraphics_FailureIsReportedInTextWithExitCode1) {
  const StartFailure cases[] = {
      {"window cannot open", "sdl", graph::LinkedEgaVgaDriver(), graph::LinkedSmallFont(),
       "Error Initialize Graphics: Graphics hardware not detected\ntext mode\n"},
      {"driver refused", "headless", &g_notADriver, graph::LinkedSmallFont(),
       "Error registering driver: Invalid device driver file\ntext mode\n"},
      {"font refused: graphics are closed again", "headless", graph::LinkedEgaVgaDriver(),
       &g_notAFont, "Error registering font: Invalid font file\ntext mode\n"},
  };
  for (const StartFailure& c : cases) {
    SCOPED_TRACE(c.name);
    const ui_test::ChildResult child =
        ui_test::RunInChild([&c] { StartHostAndOpenGraphics(c.backend, c.driver, c.font); });
    EXPECT_EQ(child.output, c.output);
    EXPECT_EQ(child.exitCode, 1);
  }
}

}  // namespace
