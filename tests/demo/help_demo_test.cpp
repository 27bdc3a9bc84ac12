// The demo's online help end to end: veltix-demo on a machine that never ran it puts its help
// source in its folder, F1 says the help file is missing until "Create HelpFile" compiles it, and
// then F1, "~Order" and a message box's Help button show their topics. Run from a script on the
// headless backend (the screenshots compared with what this process draws) and typed into the
// window under a real X server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "demo/demo_actions.h"
#include "demo/demo_help.h"
#include "platform/dos/dos.h"
#include "platform/rt/program_info.h"
#include "services/help_compiler.h"
#include "services/help_viewer.h"
#include "tests/demo/demo_process.h"
#include "tests/demo/demo_screenshots.h"
#include "tests/demo/demo_window_fixture.h"
#include "tests/ui/idle_screens.h"
#include "tests/ui/scratch_drive.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/message_recorder.h"

namespace demo_test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the line ends as they are, for a byte-by-byte comparison. A file that cannot
// be opened gives an empty string, so the comparison fails instead of throwing.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DemoHelp : public DemoScreenshotTest {};

// The script drives the program in its own process and leaves files and screenshots in the work
// folder. The test then rebuilds each expected result in this process and compares.
TEST_F(DemoHelp, FirstStartMissingFileCompileThenTopicsByF1OrderAndHelpButton) {
  const fs::path work = FreshFolder("vx_demo_help");
  const fs::path script = fs::path(VX_TEST_DATA_DIR).parent_path() / "scripts" / "help_topics.txt";
  ASSERT_EQ(RunScriptFile(work, script), 0);

  const fs::path programFolder = work / "data" / "veltix" / "C" / "VELTIX";
  const std::string_view source = vx::DemoHelpSource();
  EXPECT_EQ(Contents(programFolder / "VX.TXT"), source)
      << "the help source put in the program's folder";
  // Compiling the same source here gives the bytes that the program must have written, so the
  // check covers the whole file.
  const std::vector<uint8_t> compiled = vx::BuildHelpFile(vx::SplitHelpSource(source));
  EXPECT_EQ(Contents(programFolder / "VX.HLP"), std::string(compiled.begin(), compiled.end()));

  // The path in the box is the one the program saw, with its own drive C, not the letter mounted
  // below.
  ExpectShows(work / "no_help_file.png", "E", vx::kHelpFileMissingText, "C:\\VELTIX\\VX.HLP");
  ExpectShows(work / "compiled.png", "I", "Helpfile generated");
  // The program's C folder gets a free drive letter here, so that a viewer in this process can
  // open the very file the program compiled. A result of 0 means that no drive was mounted.
  const char drive = dos::MountFree(work / "data" / "veltix" / "C");
  ASSERT_NE(drive, 0);
  const std::string helpName = std::string(1, drive) + ":\\VELTIX\\VX";
  for (const uint16_t topic : {202, 602, 305}) {
    SCOPED_TRACE(topic);
    // Each viewer needs the same frame, topic and colours as the program's own, because its
    // drawing is what the screenshot is compared with.
    const auto viewer = vx::HelpViewer::Create(20, 50, 20, 70, helpName, topic, vx::DefaultColors);
    ASSERT_NE(viewer, nullptr);
    ExpectShowsView(work / ("topic_" + std::to_string(topic) + ".png"), *viewer);
  }
  dos::UnmountDrive(drive);
}

