// The demonstration program: its desktop, its menu table, and what its command loop does with
// each command and key.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/message_box.h"
#include "demo/demo_actions.h"
#include "demo/demo_application.h"
#include "demo/demo_globals.h"
#include "demo/demo_program.h"
#include "platform/bios/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/rt/program_info.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "views/service_hooks.h"

namespace demo_test {
namespace {

using ui_test::BoxShowsSmallText;
using ui_test::HintIs;
using ui_test::Snapshot;
using ui_test::ToolkitScreenTest;

using vx::DemoApplication;
using vx::Event;

// Holds copies of the strings, because the string_views handed to the recorder need not outlive
// the call.
struct Message {
  std::string kind, text, param;
  bool withHelp;
  uint16_t topic;
};
// These lists are file-wide because the recorder is a plain function and the lambdas that fill
// them capture nothing. The DemoScreen constructor empties them, so no test sees what an earlier
// one recorded.
std::vector<Message> g_messages;
std::deque<bool> g_answers;  // answers to the exit question, no when used up
std::vector<uint16_t> g_helpTopics;
std::vector<std::string> g_actions;

// Stands in for the message box: it records the call, then behaves as if the user had pressed Help
// once (when there is a help proc) and closed the box. The result is true only for the exit
// question with a yes at the front of the queue.
bool RecordMessage(std::string_view kind, std::string_view text, std::string_view param,
                   const vx::ColorSet&, vx::HelpProc help, uint16_t topic) {
  g_messages.push_back(
      {std::string(kind), std::string(text), std::string(param), help != nullptr, topic});
  if (help != nullptr) help(topic);
  // Other boxes return false without taking an answer, so the queue stays in step with the exit
  // questions alone.
  if (text != vx::kExitQuestion || g_answers.empty()) return false;
  const bool answer = g_answers.front();
  g_answers.pop_front();
  return answer;
}

// Runs the real application with recorders in place of its message box and of three of its
// actions. The recorders and the reset globals must be in place before StartApplication. Draw
// comes last, so the status bar and the fill colour are already set when the desktop is painted.
class DemoScreen : public ToolkitScreenTest {
 protected:
  DemoScreen() : ToolkitScreenTest({.startGraphics = false}) {
    g_messages.clear();
    g_answers.clear();
    g_helpTopics.clear();
    g_actions.clear();
    // Starting from a default DemoActions leaves each action not assigned below as the default has
    // it, whatever an earlier test installed.
    vx::Actions() = vx::DemoActions{};
    vx::Actions().ShowHelpTopic = [](uint16_t topic) { g_helpTopics.push_back(topic); };
    vx::Actions().ShowTableDemo = [] { g_actions.push_back("table"); };
    vx::Actions().CompileHelpFile = [](std::string_view name, const vx::ColorSet&) {
      g_actions.push_back("compile " + std::string(name));
    };
    vx::SetMessageBoxProc(&RecordMessage);
    vx::ResetDemoGlobals();
    app = vx::StartApplication<DemoApplication>();
    app->NewStatusBar();
    app->SetFillColor(7);
    app->Draw();
  }
  ~DemoScreen() override {
    // The application goes first, while the actions and globals it works with are still as it knew
    // them.
    app.reset();
    vx::Actions() = vx::DemoActions{};
    vx::ResetDemoGlobals();
  }
  // Runs the command loop over the keys; the last ones must leave it (Esc to close a menu, Esc
  // to ask, and a yes queued for the exit question).
  void RunWith(std::string_view keys) {
    screen.Key(keys);
    // The yes goes behind any answer the test has already queued. A test that pushed no gets no
    // for the first question and yes for the second, so the run still ends.
    g_answers.push_back(true);
    Event e;
    app->Run(e);
  }
  std::unique_ptr<DemoApplication> app;
};

TEST_F(DemoScreen, DesktopShowsTitleMenuBarAndStatusBar) {
  EXPECT_EQ(screen.TextAt(187, 6, 20, graph::White), "Veltix Demo-Programm");
  EXPECT_TRUE(screen.RegionIs(14, 3, 150, 5, graph::LightBlue));
  EXPECT_EQ(screen.Pixel(4, 4), graph::White);  // the close box, raised
  // Six entries, the first highlighted.
  EXPECT_EQ(screen.TextAt(20, 19, 4, graph::White), "iles");
  EXPECT_EQ(screen.TextAt(70, 19, 11, graph::Black), "bject-Demos");
  EXPECT_EQ(screen.TextAt(180, 19, 11, graph::Black), "essageBoxes");
  EXPECT_EQ(screen.TextAt(290, 19, 11, graph::Black), "ppl.Options");
  EXPECT_EQ(screen.TextAt(410, 19, 10, graph::Black), "eltix-Test");
  EXPECT_EQ(screen.TextAt(610, 19, 3, graph::Black), "elp");
  // The hotkey letter has a colour of its own, so the captions are compared from their second
  // letter on: here the H stands at x 602 and "elp" starts one 8-pixel cell later, at 610.
  EXPECT_EQ(screen.TextAt(602, 19, 1, graph::Magenta), "H");
  // The status bar at (2, 463), 635 x 14: hint, clock, Ovr, Caps and Num empty.
  EXPECT_EQ(screen.Pixel(2, 463), graph::DarkGray);
  // The far corner is 2 + 635 = 637 and 463 + 14 = 477: the bar's size is the distance between its
  // corner pixels.
  EXPECT_EQ(screen.Pixel(637, 477), graph::DarkGray);
  EXPECT_TRUE(HintIs("File-Management / Exit Programm"));
  // The expected text needs a clock standing at 15 June, 10:00. The parameter of the first message
  // box, "15. JUNI 1995", names the same day.
  EXPECT_TRUE(BoxShowsSmallText(457, 465, 70, 10, 461, 464, "15.06-10:00"));
  EXPECT_TRUE(BoxShowsSmallText(533, 465, 30, 10, 537, 464, "Ovr"));
  EXPECT_TRUE(BoxShowsSmallText(569, 465, 30, 10, 573, 464, ""));
  EXPECT_TRUE(BoxShowsSmallText(605, 465, 30, 10, 608, 464, ""));
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "desktop"));
}

