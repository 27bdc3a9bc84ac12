// The base view: frame styles, flags, hit test, and what it saves and puts back.
#include <gtest/gtest.h>

#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "views/view.h"

namespace views_test {
namespace {

using ui_test::Snapshot;
using ui_test::ToolkitScreenTest;

using vx::View;

TEST(ViewFlags, FrameStyleFollowsThePriorityOfTheStyleFlags) {
  struct Case {
    uint32_t flags;
    uint8_t style;
  };
  // Plain wins over flat, flat over raised, and raised over sunken. Flags that name no style leave
  // it at none.
  for (const Case& c : {Case{0, vx::psNone}, Case{vx::vfSunken, vx::psSunken},
                        Case{vx::vfRaised | vx::vfSunken, vx::psRaised},
                        Case{vx::vfFlat | vx::vfRaised | vx::vfSunken, vx::psFlat},
                        Case{vx::vfPlain | vx::vfFlat | vx::vfRaised, vx::psNone},
                        Case{vx::vfNoFill | vx::vfDisabled, vx::psNone}}) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(vx::FrameStyleOf(c.flags), c.style);
  }
}

class ViewScreen : public ToolkitScreenTest {};

TEST_F(ViewScreen, ClearFlagsActsOnlyWhenEveryBitOfTheMaskIsSet) {
  View view(0, 0, 10, 10, 7, vx::vfNoSaveUnder);
  // The view does not have both bits of the mask, so nothing is cleared. With 0x0019 both are
  // present and 0x0010 remains.
  view.ClearFlags(0x0009);
  EXPECT_EQ(view.Flags, vx::vfNoSaveUnder);
  EXPECT_FALSE(view.HasFlags(0x0009));
  view.Flags = 0x0019;
  view.ClearFlags(0x0009);
  EXPECT_EQ(view.Flags, 0x0010u);
  // An empty mask asks for no bits, so it counts as fulfilled.
  EXPECT_TRUE(view.HasFlags(0));
}

TEST_F(ViewScreen, ZeroSizedViewIsOnePixelAndHitOnlyThere) {
  // The right and bottom edges belong to the view, so width 0 covers x 20 to 20, one pixel.
  View view(20, 30, 0, 0, 7, vx::vfNoSaveUnder);
  vx::Event e;
  e.What = vx::evMouse;
  struct Case {
    int16_t x, y;
    bool hit;
  };
  for (const Case& c :
       {Case{20, 30, true}, Case{21, 30, false}, Case{20, 29, false}, Case{19, 31, false}}) {
    e.Where = {c.x, c.y};
    EXPECT_EQ(view.ContainsMouse(e), c.hit) << c.x << "," << c.y;
  }
}

TEST_F(ViewScreen, DrawSavesTheScreenUnderItAndEraseRestoresItExactly) {
  for (int x = 100; x <= 200; ++x) {
    // Neighbouring pixels differ, by 7 across and 1 down modulo 16, so a background put back one
    // pixel off would not match. For example, (100, 100) gets 0 and (101, 100) gets 7.
    for (int y = 100; y <= 150; ++y) graph::PutPixel(x, y, (x * 7 + y) % 16);
  }
  // Reaches beyond the view on all sides, so that drawing or restoring outside its edges is
  // noticed too.
  const auto before = Snapshot(90, 90, 210, 160);
  View view(110, 105, 60, 30, graph::Cyan, vx::vfRaised);
  view.Draw();
  EXPECT_TRUE(screen.RegionIs(111, 106, 169, 134, graph::Cyan));
  EXPECT_EQ(screen.Pixel(110, 105), graph::White);  // raised: light top-left edge
  EXPECT_EQ(screen.Pixel(170, 135), graph::DarkGray);
  view.Erase();
  EXPECT_EQ(Snapshot(90, 90, 210, 160), before);
  // The saved copy stays: drawn and erased again, the picture is the same.
  view.Draw();
  view.Erase();
  EXPECT_EQ(Snapshot(90, 90, 210, 160), before);
}

TEST_F(ViewScreen, WithoutSaveUnderEraseLeavesThePlainDesktopGrey) {
  graph::SetFillStyle(graph::SolidFill, graph::Blue);
  graph::Bar(0, 0, 300, 300);
  View view(50, 50, 40, 20, graph::White, vx::vfNoSaveUnder | vx::vfFlat);
  view.Draw();
  EXPECT_EQ(screen.Pixel(50, 50), graph::DarkGray);
  view.Erase();
  // The area turns grey, not back to blue, because no copy was kept. The cleared rectangle
  // includes both edges, 50 + 40 = 90 and 50 + 20 = 70.
  EXPECT_TRUE(screen.RegionIs(50, 50, 90, 70, graph::LightGray));
  EXPECT_EQ(screen.Pixel(49, 49), graph::Blue);
  EXPECT_EQ(view.Background, nullptr);
}

TEST_F(ViewScreen, NoFillDrawsOnlyTheFrame) {
  graph::SetFillStyle(graph::SolidFill, graph::Blue);
  graph::Bar(0, 0, 300, 300);
  View view(50, 50, 40, 20, graph::White, vx::vfNoSaveUnder | vx::vfSunken | vx::vfNoFill);
  view.Draw();
  // The inside still shows the blue from before, not the view's white; only the outermost pixels
  // were drawn.
  EXPECT_TRUE(screen.RegionIs(51, 51, 89, 69, graph::Blue));
  EXPECT_EQ(screen.Pixel(50, 50), graph::DarkGray);
  EXPECT_EQ(screen.Pixel(90, 70), graph::LightGray);  // the light edge on a white view
}

TEST_F(ViewScreen, DestroyingAViewPutsBackTheSettingsOfItsConstruction) {
  // Has to come before the view is built, since the constructor is where the settings are
  // remembered.
  graph::SetColor(graph::Yellow);
  {
    View view(0, 0, 5, 5, 7, 0);
    // These changes are made while the view exists; its destructor, at the closing brace, must
    // undo them. Otherwise the colour would read red and the viewport 10 to 100.
    graph::SetColor(graph::Red);
    graph::SetViewPort(10, 10, 100, 100, graph::ClipOn);
  }
  EXPECT_EQ(graph::GetColor(), graph::Yellow);
  graph::ViewPortType port;
  graph::GetViewSettings(port);
  EXPECT_EQ(port.X1, 0);
  EXPECT_EQ(port.X2, 639);
}

}  // namespace
}  // namespace views_test