TEST(DemoHelpSource, HasATopicForEveryNumberTheProgramAsksForAndEachLineFitsTheViewer) {
  // These are the topics of the six menu entries (100 to 600), those of their items, and 305,
  // which the message boxes with a Help button ask for.
  const std::set<int> asked{100, 101, 111, 200, 201, 202, 203, 204, 300, 301, 302, 303, 304,
                            305, 306, 308, 400, 401, 402, 403, 500, 501, 600, 601, 602};
  const std::vector<vx::HelpLine> lines = vx::SplitHelpSource(vx::DemoHelpSource());
  const vx::HelpSourceSurvey survey = vx::SurveyHelpSource(lines);
  EXPECT_TRUE(survey.Compilable());
  EXPECT_EQ(survey.StartMarks, survey.Topics) << "no start mark inside a body or a comment";
  std::set<int> found;
  // The walk has two states: a start line counts only outside a topic and an end line only inside
  // one. Lines between topics are comments and may have any length.
  bool inTopic = false;
  for (const vx::HelpLine& line : lines) {
    if (!inTopic && vx::IsHelpStartLine(line.view())) {
      const auto start = vx::ParseHelpStartLine(line.view());
      ASSERT_TRUE(start.has_value()) << line.view();
      // insert reports false in second when the number is already in the set, which exposes a
      // topic defined twice.
      EXPECT_TRUE(found.insert(start->Topic).second) << "topic " << start->Topic << " twice";
      inTopic = true;
    } else if (inTopic && vx::IsHelpEndLine(line.view())) {
      inTopic = false;
    } else if (inTopic) {
      // The viewer's text view shows 71 columns; a line must not lose its end there.
      EXPECT_LE(line.size(), 70u) << line.view();
    }
  }
  // Equality works both ways: a topic that is asked for but missing fails, and so does one that
  // nothing asks for.
  EXPECT_EQ(found, asked);
}

// Covers three cases in turn: no VX.TXT yet, one with other contents, and a program folder that
// does not exist. The folder is taken from the program path, so changing that path is enough to
// switch cases.
TEST(DemoHelpSource, IsPutInTheProgramFolderUnlessAVxTxtIsThere) {
  ui_test::ScratchDrive drive;
  // The program path is shared by the whole process, so it is put back at the end for the tests
  // that follow.
  const std::string previous = rt::ProgramPath();
  std::filesystem::create_directory(drive.Host("VELTIX"));
  rt::SetProgramPath(drive.Dos("VELTIX\\VXDEMO.EXE"));
  std::string error;
  EXPECT_TRUE(vx::InstallHelpSource(error)) << error;
  EXPECT_EQ(Contents(drive.Host("VELTIX") / "VX.TXT"), vx::DemoHelpSource());
  drive.Write("VELTIX/VX.TXT", std::string_view("1@START@Mine\n"));
  EXPECT_TRUE(vx::InstallHelpSource(error)) << error;
  EXPECT_EQ(Contents(drive.Host("VELTIX") / "VX.TXT"), "1@START@Mine\n")
      << "the user's own is kept";
  // This directory is never created, so the source cannot be written and the error must name the
  // file.
  rt::SetProgramPath(drive.Dos("MISSING\\VXDEMO.EXE"));
  EXPECT_FALSE(vx::InstallHelpSource(error));
  EXPECT_NE(error.find("MISSING\\VX.TXT"), std::string::npos) << error;
  rt::SetProgramPath(previous);
}

