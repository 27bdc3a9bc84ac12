// The table-browser demo on the sample table the program writes on a fresh machine: as first
// drawn, its keys, its help topic, and the note when the table is missing.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/browse_control.h"
#include "db/work_areas.h"
#include "demo/demo_actions.h"
#include "demo/demo_globals.h"
#include "demo/select_file_demo.h"
#include "demo/table_demo.h"
#include "platform/dos/dos.h"
#include "tests/ui/toolkit/dialog_screen_test.h"
#include "views/service_hooks.h"

namespace demo_test {
namespace {

using ui_test::DialogScreenTest;

struct Note {
  std::string kind, text;
};
std::vector<Note> g_notes;
std::vector<uint16_t> g_topics;

bool RecordNote(std::string_view kind, std::string_view text, std::string_view, const vx::ColorSet&,
                vx::HelpProc, uint16_t) {
  g_notes.push_back({std::string(kind), std::string(text)});
  return true;
}

// Drive C: is a scratch folder, empty as on a machine that never ran the program.
class TableDemoTest : public DialogScreenTest {
 protected:
  TableDemoTest() {
    vx::ResetDemoGlobals();
    vx::ResetWorkAreasForTests();
    g_notes.clear();
    g_topics.clear();
    vx::Actions() = vx::DemoActions{};
    vx::Actions().ShowHelpTopic = [](uint16_t topic) { g_topics.push_back(topic); };
    vx::SetMessageBoxProc(RecordNote);
    std::string pattern = (std::filesystem::temp_directory_path() / "vxdemo-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch folder";
    folder_ = pattern;
    EXPECT_TRUE(dos::MountDrive('C', folder_));
  }
  ~TableDemoTest() override {
    vx::ResetWorkAreasForTests();
    vx::SetMessageBoxProc(nullptr);
    vx::Actions() = vx::DemoActions{};
    dos::ResetForTests();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::filesystem::path folder_;
};

TEST_F(TableDemoTest, AsFirstDrawnOnTheSampleTable) {
  std::string error;
  ASSERT_TRUE(vx::EnsureSampleTable(error)) << error;
  const std::unique_ptr<vx::DialogBox> dialog = vx::NewTableDemo();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->ItemCount(), 4);
  ASSERT_EQ(dialog->KindAt(4), vx::ikDBEdit);
  dialog->Draw();
  EXPECT_EQ(dialog->FocusIndex, 4);
  const auto& grid = static_cast<const vx::DBEdit&>(*dialog->ItemAt(4));
  EXPECT_EQ(grid.Rows, 25);
  EXPECT_EQ(grid.Count, 300u);
  EXPECT_LT(grid.LastColumn, grid.ColumnCount);
  EXPECT_TRUE(ui_test::HintIs("DBEdit is still under construction..."));
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "table_demo"));
}

TEST_F(TableDemoTest, TheGridKeepsEnterAndEscEndsTheDialogAfterF1AskedForTopic202) {
  std::string error;
  ASSERT_TRUE(vx::EnsureSampleTable(error)) << error;
  screen.Key("End Right Enter Enter");  // Enter on a cell shows its note, the next one closes it
  screen.Key("F1 Esc");
  vx::ShowTableDemo();
  EXPECT_EQ(g_topics, std::vector<uint16_t>{vx::kTableDemoHelp});
}

TEST_F(TableDemoTest, AMissingTableShowsNoDatabaseSelected) {
  vx::DatabasePath = "C:\\KORVA\\DATA94\\GONE.DBF";
  EXPECT_EQ(vx::NewTableDemo(), nullptr);
  ASSERT_EQ(g_notes.size(), 1u);
  EXPECT_EQ(g_notes[0].kind, "E");
  EXPECT_EQ(g_notes[0].text, "No database selected");
  EXPECT_EQ(vx::AreaTableAt(1), nullptr);
}

// The two demos together, as a user goes: a table chosen in the file demo is the one the table
// demo then opens.
TEST_F(TableDemoTest, ATableChosenInTheFileDemoIsTheOneTheTableDemoOpens) {
  std::string error;
  ASSERT_TRUE(vx::EnsureSampleTable(error)) << error;
  std::filesystem::create_directories(folder_ / "OTHER");
  for (const char* ext : {".DBF", ".DBT"}) {
    std::filesystem::copy_file(folder_ / "KORVA" / "DATA94" / (std::string("HAP") + ext),
                               folder_ / "OTHER" / (std::string("T") + ext));
  }
  screen.Script("text OTHER\\T.DBF\nkey Enter");  // the name field holds 12 characters
  vx::ShowSelectFileDemo();
  ASSERT_EQ(vx::DatabasePath.str(), "C:\\OTHER\\T.DBF");
  EXPECT_TRUE(g_notes.empty());
  const std::unique_ptr<vx::DialogBox> dialog = vx::NewTableDemo();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Title.str(), "Expl. DialogBox for DBEdit C:\\OTHER\\T.DBF");
  EXPECT_EQ(static_cast<const vx::DBEdit&>(*dialog->ItemAt(4)).Count, 300u);
}

TEST_F(TableDemoTest, TheSampleTableIsWrittenOnceWithItsFolders) {
  const std::filesystem::path table = folder_ / "KORVA" / "DATA94" / "HAP.DBF";
  std::string error;
  ASSERT_TRUE(vx::EnsureSampleTable(error)) << error;
  ASSERT_TRUE(std::filesystem::exists(table));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "KORVA" / "DATA94" / "HAP.DBT"));
  std::filesystem::resize_file(table, 1000);  // the user's own table from now on
  ASSERT_TRUE(vx::EnsureSampleTable(error)) << error;
  EXPECT_EQ(std::filesystem::file_size(table), 1000u) << "an existing table is left alone";
}

}  // namespace
}  // namespace demo_test