TEST_F(DemoScreen, StatusBarFollowsNumLockCapsLockAndInsert) {
  bios::SetLockStates(true, true, false);
  screen.Key("Ins F2");
  Event e;
  // F2 serves as a marker: keys come out in order, so once its code arrives (scan code 3C, no
  // character) Ins has been handled and the boxes can be read.
  do app->GetEvent(e);
  while (!e.IsKey(0x3C00));
  EXPECT_TRUE(BoxShowsSmallText(533, 465, 30, 10, 537, 464, "Ins"));
  EXPECT_TRUE(BoxShowsSmallText(569, 465, 30, 10, 573, 464, "Caps"));
  EXPECT_TRUE(BoxShowsSmallText(605, 465, 30, 10, 608, 464, "Num"));
}

// Every item reached the way a user reaches it: the entry's Alt hotkey, then the item's letter
// (or Enter on the first item, which has none).
struct ItemCase {
  const char* keys;
  uint16_t command;
  uint16_t helpContext;
};

// Joins the running demo with one row of the table, so each row starts from a fresh application
// with its menu closed.
class DemoMenuItems : public DemoScreen, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(DemoMenuItems, DeliverTheirCommandAndHelpTopic) {
  const ItemCase& c = GetParam();
  screen.Key(c.keys);
  Event e;
  // The keys that open the pull-down may yield other events first; these are passed over until the
  // item's command comes.
  do app->GetEvent(e);
  while (e.What != vx::evCommand);
  EXPECT_EQ(e.Command, c.command);
  EXPECT_EQ(vx::DemoMenu->GetHelpContext(), c.helpContext);
  // Delivering a command leaves the pull-down open. That is why most key strings for RunWith end
  // in two Esc: one closes it, the next asks the exit question.
  EXPECT_TRUE(vx::DemoMenu->IsOpen);
}

// Topics 305 and 307 belong to no item in this table. The boxes with a Help button pass 305
// themselves, as MessageBoxCommandsShowTheirTexts checks.
INSTANTIATE_TEST_SUITE_P(
    Table, DemoMenuItems,
    ::testing::Values(ItemCase{"Alt+F Enter", 7, 101}, ItemCase{"Alt+F q", 4, 111},
                      ItemCase{"Alt+O t", 2000, 201}, ItemCase{"Alt+O d", 2100, 202},
                      ItemCase{"Alt+O b", 2200, 203}, ItemCase{"Alt+O f", 2300, 204},
                      ItemCase{"Alt+M i", 3000, 301}, ItemCase{"Alt+M e", 3100, 302},
                      ItemCase{"Alt+M c", 3200, 303}, ItemCase{"Alt+M n", 3300, 304},
                      ItemCase{"Alt+M r", 3400, 306}, ItemCase{"Alt+M m", 3500, 308},
                      ItemCase{"Alt+A c", 4100, 401}, ItemCase{"Alt+A s", 4200, 402},
                      ItemCase{"Alt+A h", 4300, 403}, ItemCase{"Alt+V g", 4400, 501},
                      ItemCase{"Alt+H i", 5000, 601}, ItemCase{"Alt+H o", 5100, 602}));

