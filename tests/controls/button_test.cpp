/*
 * Checks push buttons from their measurements up to the key codes they hand to a dialog's owner.
 * Some tests build a Button alone and read its fields; the others add buttons to a dialog, queue
 * keys or mouse moves on the screen harness, and then let NextKey or OwnerSees run the dialog over
 * that input. Results are read from the returned events, from single pixels and from the flashes
 * recorded during waits. Positions given to AddButton count from the dialog's corner, while the
 * mouse scripts use screen positions.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/button.h"
#include "controls/dialog_box.h"
#include "tests/ui/toolkit/dialog_screen_test.h"

namespace controls_test {
namespace {

using ui_test::DialogScreenTest;
using ui_test::Flashes;
using ui_test::HasKey;
using ui_test::HeldClick;
using ui_test::ShownPressed;

using vx::Button;
using vx::DialogBox;
using vx::Event;

class ButtonTest : public DialogScreenTest {
 protected:
  // With the corner at (100, 100), a button added at (20, 100) covers x 120 to 190 and y 200 to
  // 220 on the screen in its default size. The mouse positions in the tests follow from this.
  DialogBox dialog{100, 100, 300, 150, "Buttons", vx::DefaultColors, vx::vfNoSaveUnder};
};

TEST_F(ButtonTest, Button_ZeroSizeMeansSeventyByTwenty) {
  struct Case {
    int16_t width, height, expectedWidth, expectedHeight;
  };
  // Width and height fall back separately: 0 by 12 gives 70 by 12.
  for (const Case& c :
       {Case{0, 0, 70, 20}, Case{110, 0, 110, 20}, Case{0, 12, 70, 12}, Case{150, 50, 150, 50}}) {
    Button button(10, 10, c.width, c.height, "~OK", vx::kbEnter, false, vx::DefaultColors, 0);
    EXPECT_EQ(button.Width, c.expectedWidth);
    EXPECT_EQ(button.Height, c.expectedHeight);
  }
}

TEST_F(ButtonTest, Button_LabelIsCentredInItsFont) {
  Button normal(10, 10, 0, 0, "~Cancel", vx::kbEsc, false, vx::DefaultColors, 0);
  // The tilde only marks the hotkey and takes no room, so the label is six characters of 8 pixels,
  // 48 in all. That gives LabelX 10 + 11 = 21 and LabelY 10 + 6 + 1 = 17.
  EXPECT_EQ(normal.LabelX, 10 + (70 - 48) / 2);
  EXPECT_EQ(normal.LabelY, 10 + (20 - 8) / 2 + 1);
  Button small(10, 10, 0, 0, "~Cancel", vx::kbEsc, false, vx::DefaultColors, vx::vfSmallFont);
  EXPECT_LT(small.LabelY, normal.LabelY) << "the small font sits one row above centre";
  EXPECT_NE(small.LabelX, normal.LabelX) << "measured in the small font";
}

TEST_F(ButtonTest, Button_DrawnWithBevelAndDefaultFrame) {
  Button* ok = dialog.AddButton(20, 100, 0, 0, "O~K", vx::kbEnter, true, 0);
  Button* cancel = dialog.AddButton(110, 100, 0, 0, "~Cancel", vx::kbEsc, false, 0);
  // Focus goes to Cancel, so that the look of the default button and the look of the focused
  // button are seen on two different buttons.
  dialog.SetFocusIndex(2);
  dialog.Draw();
  // Dark outer frame, white top-left bevel of a released button.
  EXPECT_EQ(screen.Pixel(ok->X - 1, ok->Y + 10), graph::DarkGray);
  EXPECT_EQ(screen.Pixel(ok->X + 10, ok->Y + 1), graph::White);
  EXPECT_EQ(screen.Pixel(ok->X + 10, ok->Y + ok->Height - 1), graph::DarkGray);
  // The default button's dotted frame round its label, in the label colour (not focused).
  const int frameY = ok->LabelY - 3;
  // The stretch from 3 pixels left of the label to 17 right of its start is 21 pixels long. A
  // solid line would count 21, and stray pixels would hardly pass 4.
  int dots = 0;
  for (int x = ok->LabelX - 3; x <= ok->LabelX + 17; ++x)
    dots += screen.Pixel(x, frameY) == vx::DefaultColors[3];
  EXPECT_GT(dots, 4);
  EXPECT_LT(dots, 21) << "dotted, not solid";
  // The focused button's label is in the focus colour; the hotkey letter in the hotkey colour.
  EXPECT_EQ(screen.TextAt(cancel->LabelX + 8, cancel->LabelY, 5, vx::DefaultColors[4]), "ancel");
  // The hotkey letter has a colour of its own, so it is read apart from the rest of the label. In
  // "O~K" that letter is the second one, 8 pixels further on.
  EXPECT_EQ(screen.TextAt(cancel->LabelX, cancel->LabelY, 1, vx::DefaultColors[5]), "C");
  EXPECT_EQ(screen.TextAt(ok->LabelX + 8, ok->LabelY, 1, vx::DefaultColors[5]), "K");
}

TEST_F(ButtonTest, Button_EnterOnFocusedButtonFlashesItAndGivesItsKeyCode) {
  Button* ok = dialog.AddButton(20, 100, 0, 0, "O~K", vx::kbEnter, true, 0);
  Button* cancel = dialog.AddButton(110, 100, 0, 0, "~Cancel", vx::kbEsc, false, 0);
  // OK is the default button and has Enter as its key code, so moving the focus to Cancel shows
  // which of the two Enter obeys.
  dialog.SetFocusIndex(2);
  dialog.Draw();
  screen.Key("Enter");
  EXPECT_TRUE(NextKey(dialog).IsKey(vx::kbEsc)) << "Enter on a focused Cancel cancels";
  ASSERT_EQ(Flashes(waits).size(), 1u) << "only Cancel flashes, not the default button";
  EXPECT_TRUE(ShownPressed(*Flashes(waits)[0], *cancel));
  EXPECT_FALSE(ShownPressed(*Flashes(waits)[0], *ok));
  EXPECT_FALSE(cancel->Pressed);
}

TEST_F(ButtonTest, Button_MousePressCountsOnlyWhenReleasedOnTheButton) {
  struct Case {
    const char* name;
    int releaseX, releaseY;
    bool givesCommand;
  };
  const Case cases[] = {{"released on it", 140, 210, true},
                        {"released beside it", 250, 210, false},
                        {"left and brought back", 140, 212, true}};
  // Each case gets a new dialog, so no press or focus carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogBox box(100, 100, 300, 150, "Buttons", vx::DefaultColors, vx::vfNoSaveUnder);
    box.AddButton(20, 100, 0, 0, "~Go", 0x1234, false, 0);
    box.Draw();
    Button& go = *static_cast<Button*>(box.ItemAt(1));
    // Every case presses on the button and drags off it to (300, 300) before going to its release
    // point. Only the place of the release decides: x 140 lies within 120 to 190, x 250 does not.
    screen.Script("move 135 210\npress left\nwait 30\nmove 300 300\nwait 30\nmove " +
                  std::to_string(c.releaseX) + " " + std::to_string(c.releaseY) +
                  "\nwait 30\nrelease left");
    const std::vector<Event> seen = OwnerSees(box);
    EXPECT_FALSE(go.Pressed);
    if (c.givesCommand) {
      ASSERT_EQ(seen.size(), 1u) << "the key code comes once";
      EXPECT_TRUE(seen[0].IsKey(0x1234));
    } else {
      EXPECT_TRUE(seen.empty());
    }
  }
}

TEST_F(ButtonTest, Button_ArrowsMoveTheFocusUnlessNoArrowKeys) {
  struct Case {
    uint32_t flags;
    const char* key;
    uint8_t focusAfter;
  };
  // The focus starts on button 1. With only two buttons Up and Left also end on button 2, as the
  // focus wraps round.
  const Case cases[] = {{0, "Down", 2},
                        {0, "Right", 2},
                        {0, "Up", 2},
                        {0, "Left", 2},
                        {vx::vfNoArrowKeys, "Down", 1},
                        {vx::vfNoArrowKeys, "Up", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.flags ? " with vfNoArrowKeys" : ""));
    DialogBox box(100, 100, 300, 150, "Buttons", vx::DefaultColors, vx::vfNoSaveUnder);
    box.AddButton(20, 100, 0, 0, "~One", 1001, false, c.flags);
    box.AddButton(110, 100, 0, 0, "~Two", 1002, false, c.flags);
    box.Draw();
    screen.Key(c.key);
    OwnerSees(box);
    EXPECT_EQ(box.FocusIndex, c.focusAfter);
  }
}

TEST_F(ButtonTest, Button_ToolButtonHasNoBevelAndSinksWhilePressed) {
  // The dialog is drawn before the tool button exists, so the button's pixels below come from its
  // own drawing alone.
  dialog.Draw();
  Button* tool =
      dialog.AddButton(10, 21, 40, 12, "~1Tool", 0, false, vx::vfToolButton | vx::vfSmallFont);
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(tool->HasFlags(vx::vfRaised));
  tool->Draw();
  const int left = tool->X, top = tool->Y, right = tool->X + tool->Width;
  EXPECT_EQ(screen.Pixel(left - 1, top + 5), vx::DefaultColors[2]) << "no bevel outside the panel";
  EXPECT_EQ(screen.Pixel(left, top + 5), graph::White) << "raised: light upper left";
  // SetPressed repaints the button itself: the pixels are read right after it with no call to
  // Draw. It also swaps the raised and sunken flags, and with them the light and dark edges.
  tool->SetPressed(true);
  EXPECT_TRUE(tool->HasFlags(vx::vfSunken));
  EXPECT_FALSE(tool->HasFlags(vx::vfRaised));
  EXPECT_EQ(screen.Pixel(left, top + 5), graph::DarkGray) << "sunken: dark upper left";
  EXPECT_EQ(screen.Pixel(right, top + 5), graph::White);
  tool->SetPressed(false);
  EXPECT_TRUE(tool->HasFlags(vx::vfRaised));
  EXPECT_EQ(screen.Pixel(left, top + 5), graph::White);
}

TEST_F(ButtonTest, Button_ToolButtonClickGivesKeyCodeZero) {
  dialog.AddButton(10, 21, 40, 12, "~1Tool", 0, false, vx::vfToolButton | vx::vfSmallFont);
  dialog.Draw();
  // The tool button covers x 110 to 150 and y 121 to 133 on the screen, so the click lands inside
  // it.
  screen.Script("move 125 127\npress left\nwait 30\nrelease left");
  EXPECT_TRUE(NextKey(dialog).IsKey(0)) << "a key event that owners ignore";
}

TEST_F(ButtonTest, Button_HotkeyFlashesAndGivesItsKeyCode) {
  dialog.AddButton(20, 100, 0, 0, "O~K", vx::kbEnter, true, 0);
  Button* test = dialog.AddButton(110, 100, 0, 0, "~Test", 1000, false, 0);
  dialog.Draw();
  // T is the letter after the tilde. The focus is still on OK, so the hotkey has to reach a button
  // that does not have it.
  screen.Key("Alt+T");
  EXPECT_TRUE(NextKey(dialog).IsKey(1000));
  ASSERT_EQ(Flashes(waits).size(), 1u);
  EXPECT_TRUE(ShownPressed(*Flashes(waits)[0], *test));
  EXPECT_EQ(dialog.FocusIndex, 2) << "the button takes the focus";
}

TEST_F(ButtonTest, Button_DisabledButtonIgnoresHotkeyAndClick) {
  dialog.AddButton(20, 100, 0, 0, "O~K", vx::kbEnter, true, 0);
  dialog.AddButton(110, 100, 0, 0, "~Test", 1000, false, vx::vfDisabled);
  dialog.Draw();
  screen.Key("Alt+T");
  // The point lies inside the disabled button, which covers x 210 to 280 and y 200 to 220. Key and
  // click are both queued before the dialog runs, so one pass checks the two ways of reaching it.
  screen.Script(HeldClick(240, 210));
  EXPECT_FALSE(HasKey(OwnerSees(dialog), 1000));
  EXPECT_TRUE(Flashes(waits).empty());
  EXPECT_EQ(dialog.FocusIndex, 1);
}

}  // namespace
}  // namespace controls_test
