// The dialog window: focus movement, the default button, hotkeys, the dialog's copy of the
// program-wide rules (Alt-X, right and middle button, status bar, screen saver) and the mouse
// (close box, dragging, clicks outside).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/dialog_box.h"
#include "gfx/graphics.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/dialog_screen_test.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "views/service_hooks.h"

namespace views_test {
namespace {

using ui_test::BoxShowsSmallText;
using ui_test::DialogScreenTest;
using ui_test::Flashes;
using ui_test::HasKey;
using ui_test::HeldClick;
using ui_test::HintIs;
using ui_test::kEndOfInput;
using ui_test::RefusingField;
using ui_test::ShownPressed;
using ui_test::Snapshot;
using ui_test::WaitRecorder;

using vx::DialogBox;
using vx::Event;

// What the "E~xit" button gives the owner. It has to differ from the key word of Alt-X, so that
// the event tells whether the button was triggered or the key merely came through.
constexpr uint16_t cmLeave = 0x4C00;

// Gives the tests one dialog with a fixed item order. Items 1, 5 and 7 can take the focus; 2, 4
// and 6 are passive and 3 is disabled. Many expectations below are these numbers, so a new item
// belongs at the end, as the Alt-X test adds its own.
class DialogTest : public DialogScreenTest {
 protected:
  // The dialog at (100, 100), 400 x 200, with items 1..7: button "~One", static text, disabled
  // button "~Two", frame, check box "~Check", line, button "T~hree" (the default).
  std::unique_ptr<DialogBox> MakeDialog(uint32_t flags = vx::vfNoSaveUnder) {
    auto d = std::make_unique<DialogBox>(100, 100, 400, 200, "Dialog", vx::DefaultColors, flags);
    d->AddButton(20, 160, 0, 0, "~One", 1001, false, 0);
    // SetLastHint and SetLastLabel work on the item added last, so they must follow it directly.
    d->SetLastHint("Hint one");
    d->AddText(20, 30, 20, "Some text", 1, 3, 0);
    d->AddButton(110, 160, 0, 0, "~Two", 1002, false, vx::vfDisabled);
    d->AddFrame(10, 60, 200, 80, "Frame", vx::vfFlat | vx::vfNoFill);
    d->AddCheckBox(20, 80, checked, 0);
    d->SetLastLabel(40, 81, "~Check");
    d->SetLastHint("Hint check");
    d->AddLine(10, 150, 390, 150);
    d->AddButton(200, 160, 0, 0, "T~hree", vx::kbEnter, true, 0);
    return d;
  }
  // The cast is not checked: use it with the index of a button, here 1, 3 or 7.
  vx::Button& ButtonAt(DialogBox& d, int index) {
    return *static_cast<vx::Button*>(d.ItemAt(index));
  }

  int FocusedCount(DialogBox& d) {
    int n = 0;
    // ControlAt gives null for text, frames and lines, so the pointer is tested before Focused is
    // read.
    for (int i = 1; i <= d.ItemCount(); ++i) n += d.ControlAt(i) && d.ControlAt(i)->Focused ? 1 : 0;
    return n;
  }