TEST_F(DemoScreen, EntriesCarryTheirHintsAndHelpTopicsAndTheirPullDownsSitUnderThem) {
  struct EntryCase {
    const char* hint;
    uint16_t helpContext;
    int16_t pullDownX;
  };
  const EntryCase entries[] = {{"File-Management / Exit Programm", 100, 7},
                               {"Text-, DBF-Editor, Controls, Fields and Lists", 200, 57},
                               {"MessageBoxes", 300, 167},
                               {"Appl.Options", 400, 277},
                               {"Veltix-Test", 500, 397},
                               {"Help", 600, 577}};
  // Each round checks the current entry and then moves right, so the rows must stand in menu
  // order, starting with the entry that is current after the start.
  for (const EntryCase& entry : entries) {
    SCOPED_TRACE(entry.hint);
    EXPECT_EQ(vx::DemoMenu->GetHelpContext(), entry.helpContext);
    EXPECT_EQ(vx::DemoMenu->CurrentPullDown()->X, entry.pullDownX);
    EXPECT_EQ(vx::DemoMenu->CurrentPullDown()->Y, 31);
    // The letter after Right is a marker that the closed menu lets through. When 0x1E61 (scan code
    // 1E, character 61) arrives, the menu has already moved.
    screen.Key("Right a");
    Event e;
    do app->GetEvent(e);
    while (!e.IsKey(0x1E61));
    // Right on the last entry wraps to the first and ends the walk. A menu with fewer entries
    // would wrap early and leave rows unchecked, which the count after the loop catches.
    if (vx::DemoMenu->Current == 1) break;
  }
  EXPECT_EQ(vx::DemoMenu->EntryCount, 6);
}

TEST_F(DemoScreen, MessageBoxCommandsShowTheirTexts) {
  // The pull-down stays open between the letters, so six items follow one Alt+M. With the exit
  // question that makes seven messages.
  RunWith("Alt+M i e c n r m Esc Esc");
  ASSERT_EQ(g_messages.size(), 7u);
  EXPECT_EQ(g_messages[0].kind, "I");
  EXPECT_EQ(
      g_messages[0].text,
      "This is an Information;MessageBox!;You can insert Text like ($1);and you can have as many "
      "lines;as you want..");
  // The text above still contains ($1): placeholder and value reach the message proc separately,
  // and filling in is left to the box.
  EXPECT_EQ(g_messages[0].param, "15. JUNI 1995");
  EXPECT_EQ(g_messages[1].kind, "E");
  EXPECT_EQ(g_messages[1].text, "This is an Error;MessageBox!");
  EXPECT_EQ(g_messages[2].kind, "D");
  EXPECT_EQ(g_messages[2].text, "This is a Decission MessageBox!; ;Press Yes or No");
  const char* withHelp[][2] = {{"IH", "This is an Information;MessageBox;with Help-button"},
                               {"EH", "This is an Error;MessageBox;with Help-button"},
                               {"DH", "This is an Decission MessageBox;with Help-button"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g_messages[3 + i].kind, withHelp[i][0]);
    EXPECT_EQ(g_messages[3 + i].text, withHelp[i][1]);
    EXPECT_TRUE(g_messages[3 + i].withHelp);
    EXPECT_EQ(g_messages[3 + i].topic, 305);
  }
  // The recorder calls each help proc it is given, so three entries here show that the proc leads
  // to the ShowHelpTopic action with the topic unchanged.
  EXPECT_EQ(g_helpTopics, (std::vector<uint16_t>{305, 305, 305}));
  EXPECT_EQ(g_messages[6].text, "Realy want to exit the programm?");
}

TEST_F(DemoScreen, CommandWithoutAProgramShowsTheSorryBox) {
  // The item sends command 4400, which gets the sorry box. The second message is the exit question
  // from the last Esc.
  RunWith("Alt+V g Esc Esc");
  ASSERT_EQ(g_messages.size(), 2u);
  EXPECT_EQ(g_messages[0].kind, "I");
  EXPECT_EQ(g_messages[0].text, "Sorry; ;No program available for this menue.");
  EXPECT_EQ(g_messages[0].param, "");
}

