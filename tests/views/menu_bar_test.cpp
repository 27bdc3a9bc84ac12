// The menu bar and its pull-down menus, driven by keys and the mouse as a user drives them.
#include <gtest/gtest.h>

#include <string>

#include "gfx/color_set.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "views/menu_bar.h"
#include "views/status_bar.h"

namespace views_test {
namespace {

using ui_test::HintIs;
using ui_test::ToolkitScreenTest;

using vx::Event;
using vx::MenuBar;

constexpr uint32_t kFlags = vx::vfNoSaveUnder | vx::vfFlat;
// Scan code 0x30 with character 0. It serves both as the command of the Gamma item and as the key
// that selects Bonus.
constexpr uint16_t kAltB = 0x3000;

// Entries: 1 "~Files", 2 "~Edit" (disabled), 3 "~Tools", 4 "~Bonus", 5 "~Go" (no pull-down).
// Tools starts with a separator, has a disabled item, and an item whose command is Alt-B's code.
class MenuScreen : public ToolkitScreenTest {
 protected:
  // The order of calls builds the structure: a pull-down belongs to the entry added last, and
  // items go to the newest pull-down. The status bar is made active first, because SetFocus
  // already shows the hint of the first entry.
  MenuScreen() {
    vx::ActiveStatusBar = &status;
    status.Draw();
    bar.AddEntry(10, "~Files", false, 0, "Files hint", 100);
    bar.AddPullDown(5, 15, kFlags);
    bar.AddItem("Open File", false, 7, "Open", 101);
    bar.AddSeparator();
    bar.AddItem("~Quit", false, 4, "", 111);
    // Edit and Tools by the named options, the others by the positional arguments.
    bar.AddEntry(60, "~Edit", 0, {.Disabled = true, .HelpContext = 200});
    bar.AddPullDown(55, 15, kFlags);
    bar.AddItem("~Undo", 21, {.HelpContext = 201});
    bar.AddEntry(110, "~Tools", 0, {.HelpContext = 300});
    bar.AddPullDown(105, 15, kFlags);
    bar.AddSeparator();
    bar.AddItem("~Alpha", 31, {.HelpContext = 301});
    bar.AddItem("~Beta", 32, {.Disabled = true, .HelpContext = 302});
    bar.AddItem("~Gamma", kAltB, {.HelpContext = 303});
    bar.AddEntry(170, "~Bonus", false, 0, "", 400);
    bar.AddPullDown(165, 15, kFlags);
    bar.AddItem("~Run", false, 41, "", 401);
    // Without a pull-down the entry carries its own command, 50, which Enter delivers directly.
    bar.AddEntry(230, "~Go", false, 50, "", 500);
    bar.SetFocus(true);
    bar.Draw();
  }
  // The global would otherwise still point at the status member after it is destroyed.
  ~MenuScreen() override { vx::ActiveStatusBar = nullptr; }

  // Queues the keys and hands the next input event to the bar.
  Event Press(std::string_view keys) {
    screen.Key(keys);
    return Feed();
  }
  // The returned event tells what the bar did: evNothing when it used the input up, a command when
  // something was chosen, and the original event when it did not take it.
  Event Feed() {
    Event e = NextInput();
    bar.HandleEvent(e);
    return e;
  }
  // The whole script is queued before the single Feed, because the bar follows the pointer itself
  // until the button is released. A script without the release would leave it waiting.
  Event Mouse(std::string_view script) {
    screen.Script(script);
    return Feed();
  }
  // Only for a current entry that has a pull-down, as the result is used without a check.
  uint8_t CurrentItem() const { return bar.CurrentPullDown()->Current; }

