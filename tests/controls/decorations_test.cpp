// Static text, frames and separator lines: the passive items of a dialog.
#include <gtest/gtest.h>

#include "controls/dialog_box.h"
#include "controls/frame_box.h"
#include "controls/static_text.h"
#include "tests/ui/toolkit/dialog_screen_test.h"

namespace controls_test {
namespace {

using ui_test::DialogScreenTest;
using ui_test::HeldClick;

using vx::DialogBox;

class DecorationsTest : public DialogScreenTest {
 protected:
  // Items are placed relative to (100, 100), so an item at (20, 40) is on the screen at (120,
  // 140).
  DialogBox dialog{100, 100, 400, 200, "Items", vx::DefaultColors, vx::vfNoSaveUnder};
};

TEST_F(DecorationsTest, StaticText_SizeIsMeasuredInTheDefaultFontWhateverItIsDrawnIn) {
  for (uint32_t flags : {uint32_t{0}, vx::vfSmallFont}) {
    vx::StaticText text(10, 10, 26, "Single pages has to be separeted by", 1, 7, flags);
    // 26 characters of 8 pixels make 208. The given width counts, not the text, which is longer,
    // and the small font does not change it.
    EXPECT_EQ(text.Width, 208);
    EXPECT_EQ(text.Height, 12);
  }
}

TEST_F(DecorationsTest, StaticText_DrawsItsTextOnItsStrip) {
  dialog.Draw();
  // Items added after the dialog was drawn need their own Draw to appear.
  vx::StaticText* text = dialog.AddText(20, 40, 10, "Hello", vx::DefaultColors[3], graph::White, 0);
  vx::StaticText* disabled = dialog.AddText(20, 60, 10, "Greyed", 1, graph::White, vx::vfDisabled);
  text->Draw();
  disabled->Draw();
  EXPECT_EQ(screen.TextAt(121, 142, 5, vx::DefaultColors[3]), "Hello");
  // "Hello" takes 5 * 8 = 40 pixels, so from offset 48 on the strip must be plain.
  EXPECT_TRUE(screen.RegionIs(120 + 48, 140, 120 + 80, 152, graph::White)) << "the strip, 80 wide";
  // vfDisabled wins over the colour 1 passed to AddText.
  EXPECT_EQ(screen.TextAt(121, 162, 6, graph::DarkGray), "Greyed");
  // MoveBy also redraws, so the text is found 100 pixels lower without another Draw.
  text->MoveBy(0, 100);
  EXPECT_EQ(screen.TextAt(121, 242, 5, vx::DefaultColors[3]), "Hello");
}

TEST_F(DecorationsTest, FrameBox_CaptionInterruptsTheTopEdge) {
  dialog.Draw();
  vx::FrameBox* frame = dialog.AddFrame(20, 60, 220, 75, "Frame", vx::vfNoFill | vx::vfFlat);
  frame->Draw();
  const int top = 160;
  EXPECT_EQ(screen.Pixel(120, top + 30), graph::DarkGray) << "left edge";
  EXPECT_EQ(screen.Pixel(200, top), graph::DarkGray) << "top edge right of the caption";
  EXPECT_EQ(screen.Pixel(126, top), vx::DefaultColors[2]) << "the caption's patch";
  // The caption is centred on the edge: its text starts 4 pixels above it.
  EXPECT_EQ(screen.TextAt(130, top - 4, 5, vx::DefaultColors[3]), "Frame");
  EXPECT_EQ(screen.Pixel(180, top + 30), vx::DefaultColors[2]) << "vfNoFill leaves the inside";
}

TEST_F(DecorationsTest, SeparatorLine_IsDarkGreyAndMovesWithAllFourEnds) {
  dialog.Draw();
  vx::SeparatorLine* line = dialog.AddLine(10, 150, 380, 150);
  ASSERT_NE(line, nullptr);
  line->Draw();
  EXPECT_TRUE(screen.RegionIs(110, 250, 480, 250, graph::DarkGray));
  line->MoveBy(5, 10);
  EXPECT_EQ(line->X1, 115);
  EXPECT_EQ(line->Y2, 260);
  EXPECT_TRUE(screen.RegionIs(115, 260, 485, 260, graph::DarkGray));
}

TEST_F(DecorationsTest, Decorations_NeverTakeTheFocusNorAClick) {
  dialog.AddText(20, 40, 10, "Hello", 1, 15, 0);
  dialog.AddFrame(20, 60, 220, 75, "Frame", vx::vfFlat);
  dialog.AddLine(10, 150, 380, 150);
  dialog.AddButton(300, 160, 0, 0, "O~K", vx::kbEnter, true, 0);
  EXPECT_EQ(dialog.ControlAt(1), nullptr);
  EXPECT_EQ(dialog.ControlAt(2), nullptr);
  EXPECT_EQ(dialog.ControlAt(3), nullptr);
  // The last item is the button, which has its caption already and takes no later label.
  dialog.SetLastLabel(0, 0, "ignored");
  dialog.Draw();
  screen.Script(HeldClick(130, 145) + "\n" + HeldClick(150, 190));
  OwnerSees(dialog);
  // The index starts at 1 and stays there although item 1 is a text; the button is item 4.
  EXPECT_EQ(dialog.FocusIndex, 1) << "clicks on decorations move no focus";
}

}  // namespace
}  // namespace controls_test
