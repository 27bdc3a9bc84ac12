// The file-selection demo: a chosen file becomes the table path, any other name is reported while
// the dialog stays open, F1 asks for its topic, and the directory that was current before is
// current again afterwards.
#include "demo/select_file_demo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/demo_actions.h"
#include "demo/demo_globals.h"
#include "platform/dos/dos.h"
#include "platform/graph/graph.h"
#include "services/file_dialog.h"
#include "tests/ui/toolkit/dialog_screen_test.h"
#include "tests/ui/toolkit/drive_folder.h"
#include "views/service_hooks.h"

namespace demo_test {
namespace {

using ui_test::DialogScreenTest;
using ui_test::DriveFolder;

struct Report {
  std::string kind, text, param;
  bool dialogShown;
};
// These are at file level because the hooks that fill them, a plain function and a lambda without
// captures, have no state of their own. The fixture's constructor empties both before each test.
std::vector<Report> g_reports;
std::vector<uint16_t> g_topics;

// The dialog's title bar, at (60, 60) + (3, 3), is on the screen while the box is asked for.
bool RecordReport(std::string_view kind, std::string_view text, std::string_view param,
                  const vx::ColorSet&, vx::HelpProc, uint16_t) {
  // The views are copied into strings so that a report can still be read after the call that made
  // it has returned.
  g_reports.push_back({std::string(kind), std::string(text), std::string(param),
                       graph::GetPixel(300, 64) == vx::DefaultColors[12]});
  return true;
}

// C:\WORK is current; it holds DATA.DBF and SUB\T.DBF. D: is an empty drive.
class SelectFileDemoTest : public DialogScreenTest {
 protected:
  // The files come first, because the change of directory can only succeed once C:\WORK exists.
  SelectFileDemoTest() {
    c.File("WORK/DATA.DBF");
    c.File("WORK/SUB/T.DBF");
    EXPECT_EQ(vx::ChangeDirectory("C:\\WORK"), dos::kOk);
    vx::ResetDemoGlobals();
    g_reports.clear();
    g_topics.clear();
    vx::Actions() = vx::DemoActions{};
    vx::Actions().ShowHelpTopic = [](uint16_t topic) { g_topics.push_back(topic); };
    vx::SetMessageBoxProc(&RecordReport);
  }
  ~SelectFileDemoTest() override {
    vx::Actions() = vx::DemoActions{};
    vx::ResetDemoGlobals();
  }
  // The whole script is queued before the call, so it must also hold the keys that end the dialog.
  // The directory is checked after every run, so the next case of a loop starts from C:\WORK
  // again.
  void Run(std::string_view script) {
    screen.Script(script);
    vx::ShowSelectFileDemo();
    EXPECT_EQ(vx::CurrentDirectory().str(), "C:\\WORK") << "the directory of before is back";
  }

  DriveFolder c{'C', "select_file_c"};
  DriveFolder d{'D', "select_file_d"};
};

TEST_F(SelectFileDemoTest, NamesThatAreNoFileAreReportedAndTheDialogStays) {
  struct Case {
    const char* name;
    const char* script;
    const char* reported;
  };
  const Case cases[] = {
      {"a directory name", "text SUB\nkey Enter", "C:\\WORK\\SUB\\*.*"},
      {"a missing name", "text NOFILE.TXT\nkey Enter", "C:\\WORK\\NOFILE.TXT"},
      {"the mask itself", "key Enter", "C:\\WORK\\*.*"},
      {"another drive", "text d:\nkey Enter", "D:\\*.*"},
  };
  // One fixture serves all the cases, hence the clearing of the reports. Enter must leave the
  // dialog open for the added Esc to close it. SUB is reported with the mask joined on, as
  // C:\WORK\SUB\*.*.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    g_reports.clear();
    Run(std::string(k.script) + "\nkey Esc");
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].kind, "E");
    EXPECT_EQ(g_reports[0].text, vx::kNotAValidFilename);
    EXPECT_EQ(g_reports[0].param, k.reported) << "on the box's first line";
    EXPECT_TRUE(g_reports[0].dialogShown);
    EXPECT_EQ(vx::DatabasePath.str(), vx::kDefaultDatabasePath);
  }
}

TEST_F(SelectFileDemoTest, AChosenFileBecomesTheTablePath) {
  struct Case {
    const char* name;
    const char* script;
    const char* path;
  };
  // A typed name keeps its letters as typed, so data.dbf stays in lower case, while the list gives
  // DATA.DBF.
  const Case cases[] = {
      {"typed", "text data.dbf\nkey Enter", "C:\\WORK\\data.dbf"},
      {"picked from the list", "key Tab Enter Enter", "C:\\WORK\\DATA.DBF"},
      {"in a subdirectory", "text SUB\\T.DBF\nkey Enter", "C:\\WORK\\SUB\\T.DBF"},
      {"after a wrong name", "text NOFILE\nkey Enter Tab Enter Enter", "C:\\WORK\\DATA.DBF"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Without this reset, a case that chose nothing would be compared with the path left by the
    // case before.
    vx::ResetDemoGlobals();
    Run(k.script);
    EXPECT_EQ(vx::DatabasePath.str(), k.path);
  }
  EXPECT_TRUE(screen.RegionIs(60, 60, 560, 320, graph::LightGray)) << "the dialog is gone";
}

TEST_F(SelectFileDemoTest, F1AsksForTopic101AndEscLeavesEverythingAsItWas) {
  vx::InstallDemoActions();
  EXPECT_EQ(vx::Actions().ShowSelectFileDemo, &vx::ShowSelectFileDemo) << "command 7";
  // Set again after the install, so that the recorder is the entry in force whatever the install
  // put there.
  vx::Actions().ShowHelpTopic = [](uint16_t topic) { g_topics.push_back(topic); };
  // SUB is typed but left with Tab, not Enter, so no report may come of it.
  Run("key F1\ntext SUB\nkey Tab Tab Esc");
  EXPECT_EQ(g_topics, std::vector<uint16_t>{vx::kSelectFileTopic});
  EXPECT_TRUE(g_reports.empty());
  EXPECT_EQ(vx::DatabasePath.str(), vx::kDefaultDatabasePath);
}

}  // namespace
}  // namespace demo_test