  // Declared before the bar, so it is built first and destroyed last.
  vx::StatusBar status{2, 463, 635, 14};
  MenuBar bar{2, 16, 635, 14, vx::DefaultColors, kFlags};
};

TEST_F(MenuScreen, StartsClosedOnTheFirstEntryHighlighted) {
  EXPECT_EQ(bar.Current, 1);
  EXPECT_FALSE(bar.IsOpen);
  // "Files" at (12, 19) in white on a black highlight from x 10.
  EXPECT_EQ(screen.TextAt(20, 19, 4, graph::White), "iles");
  EXPECT_EQ(screen.Pixel(10, 17), graph::Black);
  // The text starts 2 pixels right of the entry's x of 110. The two reads split "Tools" into its
  // hotkey letter and the rest.
  EXPECT_EQ(screen.TextAt(112, 19, 5, vx::DefaultColors[9]), "T    ");
  EXPECT_EQ(screen.TextAt(112, 19, 5, vx::DefaultColors[8]), " ools");
  EXPECT_EQ(screen.TextAt(62, 19, 4, vx::DefaultColors[10]), "Edit");  // disabled: no hotkey letter
  EXPECT_TRUE(HintIs("Files hint"));
}

TEST_F(MenuScreen, AltHotkeysOpenEntriesEvenDisabledOnes) {
  struct Case {
    const char* keys;
    int entry;
  };
  // Nothing is closed between the cases, so from the second on the key also has to switch away
  // from an open menu. Alt+F comes last to leave the Files pull-down on the screen for the checks
  // below.
  for (const Case& c : {Case{"Alt+T", 3}, Case{"Alt+E", 2}, Case{"Alt+F", 1}}) {
    SCOPED_TRACE(c.keys);
    const Event e = Press(c.keys);
    EXPECT_EQ(e.What, vx::evNothing);
    EXPECT_EQ(bar.Current, c.entry);
    EXPECT_TRUE(bar.IsOpen);
  }
  // The Files pull-down at (7, 31): a flat frame with its first item highlighted.
  EXPECT_EQ(screen.Pixel(7, 31), graph::DarkGray);
  EXPECT_EQ(screen.TextAt(12, 36, 4, graph::White), "Open");
  EXPECT_TRUE(HintIs("Open"));
}

TEST_F(MenuScreen, ArrowsStepAlongTheBarSkippingDisabledEntriesWithWrapAround) {
  // From 1 to 3, past the disabled entry 2. Later, Left from 1 wraps round to 5.
  Press("Right");
  EXPECT_EQ(bar.Current, 3);
  Press("Left");
  EXPECT_EQ(bar.Current, 1);
  Press("Left");
  EXPECT_EQ(bar.Current, 5);
  EXPECT_FALSE(bar.IsOpen);
  // Go was added with an empty hint, so its label without the tilde is shown instead.
  EXPECT_TRUE(HintIs("Go"));
}

TEST_F(MenuScreen, AnOpenMenuMovesWithTheSelection) {
  Press("Alt+F");
  Press("Right");
  EXPECT_EQ(bar.Current, 3);
  EXPECT_TRUE(bar.IsOpen);
  EXPECT_TRUE(screen.RegionIs(8, 35, 50, 60, graph::LightGray));  // Files' pull-down is gone
  EXPECT_EQ(screen.Pixel(107, 31), graph::DarkGray);              // Tools' is shown
}

TEST_F(MenuScreen, PullDownArrowsSkipSeparatorsAndDisabledItems) {
  Press("Alt+T");
  EXPECT_EQ(CurrentItem(), 1);  // a leading separator is still where it starts
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Press("Down");
    seen.push_back(CurrentItem());
  }
  // Item 1 is the separator and 3 is disabled, which leaves 2 and 4. Down from 4 wraps and passes
  // over the separator to 2.
  EXPECT_EQ(seen, (std::vector<int>{2, 4, 2, 4}));
  Press("Up");
  EXPECT_EQ(CurrentItem(), 2);
}

TEST_F(MenuScreen, EnterDeliversTheItemsCommandAndTheMenuStaysOpen) {
  Press("Alt+F");
  Press("Down");
  // The second round shows that delivering a command changes neither the selection nor the open
  // menu. Quit is item 3 because the separator counts as item 2.
  for (int i = 0; i < 2; ++i) {
    const Event e = Press("Enter");
    EXPECT_TRUE(e.IsCommand(4));
    EXPECT_TRUE(bar.IsOpen);
    EXPECT_EQ(CurrentItem(), 3);
  }
}

TEST_F(MenuScreen, EnterOnAClosedEntryOpensItOrDeliversTheEntrysCommand) {
  EXPECT_EQ(Press("Enter").What, vx::evNothing);
  EXPECT_TRUE(bar.IsOpen);
  Press("Esc");
  // The hotkey only selects an entry without a pull-down; its command needs the Enter that
  // follows.
  EXPECT_EQ(Press("Alt+G").What, vx::evNothing);
  EXPECT_EQ(bar.Current, 5);
  EXPECT_TRUE(Press("Enter").IsCommand(50));
}

TEST_F(MenuScreen, EscClosesAnOpenMenuAndOtherwiseBecomesCommandFour) {
  Press("Alt+F");
  EXPECT_EQ(Press("Esc").What, vx::evNothing);
  EXPECT_FALSE(bar.IsOpen);
  // This is the full rectangle of the Files pull-down: 7 + 82 = 89 and 31 + 33 = 64, both edges
  // included.
  EXPECT_TRUE(screen.RegionIs(7, 31, 89, 64, graph::LightGray));
  EXPECT_TRUE(Press("Esc").IsCommand(vx::cmQuit));
}

TEST_F(MenuScreen, PlainLetterChoosesAnItemAndAltLetterLooksOnTheBar) {
  Press("Alt+F");
  const Event chosen = Press("q");
  EXPECT_TRUE(chosen.IsCommand(4));
  EXPECT_EQ(CurrentItem(), 3);
  // The letter is matched in either case, and the menu is still open from the first choice.
  EXPECT_TRUE(Press("Q").IsCommand(4));
  Press("Alt+B");
  EXPECT_EQ(bar.Current, 4);
  EXPECT_EQ(Press("x").What, vx::evKeyDown);  // no item of Bonus has it
}

TEST_F(MenuScreen, KeyEqualToAnItemsCommandIsNeverTakenAsABarHotkey) {
  Press("Alt+T");
  // Tools stays current though closed, and its Gamma item has Alt-B's code as command. The key
  // therefore comes back unchanged for the caller, whereas with Files current the same key selects
  // Bonus.
  Press("Esc");
  const Event e = Press("Alt+B");
  EXPECT_TRUE(e.IsKey(kAltB));
  EXPECT_EQ(bar.Current, 3);
  EXPECT_FALSE(bar.IsOpen);
}

TEST_F(MenuScreen, HelpContextIsTheOpenItemsOrTheEntrys) {
  EXPECT_EQ(bar.GetHelpContext(), 100);
  Press("Alt+F");
  Press("Down");
  EXPECT_EQ(bar.GetHelpContext(), 111);
  Press("Esc");
  EXPECT_EQ(bar.GetHelpContext(), 100);
  Press("Left");
  EXPECT_EQ(bar.GetHelpContext(), 500);
}

TEST_F(MenuScreen, HintsFollowTheSelection) {
  Press("Alt+F");
  // The item's own hint, not its label "Open File". Quit has no hint and falls back to its label.
  EXPECT_TRUE(HintIs("Open"));
  Press("Down");
  EXPECT_TRUE(HintIs("Quit"));
  Press("Esc");
  EXPECT_TRUE(HintIs("Files hint"));
  Press("Right");
  EXPECT_TRUE(HintIs("Tools"));
}

TEST_F(MenuScreen, ClickOnAnEntryOpensItAndTheMenuStaysOpenAfterRelease) {
  const Event e = Mouse("move 120 22\npress left\nwait 30\nrelease left");
  EXPECT_EQ(e.What, vx::evNothing);
  EXPECT_EQ(bar.Current, 3);
  EXPECT_TRUE(bar.IsOpen);
}

TEST_F(MenuScreen, DraggingOverTheBarSwitchesEntriesByTheXCoordinateOnly) {
  // The bar ends at y 30, so the pointer is well below it at y 60 and 120, yet x 120 still selects
  // Tools and x 180 Bonus. The release lies on no item and leaves the menu open.
  Mouse(
      "move 15 22\npress left\nwait 20\nmove 120 60\nwait 20\nmove 180 120\nwait 20\nrelease left");
  EXPECT_EQ(bar.Current, 4);
  EXPECT_TRUE(bar.IsOpen);
  EXPECT_EQ(screen.Pixel(167, 31), graph::DarkGray);
}

TEST_F(MenuScreen, ClicksOnDisabledEntriesDoNothing) {
  const Event e = Mouse("move 65 22\npress left\nwait 30\nrelease left");
  // The press comes back as a mouse event, so the caller can still use it.
  EXPECT_TRUE(e.IsMouse(vx::mbLeft));
  EXPECT_EQ(bar.Current, 1);
  EXPECT_FALSE(bar.IsOpen);
}

TEST_F(MenuScreen, ReleaseOnAnItemChoosesItAndBetweenItemsChoosesNothing) {
  Press("Alt+F");
  // Files items: "Open File" at y 36, the separator's band 40..52, "~Quit" at y 52.
  const Event between = Mouse("move 30 37\npress left\nwait 20\nmove 30 49\nwait 20\nrelease left");
  EXPECT_EQ(between.What, vx::evNothing);
  EXPECT_EQ(CurrentItem(), 1);
  const Event chosen = Mouse("move 30 37\npress left\nwait 20\nmove 30 55\nwait 20\nrelease left");
  EXPECT_TRUE(chosen.IsCommand(4));
  EXPECT_EQ(CurrentItem(), 3);
  EXPECT_TRUE(bar.IsOpen);
}

// The first entry is current although it is disabled. The search for the next enabled entry has to
// give up after a full round, or these keys would never return.
TEST_F(ToolkitScreenTest, BarWhoseEntriesAreAllDisabledKeepsItsSelection) {
  MenuBar bar(2, 16, 635, 14, vx::DefaultColors, kFlags);
  bar.AddEntry(10, "~One", true, 0, "", 1);
  bar.AddEntry(60, "~Two", true, 0, "", 2);
  bar.SetFocus(true);
  bar.Draw();
  for (const char* keys : {"Right", "Left", "Right"}) {
    screen.Key(keys);
    Event e = NextInput();
    bar.HandleEvent(e);
    EXPECT_EQ(bar.Current, 1);
  }
  EXPECT_EQ(screen.Pixel(10, 17), graph::Black);  // still highlighted
  screen.Script("move 65 22\npress left\nwait 30\nrelease left");
  Event click = NextInput();
  bar.HandleEvent(click);
  EXPECT_EQ(bar.Current, 1);
  EXPECT_FALSE(bar.IsOpen);
}

TEST_F(ToolkitScreenTest, PullDownWithoutItemsOpensAndChoosesNothing) {
  MenuBar bar(2, 16, 635, 14, vx::DefaultColors, kFlags);
  bar.AddEntry(10, "~Empty", false, 0, "", 1);
  bar.AddPullDown(5, 15, kFlags);
  bar.SetFocus(true);
  bar.Draw();
  // The first Enter opens the empty menu and the second finds nothing to choose; both are used up.
  // The help context is then 0, not the entry's 1.
  for (int i = 0; i < 2; ++i) {
    screen.Key("Enter");
    Event e = NextInput();
    bar.HandleEvent(e);
    EXPECT_EQ(e.What, vx::evNothing);
  }
  EXPECT_TRUE(bar.IsOpen);
  EXPECT_EQ(bar.GetHelpContext(), 0);
}

TEST_F(ToolkitScreenTest, AddingBeyondTheLimitsIsIgnored) {
  MenuBar bar(2, 16, 635, 14, vx::DefaultColors, kFlags);
  // Once the pull-downs are used up, the remaining rounds still call AddItem, so these calls must
  // be ignored as well.
  for (int i = 0; i < 25; ++i) {
    bar.AddEntry(static_cast<int16_t>(10 * i), "~x", false, 0, "", 0);
    bar.AddPullDown(0, 15, kFlags);
    for (int j = 0; j < 25; ++j) bar.AddItem("item", false, 1, "", 0);
  }
  EXPECT_EQ(bar.EntryCount, vx::kMaxMenuEntries);
  EXPECT_EQ(bar.PullDownCount, vx::kMaxMenuEntries);
  EXPECT_EQ(bar.PullDownOf(20)->ItemCount, vx::kMaxMenuItems);
}

TEST_F(ToolkitScreenTest, PullDownLayoutGivesTwelveRowsPerItemAndFourPerSeparator) {
  MenuBar bar(2, 16, 635, 14, vx::DefaultColors, kFlags);
  bar.AddEntry(10, "~Files", false, 0, "", 0);
  bar.AddPullDown(5, 15, kFlags);
  bar.AddItem("Open File", false, 7, "", 0);
  bar.AddSeparator();
  bar.AddItem("~Quit", false, 4, "", 0);
  const vx::PullDownMenu& menu = *bar.PullDownOf(1);
  EXPECT_EQ(menu.X, 7);
  EXPECT_EQ(menu.Y, 31);
  EXPECT_EQ(menu.Width, 82);  // "Open File": 72 + 10
  // Two items of 12 rows and a separator of 4 make 28, and 5 more rows give 33.
  EXPECT_EQ(menu.Height, 33);
  EXPECT_EQ(menu.ItemAt(1)->Y, 36);
  // The step down to a row is that row's own height: 36 + 4 = 40 for the separator, then 40 + 12 =
  // 52 for Quit.
  EXPECT_EQ(menu.ItemAt(2)->Y, 40);
  EXPECT_EQ(menu.ItemAt(3)->Y, 52);
  EXPECT_EQ(menu.ItemAt(3)->X, 12);
}

}  // namespace
}  // namespace views_test