  // The check box writes to this, and the fixture outlives the dialogs made in the tests. Tests
  // with several cases set it back themselves.
  bool checked = false;
};

// The focus goes round 1, 5, 7 and back. Starting on a passive item is allowed: from 2, Tab finds
// 5, and from 4, Shift+Tab passes the disabled 3 and the text 2 and finds 1.
TEST_F(DialogTest, FocusNext_SkipsDisabledAndPassiveItemsAndWrapsAround) {
  struct Case {
    uint8_t start;
    const char* keys;
    uint8_t expected;
  };
  const Case cases[] = {{1, "Tab", 5},       {5, "Tab", 7},       {7, "Tab", 1},
                        {1, "Shift+Tab", 7}, {5, "Shift+Tab", 1}, {7, "Tab Tab Tab", 7},
                        {2, "Tab", 5},       {4, "Shift+Tab", 1}, {1, "Tab Shift+Tab", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + c.keys);
    auto d = MakeDialog();
    d->SetFocusIndex(c.start);
    d->Draw();
    screen.Key(c.keys);
    OwnerSees(*d);
    EXPECT_EQ(d->FocusIndex, c.expected);
    // A count above one would mean that the control left behind kept its focus mark.
    EXPECT_EQ(FocusedCount(*d), 1);
    EXPECT_TRUE(d->ControlAt(c.expected)->Focused);
  }
}

TEST_F(DialogTest, FocusNext_FocusShowsTheControlsHint) {
  auto d = MakeDialog();
  d->Draw();
  EXPECT_TRUE(HintIs("Hint one"));
  screen.Key("Tab");
  OwnerSees(*d);
  EXPECT_TRUE(HintIs("Hint check"));
  screen.Key("Tab");
  OwnerSees(*d);
  // Item 7 was given no hint, so its caption is shown, without the hotkey's "~".
  EXPECT_TRUE(HintIs("Three")) << "without a hint the label stands in";
}

TEST_F(DialogTest, SetFocusIndex_OnAPassiveItemShowsNoFocus) {
  auto d = MakeDialog();
  // The index is taken as given, even for a frame; it is not moved on to the next control.
  d->SetFocusIndex(4);
  d->Draw();
  EXPECT_EQ(FocusedCount(*d), 0);
  EXPECT_EQ(d->FocusIndex, 4);
}

// With no other enabled control the search for the next one has to end where it began instead of
// running on. If item 2 is disabled too, the index stays on it but no control is shown focused.
TEST_F(DialogTest, FocusNext_SingleOrNoEnabledControlKeepsTheFocus) {
  for (int enabled : {0, 1}) {
    SCOPED_TRACE(enabled);
    DialogBox d(100, 100, 400, 200, "Dialog", vx::DefaultColors, vx::vfNoSaveUnder);
    d.AddText(20, 30, 20, "Some text", 1, 3, 0);
    d.AddButton(20, 160, 0, 0, "~One", 1001, false, enabled ? 0 : vx::vfDisabled);
    d.AddButton(110, 160, 0, 0, "~Two", 1002, false, vx::vfDisabled);
    d.SetFocusIndex(2);
    d.Draw();
    screen.Key("Tab Shift+Tab Tab");
    OwnerSees(d);
    EXPECT_EQ(d.FocusIndex, 2);
    EXPECT_EQ(FocusedCount(d), enabled);
  }
}

TEST_F(DialogTest, Enter_FlashesTheDefaultButtonUnlessItIsFocused) {
  struct Case {
    uint8_t focus;
    std::size_t flashes;
  };
  // With the focus on the check box the dialog flashes button 7. With the focus on button 7 the
  // button flashes itself, and the dialog must not add a second flash.
  for (const Case& c : {Case{5, 1}, Case{7, 1}}) {
    SCOPED_TRACE(int(c.focus));
    // The recorder lives as long as the test, so the first case's flash would be counted again in
    // the second.
    waits.Clear();
    auto d = MakeDialog();
    d->SetFocusIndex(c.focus);
    d->Draw();
    screen.Key("Enter");
    const std::vector<Event> seen = OwnerSees(*d);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].IsKey(vx::kbEnter)) << "the owner accepts";
    ASSERT_EQ(Flashes(waits).size(), c.flashes)
        << "one flash: the dialog's, or the focused button's own";
    // The flash is over when OwnerSees returns, so the pressed look is read from the screen kept
    // with the wait, and the button itself must be released again.
    EXPECT_TRUE(ShownPressed(*Flashes(waits)[0], ButtonAt(*d, 7)));
    EXPECT_FALSE(ButtonAt(*d, 7).Pressed);
  }
}

TEST_F(DialogTest, Enter_WithoutADefaultButtonIsJustEnter) {
  DialogBox d(100, 100, 400, 200, "Dialog", vx::DefaultColors, vx::vfNoSaveUnder);
  d.AddCheckBox(20, 80, checked, 0);
  d.Draw();
  screen.Key("Enter");
  EXPECT_TRUE(HasKey(OwnerSees(d), vx::kbEnter));
  EXPECT_TRUE(Flashes(waits).empty());
}