// The demo dialogs ask for their topics through ShowDemoHelp; the hook the program installs shows
// each in the viewer from the help file it compiled.
TEST_F(DemoHelp, TheInstalledHookShowsEachDialogsTopic) {
  // The steps build on each other: the source must be in the program folder before it can be
  // compiled, and the compiled file must exist before the hook can show a topic.
  ui_test::ScratchDrive drive;
  const std::string previous = rt::ProgramPath();
  std::filesystem::create_directory(drive.Host("VELTIX"));
  rt::SetProgramPath(drive.Dos("VELTIX\\VXDEMO.EXE"));
  std::string error;
  ASSERT_TRUE(vx::InstallHelpSource(error)) << error;
  vx::InstallDemoActions();
  {
    // The recorder lives only for this block, long enough to catch the box that reports the result
    // of compiling.
    ui_test::MessageRecorder messages;
    vx::Actions().CompileHelpFile(vx::kDemoHelpBaseName, vx::DefaultColors);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "Helpfile generated");
  }
  struct Case {
    uint16_t topic;
    const char* title;
  };
  const Case cases[] = {{101, "Help to Open File"},
                        {201, "Help to The Text-Editor"},
                        {202, "Help to The DBF-Editor"},
                        {203, "Help to Buttons, RadioGroups and CheckBoxes"},
                        {401, "Help to Colors and StatusBar"},
                        {402, "Help to ScreenSaver"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    // ShowDemoHelp returns only after Esc, when the viewer is closed. The screen is therefore
    // captured while the viewer waits for input; the 50 in the script gives it that idle time
    // before the key comes.
    ui_test::IdleScreens idle;
    screen.Script("wait 50\nkey Esc");
    vx::ShowDemoHelp(c.topic);
    ASSERT_FALSE(idle.screens().empty());
    // Puts the captured picture back on the screen so that FindText can search it for the title
    // and the topic number, each in its own colour.
    ui_test::LoadSnapshot(idle.screens().front());
    EXPECT_TRUE(screen.FindText(c.title, vx::DefaultColors[13]).has_value());
    EXPECT_TRUE(
        screen.FindText("Topic # " + std::to_string(c.topic), vx::DefaultColors[4]).has_value());
  }
  vx::Actions() = vx::DemoActions{};
  rt::SetProgramPath(previous);
}

// --- In the window, under X ----------------------------------------------------------------------

constexpr x11_probe::Colour kDesktopGrey{170, 170, 170};
// The boxes are told apart by the colour of their title bars alone, since the window is seen only
// as pixels.
constexpr x11_probe::Colour kErrorTitle{170, 0, 0};
constexpr x11_probe::Colour kInformationTitle{0, 0, 170};
constexpr x11_probe::Colour kViewerTitle{85, 85, 255};

class DemoWindowHelp : public DemoWindowTest {
 protected:
  DemoWindowHelp() : DemoWindowTest("vx_demo_window_help") {}
  void SetUp() override {
    DemoWindowTest::SetUp();
    // A skip or a fatal failure in the base SetUp leaves only that function. Without this return
    // the wait would use a probe that may not exist.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(WaitForColour(600, 300, kDesktopGrey)) << "the desktop is not shown";
  }
  // A point of the viewer's title bar right of every pull-down, and of the message boxes' title
  // bars left of their titles.
  static constexpr int kViewerX = 500, kViewerY = 58, kBoxX = 240, kErrorY = 185, kInfoY = 197;
};

// Before each further step the test waits for a colour that proves the last one has taken effect;
// otherwise keys could reach the wrong dialog.
TEST_F(DemoWindowHelp, F1BeforeAndAfterCreateHelpFile) {
  Type("F1");
  ASSERT_TRUE(WaitForColour(kBoxX, kErrorY, kErrorTitle)) << "the missing-file box";
  Type("Return");
  ASSERT_TRUE(WaitForColour(kBoxX, kErrorY, kDesktopGrey)) << "the program goes on";
  Type("alt+a h");
  ASSERT_TRUE(WaitForColour(kBoxX, kInfoY, kInformationTitle)) << "Helpfile generated";
  // Return closes the information box and Escape the pull-down left open behind it. Alt+O and Down
  // then select the second item, whose topic is 202.
  Type("Return Escape alt+o Down F1");
  ASSERT_TRUE(WaitForColour(kViewerX, kViewerY, kViewerTitle)) << "the viewer on topic 202";
  Type("Escape");
  ASSERT_TRUE(WaitForColour(kViewerX, kViewerY, kDesktopGrey));
  Type("Escape Escape");
  // The question must be on the screen before y is typed, or the letter would go to the menu.
  ASSERT_TRUE(WaitForColour(kBoxX, 195, {170, 0, 170})) << "the exit question";
  Type("y");
  EXPECT_EQ(Exit(), 0);
  // Looked up after the exit but before TearDown, which removes the folder.
  EXPECT_TRUE(fs::exists(DataFolder() / "veltix" / "C" / "VELTIX" / "VX.HLP"));
}

}  // namespace
}  // namespace demo_test
