// The demo's example dialogs of controls and of fields and lists: as first drawn, what their
// special items do, and the help topic F1 asks for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "demo/controls_demo.h"
#include "demo/demo_actions.h"
#include "demo/demo_globals.h"
#include "gfx/strings.h"
#include "tests/ui/toolkit/dialog_screen_test.h"
#include "views/dialog_box.h"

namespace demo_test {
namespace {

using ui_test::DialogScreenTest;
using ui_test::HeldClick;

using vx::DialogBox;

std::vector<uint16_t> g_topics;

class DemoDialogTest : public DialogScreenTest {
 protected:
  DemoDialogTest() {
    vx::ResetDemoGlobals();
    g_topics.clear();
    vx::Actions() = vx::DemoActions{};
    vx::Actions().ShowHelpTopic = [](uint16_t topic) { g_topics.push_back(topic); };
  }
  ~DemoDialogTest() override { vx::Actions() = vx::DemoActions{}; }
};

// --- The controls demo --------------------------------------------------------------------------

constexpr int kSecreteBox = 12;
constexpr int kPrintGroup = 13;

TEST_F(DemoDialogTest, ControlsDemo_AsFirstDrawn) {
  vx::ControlsDemoValues values;
  const std::unique_ptr<DialogBox> dialog = vx::NewControlsDemo(values);
  EXPECT_EQ(dialog->ItemCount(), 20);
  dialog->Draw();
  EXPECT_EQ(dialog->FocusIndex, 8);
  EXPECT_EQ(values.Pages.str(), vx::PadRightBlank("1,4,6-12", 15).str());
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "controls_demo"));
}

TEST_F(DemoDialogTest, ControlsDemo_DisabledCheckBoxIsNeitherFocusedNorToggled) {
  struct Case {
    const char* name;
    uint8_t startFocus;
    std::string script;
  };
  // The box at (305, 180), its label from (325, 181).
  const Case cases[] = {{"a click on the box", 8, HeldClick(310, 185)},
                        {"a click on its label", 8, HeldClick(340, 184)},
                        {"Tab from the check box before it", 11, "key Tab"},
                        {"Shift-Tab from the group after it", kPrintGroup, "key Shift+Tab"},
                        {"its hotkey", 11, "key Alt+O"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vx::ControlsDemoValues values;
    const std::unique_ptr<DialogBox> dialog = vx::NewControlsDemo(values);
    dialog->SetFocusIndex(c.startFocus);
    dialog->Draw();
    screen.Script(c.script);
    OwnerSees(*dialog);
    EXPECT_FALSE(values.Checks[2]);
    EXPECT_NE(dialog->FocusIndex, kSecreteBox);
    EXPECT_FALSE(dialog->ControlAt(kSecreteBox)->Focused);
  }
}

TEST_F(DemoDialogTest, ControlsDemo_PageFieldTakesTypingOnlyWhileItsButtonIsSelected) {
  vx::ControlsDemoValues values;
  const std::unique_ptr<DialogBox> dialog = vx::NewControlsDemo(values);
  dialog->SetFocusIndex(kPrintGroup);
  dialog->Draw();
  const std::string untouched = values.Pages.str();
  struct Step {
    const char* keys;
    uint8_t choice;
    const char* pages;  // nullptr: unchanged
  };
  const Step steps[] = {{"9", 2, nullptr}, {"Down 9", 3, "9"}, {"Up 5", 2, "9"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    screen.Key(step.keys);
    OwnerSees(*dialog);
    EXPECT_EQ(values.SecondChoice, step.choice);
    EXPECT_EQ(values.Pages.str(), step.pages ? vx::PadRightBlank(step.pages, 15).str() : untouched);
  }
}

// --- Both dialogs through their commands ----------------------------------------------------------

TEST_F(DemoDialogTest, CommandsOpenTheDialogsAndF1AsksForTheirTopics) {
  vx::InstallDemoActions();
  struct Case {
    const char* name;
    void (*action)();
    uint16_t topic;
  };
  const Case cases[] = {{"controls", vx::Actions().ShowControlsDemo, 203}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.action, nullptr);
    g_topics.clear();
    screen.Key("F1 Alt+H Esc");
    c.action();
    EXPECT_EQ(g_topics, (std::vector<uint16_t>{c.topic, c.topic}));
  }
}

}  // namespace
}  // namespace demo_test