// An enabled button's hotkey is replaced by the button's command: Alt+O comes back as 1001, and
// Alt+H as Enter. With a check box or a disabled button the owner gets the key word itself.
TEST_F(DialogTest, Hotkeys_ButtonsGiveTheirKeyCodeAndTakeTheFocus) {
  struct Case {
    const char* key;
    uint16_t ownerSees;  // the key word that comes back
    uint8_t focus;
    bool checked;
  };
  const Case cases[] = {{"Alt+O", 1001, 1, false},
                        {"Alt+H", vx::kbEnter, 7, false},
                        {"Alt+T", 0x1400, 5, false},  // a disabled button's: nothing happens
                        {"Alt+C", 0x2E00, 5, true}};  // the focused box's own: it toggles
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // An earlier case may have toggled the box, and the new dialog would start with that value.
    checked = false;
    auto d = MakeDialog();
    d->SetFocusIndex(5);
    d->Draw();
    screen.Key(c.key);
    const std::vector<Event> seen = OwnerSees(*d);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].IsKey(c.ownerSees));
    EXPECT_EQ(d->FocusIndex, c.focus);
    EXPECT_EQ(checked, c.checked);
  }
}

// The first item refuses to give up the focus. Nothing that would move on or accept gets past it,
// but Esc and the Cancel button end the dialog all the same.
TEST_F(DialogTest, InvalidField_KeepsTheFocusButNotAgainstCancel) {
  struct Case {
    const char* name;
    std::string script;
    bool endsDialog;
    uint16_t key;
  };
  const Case cases[] = {{"Tab", "key Tab", false, 0},
                        {"Shift-Tab", "key Shift+Tab", false, 0},
                        {"hotkey of OK", "key Alt+O", false, 0},
                        {"hotkey of a check box", "key Alt+C", false, 0},
                        {"click on OK", HeldClick(150, 270), false, 0},
                        {"hotkey of Cancel", "key Alt+C", true, vx::kbEsc},
                        {"Esc", "key Esc", true, vx::kbEsc}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool valid = false;
    // Alt+C is used for two cases. Here it must mean Cancel; otherwise Cancel has no hotkey and
    // the check box "~Check" answers to it, so the two never compete in one dialog.
    const bool cancelCase = c.key == vx::kbEsc && c.script == "key Alt+C";
    DialogBox d(100, 100, 400, 200, "Dialog", vx::DefaultColors, vx::vfNoSaveUnder);
    // These are screen coordinates, (20, 30) inside the dialog; the buttons below are placed
    // relative to it.
    d.Emplace<RefusingField>(vx::ikStringField, 120, 130, valid);
    d.AddButton(20, 160, 0, 0, "~OK", vx::kbEnter, true, 0);
    d.AddButton(110, 160, 0, 0, cancelCase ? "~Cancel" : "Cancel", vx::kbEsc, false, 0);
    if (!cancelCase) {
      d.AddCheckBox(20, 80, checked, 0);
      d.SetLastLabel(40, 81, "~Check");
    }
    d.Draw();
    screen.Script(c.script);
    const std::vector<Event> seen = OwnerSees(d);
    EXPECT_EQ(HasKey(seen, vx::kbEnter), false) << "never accepted";
    EXPECT_EQ(HasKey(seen, vx::kbEsc), c.endsDialog);
    if (!c.endsDialog) {
      EXPECT_EQ(d.FocusIndex, 1) << "the field keeps the focus";
    }
  }
}

TEST_F(DialogTest, MouseButtons_RightActsAsEscAndMiddleAsF1) {
  struct Case {
    std::string script;
    uint16_t key;
  };
  // The right button counts as Esc outside the dialog too, at (20, 20), where a left click merely
  // beeps.
  for (const Case& c :
       {Case{HeldClick(300, 200, "right"), vx::kbEsc}, Case{HeldClick(20, 20, "right"), vx::kbEsc},
        Case{HeldClick(300, 200, "middle"), vx::kbF1}}) {
    SCOPED_TRACE(c.script);
    auto d = MakeDialog();
    d->Draw();
    screen.Script(c.script);
    const std::vector<Event> seen = OwnerSees(*d);
    // A held click is a press and a release; the release must not give a second key.
    ASSERT_EQ(seen.size(), 1u) << "one key for one press";
    EXPECT_TRUE(seen[0].IsKey(c.key));
  }
}