TEST_F(DemoScreen, EscOnTheClosedMenuAsksAndNoKeepsTheMenuAsItWas) {
  // The queue becomes no, yes. The first Esc gets the no, Right moves to the second entry, and the
  // second Esc gets the yes that ends the loop.
  g_answers.push_back(false);
  RunWith("Esc Right Esc");
  ASSERT_EQ(g_messages.size(), 2u);
  EXPECT_EQ(g_messages[0].kind, "D");
  EXPECT_EQ(g_messages[0].text, "Realy want to exit the programm?");
  EXPECT_EQ(vx::DemoMenu->Current, 2);  // the loop went on after the first no
}

// With the real message box: No puts the desktop back as it was (above the status bar, whose
// hint the box's buttons used) and the loop goes on with the menu unchanged; Yes ends it.
TEST_F(DemoScreen, ExitQuestionShowsTheDecisionBoxAndNoRestoresTheDesktop) {
  // Puts the real services in place of the recorder that the fixture set, so the box is drawn and
  // reads its own keys.
  vx::InstallServices();
  // Rows 0 to 462 end just above the status bar, which starts at 463.
  const auto before = Snapshot(0, 0, 639, 462);
  // Three readers share this script: GetEvent turns Esc into the quit command, the box inside
  // Dispatch takes n, and the loop further down gets Right and the marker letter.
  screen.Script("key Esc\nwait 50\nkey n\nkey Right a");
  Event e;
  app->GetEvent(e);
  EXPECT_TRUE(e.IsCommand(vx::cmQuit));
  // False means that the loop goes on, as it does for HandleKey.
  EXPECT_FALSE(app->Dispatch(e.Command));
  EXPECT_EQ(Snapshot(0, 0, 639, 462), before);
  do app->GetEvent(e);
  while (!e.IsKey(0x1E61));
  EXPECT_EQ(vx::DemoMenu->Current, 2);
  EXPECT_TRUE(HintIs("Text-, DBF-Editor, Controls, Fields and Lists"));
  screen.Key("Esc y");
  app->Run(e);  // returns: the question was answered yes
}

TEST_F(DemoScreen, QuitItemAsksTheSameQuestion) {
  // No Esc is needed: the item itself raises the question, and the yes queued by RunWith answers
  // it.
  RunWith("Alt+F q");
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0].text, "Realy want to exit the programm?");
}

TEST_F(DemoScreen, F1ShowsTheTopicOfTheOpenItemOrOfTheEntry) {
  // Down moves to the second item of the open pull-down, topic 202. After Esc the menu is closed
  // on entry 2; Left twice goes to entry 1 and wraps to entry 6, whose own topic is 600.
  RunWith("Alt+O Down F1 Esc Left Left F1 Esc");
  EXPECT_EQ(g_helpTopics, (std::vector<uint16_t>{202, 600}));
}

TEST_F(DemoScreen, CommandsReachTheirActionsAndTheOrderTopic) {
  // Each Alt key switches straight from the open pull-down to another one, so no Esc is needed
  // between the items.
  RunWith("Alt+O d Alt+A h Alt+H o Alt+O t Esc Esc");
  EXPECT_EQ(g_actions, (std::vector<std::string>{"table", "compile VX"}));
  EXPECT_EQ(g_helpTopics, (std::vector<uint16_t>{602}));
  EXPECT_EQ(g_messages.size(), 1u);  // this fixture installs no text editor action: nothing shown
}

TEST_F(DemoScreen, PlainEnterReachingTheLoopEndsItWithoutAQuestion) {
  // HandleKey is called directly, without the loop: true tells the loop to end, false to go on.
  EXPECT_TRUE(app->HandleKey(vx::kbEnter));
  EXPECT_FALSE(app->HandleKey(vx::kbF1));
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(ToolkitScreenTest, ProgramDirectoryIsCreatedLevelByLevelOnAFreshDrive) {
  const auto folder = std::filesystem::path(::testing::TempDir()) / "vx_fresh_c";
  // Removes what an interrupted run may have left, since the drive must be empty for the
  // directories to be created.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(dos::MountDrive('C', folder));
  rt::SetProgramPath("C:\\VELTIX\\BIN\\VXDEMO.EXE");
  std::string error;
  EXPECT_TRUE(vx::EnsureProgramDirectory(error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(folder / "VELTIX" / "BIN"));
  EXPECT_TRUE(vx::EnsureProgramDirectory(error)) << error;  // already there
  rt::SetProgramPath("C:\\BLOCKED\\VXDEMO.EXE");
  // A plain file takes the name of the directory, so creating it must fail and the error must name
  // the path.
  std::ofstream(folder / "BLOCKED") << "a file";
  EXPECT_FALSE(vx::EnsureProgramDirectory(error));
  EXPECT_NE(error.find("C:\\BLOCKED"), std::string::npos);
  dos::ResetForTests();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace demo_test