TEST_F(DialogTest, CloseBox_CancelsOnlyWhenReleasedOnIt) {
  struct Case {
    const char* name;
    std::string script;
    bool cancels;
  };
  // The press on the box alone decides nothing. In the second case the pointer leaves before the
  // release, which takes the cancel back.
  const Case cases[] = {
      {"released on it", HeldClick(108, 108), true},
      {"released outside", "move 108 108\npress left\nwait 30\nmove 200 200\nwait 30\nrelease left",
       false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDialog();
    d->Draw();
    screen.Script(c.script);
    const std::vector<Event> seen = OwnerSees(*d);
    EXPECT_EQ(HasKey(seen, vx::kbEsc), c.cancels);
    // This pixel is on the box's light edge, so it would not be white if the box stayed drawn
    // pressed.
    EXPECT_EQ(screen.Pixel(104, 104), graph::White) << "the box is drawn raised again";
  }
}

TEST_F(DialogTest, ClickOutside_BeepsAndIsSwallowed) {
  auto d = MakeDialog();
  d->Draw();
  const int before = screen.Beeps();
  screen.Script(HeldClick(20, 20));
  // The owner must not see the click, or it could act on input meant for nothing in its dialog.
  EXPECT_TRUE(OwnerSees(*d).empty());
  EXPECT_EQ(screen.Beeps() - before, 1);
  EXPECT_EQ(d->FocusIndex, 1);
}

TEST_F(DialogTest, ClickOnAnotherControl_FocusesAndOperatesItInOneClick) {
  auto d = MakeDialog();
  d->Draw();
  // Button 7 has its corner at (300, 260). One press has to move the focus from item 1 and also
  // trigger the button, whose command is Enter.
  screen.Script("move 340 270\npress left\nwait 60\nrelease left");
  const std::vector<Event> seen = OwnerSees(*d);
  EXPECT_EQ(d->FocusIndex, 7);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].IsKey(vx::kbEnter));
}

TEST_F(DialogTest, Drag_MovesTheDialogWithItsItemsAndPutsBackWhatItCovered) {
  graph::SetColor(graph::Red);
  // Slanted lines over the background make a misplaced or unrestored patch visible in the
  // comparison; a plain background could hide it.
  for (int y = 0; y < 460; y += 5) graph::Line(0, y, 639, y + 30);
  const auto before = Snapshot(0, 0, 639, 462);
  // Flags 0 leave out vfNoSaveUnder, so the dialog keeps what it covers.
  auto d = MakeDialog(0);
  d->Draw();
  const auto drawn = Snapshot(100, 100, 500, 300);
  screen.Script(
      "move 300 105\npress left\nwait 30\nmove 320 135\nwait 30\nmove 350 135\nwait 30\nrelease "
      "left");
  OwnerSees(*d);
  // The pointer goes from (300, 105) to (350, 135), so the dialog moves by (50, 30) in two steps.
  EXPECT_EQ(d->X, 150);
  EXPECT_EQ(d->Y, 130);
  EXPECT_EQ(ButtonAt(*d, 1).X, 170);
  // 130 is the new top, 160 the button's place in the dialog and 7 the caption's offset in the
  // button.
  EXPECT_EQ(ButtonAt(*d, 7).LabelY, 130 + 160 + 7);
  EXPECT_EQ(d->LineAt(6)->Y1, 280);
  // Same size as the first picture, shifted by (50, 30), so the two can be compared directly.
  EXPECT_EQ(Snapshot(150, 130, 550, 330), drawn) << "the same picture at the new place";
  d->Erase();
  // The old and the new place overlap. A dialog that saved the new background before removing its
  // old picture would leave parts of itself here.
  EXPECT_EQ(Snapshot(0, 0, 639, 462), before) << "the screen under both places is back";
}

TEST_F(DialogTest, Drag_WithoutSaveUnderSavesFromThenOn) {
  auto d = MakeDialog(vx::vfNoSaveUnder);
  d->Draw();
  screen.Script("move 300 105\npress left\nwait 30\nmove 310 115\nwait 30\nrelease left");
  OwnerSees(*d);
  EXPECT_EQ(d->X, 110);
  // The flag is cleared by the move: the dialog had nothing to put back at the old place, but from
  // the new place on it keeps what it covers.
  EXPECT_FALSE(d->HasFlags(vx::vfNoSaveUnder));
  // The dialog now starts at x 110, so this strip is the part of the old place it no longer
  // covers.
  EXPECT_TRUE(screen.RegionIs(100, 100, 108, 300, graph::LightGray))
      << "the old place painted grey";
}

TEST_F(DialogTest, Drag_ReleasedWhereItStartedRedrawsNothing) {
  auto d = MakeDialog(0);
  d->Draw();
  const auto drawn = Snapshot(0, 0, 639, 462);
  // The pointer goes away and comes back, so only the point of release counts. Anything shown on
  // the way must be gone as well.
  screen.Script(
      "move 300 105\npress left\nwait 30\nmove 330 150\nwait 30\nmove 300 105\nwait 30\nrelease "
      "left");
  OwnerSees(*d);
  EXPECT_EQ(d->X, 100);
  EXPECT_EQ(d->Y, 100);
  EXPECT_EQ(Snapshot(0, 0, 639, 462), drawn);
}

TEST_F(DialogTest, Drag_FixedDialogStaysPut) {
  // The same kind of drag as above, started on the title bar, but vfFixed keeps it from moving the
  // dialog.
  auto d = MakeDialog(vx::vfNoSaveUnder | vx::vfFixed);
  d->Draw();
  screen.Script("move 300 105\npress left\nwait 30\nmove 350 150\nwait 30\nrelease left");
  OwnerSees(*d);
  EXPECT_EQ(d->X, 100);
  EXPECT_EQ(d->Y, 100);
}

TEST_F(DialogTest, AltX_AnsweredNoStaysAltXForTheControls) {
  auto d = MakeDialog();
  d->AddButton(300, 160, 0, 0, "E~xit", cmLeave, false, 0);
  d->Draw();
  // Alt-X first opens the question. The "n" comes after a pause and answers it, and then the Alt-X
  // goes on to the controls, where "E~xit" has it as hotkey and turns it into cmLeave.
  screen.Script("key Alt+X\nwait 50\nkey n");
  const std::vector<Event> seen = OwnerSees(*d);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].IsKey(cmLeave)) << "the button whose hotkey is Alt-X was triggered";
  EXPECT_FALSE(vx::DialogQuestionOpen());
}

TEST_F(DialogTest, AltX_AskedInTheDefaultColoursWhateverTheDialogs) {
  // Other colours than the default ones, so a question that took over the dialog's colours would
  // not show the title colour looked for below.
  DialogBox d(100, 100, 400, 200, "Dialog", vx::MonoColors, vx::vfNoSaveUnder);
  d.AddButton(20, 160, 0, 0, "~One", 1001, false, 0);
  d.Draw();
  screen.Script("key Alt+X\nwait 50\nkey n");
  OwnerSees(d);
  ASSERT_EQ(Flashes(waits).size(), 1u) << "the question's No button";
  // The question is closed when OwnerSees returns. The screen kept with the flash of its No button
  // is the one picture that still shows it.
  const WaitRecorder::Wait& shown = *Flashes(waits)[0];
  // The decision box is centred: its title bar row just inside its top edge.
  bool magentaTitle = false;
  // Looks down the middle column of the screen until the title colour turns up, so the exact
  // height of the box does not matter.
  for (int y = 150; y < 250 && !magentaTitle; ++y)
    magentaTitle = shown.Pixel(320, y) == vx::DefaultColors[18];
  EXPECT_TRUE(magentaTitle);
}

TEST_F(DialogTest, AltX_WhileTheQuestionIsOpenBeeps) {
  auto d = MakeDialog();
  d->Draw();
  const auto drawn = Snapshot(0, 0, 639, 462);
  const int before = screen.Beeps();
  // The second Alt-X arrives while the question waits for its answer. It must beep and open no
  // second question, so a single "n" is enough to bring the old screen back.
  screen.Script("key Alt+X\nwait 50\nkey Alt+X\nwait 50\nkey n");
  OwnerSees(*d);
  EXPECT_EQ(screen.Beeps() - before, 1);
  EXPECT_FALSE(vx::DialogQuestionOpen());
  EXPECT_EQ(Snapshot(0, 0, 639, 462), drawn) << "the question's box is gone";
}

TEST_F(DialogTest, AltX_AnsweredYesEndsTheProgramWithExitCodeOne) {
  // In the fast style the child process runs the block right after the fork, so it uses the screen
  // that the fixture has already set up.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        auto d = MakeDialog();
        d->Draw();
        screen.Script("key Alt+X\nwait 50\nkey y");
        OwnerSees(*d);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(DialogTest, SystemEvents_RefreshTheStatusBarAndRunTheScreenSaver) {
  // The lambda below captures nothing, so the counter has to be static. A static keeps its value
  // when the test is repeated in one process, which is why it is set to 0 separately.
  static int saverRuns = 0;
  saverRuns = 0;
  vx::SetScreenSaverProc([] { ++saverRuns; });
  vx::ScreenSaverTimeout = 2;
  auto d = MakeDialog();
  d->Draw();
  // The wait must be long enough for the saver to run once with a timeout of 2 and too short for a
  // second run.
  screen.Script("lock caps on\nwait 3500");
  EXPECT_TRUE(OwnerSees(*d).empty()) << "the dialog uses them up";
  EXPECT_TRUE(BoxShowsSmallText(569, 465, 30, 10, 573, 464, "Caps"));
  EXPECT_EQ(saverRuns, 1);
}

TEST_F(DialogTest, AddOperations_StopAtTheTableEnd) {
  DialogBox d(0, 0, 600, 400, "Full", vx::DefaultColors, vx::vfNoSaveUnder);
  // Fills the table to its 255 items. From then on the Add calls return null and leave the count
  // alone, so a caller near the limit has to check the pointer it gets.
  for (int i = 0; i < vx::kMaxDialogItems; ++i) ASSERT_NE(d.AddLine(0, 0, 10, 10), nullptr);
  EXPECT_EQ(d.ItemCount(), 255);
  EXPECT_EQ(d.AddButton(10, 10, 0, 0, "~OK", vx::kbEnter, true, 0), nullptr);
  // The button asked to be the default, so the index must be set after the item was really added.
  EXPECT_EQ(d.DefaultIndex, 0) << "a button that was not added is no default";
  EXPECT_EQ(d.AddCheckBox(10, 10, checked, 0), nullptr);
  EXPECT_EQ(d.AddText(10, 10, 5, "x", 1, 2, 0), nullptr);
  EXPECT_EQ(d.AddLine(0, 0, 1, 1), nullptr);
  EXPECT_EQ(d.ItemCount(), 255);
  // The last item is a line, which takes no label or hint; the calls just have to return.
  d.SetLastLabel(0, 0, "x");
  d.SetLastHint("x");
}

TEST_F(DialogTest, AddOperations_PlaceItemsRelativeToTheDialog) {
  auto d = MakeDialog();
  EXPECT_EQ(ButtonAt(*d, 1).X, 120);
  EXPECT_EQ(ButtonAt(*d, 1).Y, 260);
  // The button was added with flags 0, so the dialog has added this flag.
  EXPECT_TRUE(ButtonAt(*d, 1).HasFlags(vx::vfNoSaveUnder));
  EXPECT_EQ(d->ControlAt(5)->LabelX, 140);
  // The dialog's 100 and the label's 81 make 181.
  EXPECT_EQ(d->ControlAt(5)->LabelY, 181);
  EXPECT_EQ(d->LineAt(6)->X2, 490);
  EXPECT_EQ(d->DefaultIndex, 7);
  EXPECT_EQ(d->ControlAt(2), nullptr);
  EXPECT_EQ(d->KindAt(4), vx::ikFrame);
  // Item 8 does not exist: an index past the end gives ikNone.
  EXPECT_EQ(d->KindAt(8), vx::ikNone);
}

TEST_F(DialogTest, AddButton_TakesItsSettingsByName) {
  DialogBox d(100, 100, 400, 200, "Named", vx::DefaultColors, vx::vfNoSaveUnder);
  d.AddButton(10, 160, "~Help", {.Command = vx::kbF1});
  vx::Button* ok =
      d.AddButton(20, 160, "~OK",
                  {.Command = vx::kbEnter, .Default = true, .Width = 90, .Flags = vx::vfSmallFont});
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->X, 120);
  EXPECT_EQ(ok->Width, 90);
  EXPECT_EQ(ok->Height, vx::kDefaultButtonHeight);
  EXPECT_EQ(ok->CommandKey, vx::kbEnter);
  EXPECT_TRUE(ok->IsDefault);
  EXPECT_TRUE(ok->HasFlags(vx::vfSmallFont | vx::vfNoSaveUnder));
  EXPECT_EQ(d.DefaultIndex, 2);
  EXPECT_FALSE(ButtonAt(d, 1).IsDefault);
  EXPECT_EQ(ButtonAt(d, 1).Width, vx::kDefaultButtonWidth);
}

// Each kind of control answers for itself what the dialog does with it: only the typed fields
// and the combo box (and a list that checks on leave) decide on leaving, only buttons turn a
// hotkey into a command, and only controls take a label and the focus.
TEST_F(DialogTest, ItemKinds_AnswerTheDialogsQuestionsThemselves) {
  // The items are only asked questions and never drawn or run, so one number can serve three
  // fields and the item source can do nothing.
  DialogBox d(0, 0, 600, 400, "Kinds", vx::DefaultColors, vx::vfNoSaveUnder);
  vx::ShortString text;
  int32_t number = 0;
  double real = 0;
  uint8_t chosen = 1;
  uint8_t buffer[64] = {};
  const vx::ItemSource noItems = [](uint16_t, vx::ShortString&, uint16_t) {};
  d.AddStringField(10, 10, text, 8, 0, {});
  d.AddIntegerField(10, 30, number, 8, 0, {});
  d.AddRealField(10, 50, real, 8, 2, 0, {});
  d.AddDateField(10, 70, number, 0, {});
  d.AddTimeField(10, 90, number, 0, {});
  d.AddComboBox(10, 110, text, 8, {}, 3, 3, noItems, {}, 0);
  // The two list boxes differ in vfCheckOnLeave, and only the first decides on leaving. The list
  // field has the flag too, but it does not decide.
  d.AddListBox(200, 10, 3, 3, 8, noItems, {}, vx::vfCheckOnLeave);
  d.AddListBox(200, 80, 3, 3, 8, noItems, {}, 0);
  d.AddListField(200, 150, 3, 3, 8, noItems, {}, vx::vfCheckOnLeave);
  d.AddTextEditor(300, 10, 2, 10, buffer, 0);
  d.AddTextView(300, 60, 2, 10, 0, noItems, 0);
  d.AddCheckBox(300, 110, checked, 0);
  d.AddRadioGroup(300, 130, 50, 50, chosen, 0);
  d.AddButton(10, 300, 0, 0, "~Go", 1001, false, 0);
  d.AddText(10, 340, 5, "text", 1, 2, 0);
  d.AddFrame(10, 360, 50, 20, "frame", 0);
  d.AddLine(0, 390, 100, 390);
  struct Expected {
    bool takesFocus;
    bool decidesOnLeave;
    bool hotkeyIsCommand;
    bool takesLaterLabel;
  };
  // One row per item, in the order added above; a new kind needs its Add call and its row at the
  // same position. Row 14 is the button: its hotkey is a command, and it takes no later label.
  const Expected expected[] = {
      {true, true, false, true},    {true, true, false, true},   {true, true, false, true},
      {true, true, false, true},    {true, true, false, true},   {true, true, false, true},
      {true, true, false, true},    {true, false, false, true},  {true, false, false, true},
      {true, false, false, true},   {true, false, false, true},  {true, false, false, true},
      {true, false, false, true},   {true, false, true, false},  {false, false, false, false},
      {false, false, false, false}, {false, false, false, false}};
  // Stops the test if the two lists differ in length, since the loop reads expected[i - 1] for
  // items counted from 1.
  ASSERT_EQ(d.ItemCount(), std::size(expected));
  for (int i = 1; i <= d.ItemCount(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const Expected& want = expected[i - 1];
    const vx::DialogControl* control = d.ControlAt(i);
    ASSERT_EQ(control != nullptr, want.takesFocus);
    // Passive items have no control to ask, so their other three columns are not read.
    if (control == nullptr) continue;
    EXPECT_EQ(control->DecidesOnLeave(), want.decidesOnLeave);
    EXPECT_EQ(control->HotkeyCommand().has_value(), want.hotkeyIsCommand);
    EXPECT_EQ(control->TakesLaterLabel(), want.takesLaterLabel);
  }
  EXPECT_EQ(d.ControlAt(14)->HotkeyCommand(), uint16_t{1001});
}

}  // namespace
}  // namespace views_test
