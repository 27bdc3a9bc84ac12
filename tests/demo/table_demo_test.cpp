// The table-browser demo on the sample table the program writes on a fresh machine: as first
// drawn, its keys, its help topic, and the note when the table is missing.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/browse_control.h"
#include "controls/message_box.h"
#include "db/dbf_format.h"
#include "db/work_areas.h"
#include "demo/demo_actions.h"
#include "demo/demo_globals.h"
#include "demo/select_file_demo.h"
#include "demo/table_demo.h"
#include "platform/dos/dos.h"
#include "tests/ui/idle_screens.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/dialog_screen_test.h"
#include "tools/sample_table/sample_table.h"
#include "views/service_hooks.h"

namespace demo_test {
namespace {

using ui_test::DialogScreenTest;

// One call of the message box as the recorder saw it. The text keeps its "$1", because the
// parameter is stored beside it and not filled in.
struct Note {
  std::string kind, text, param;
};
// These are globals because the hooks that fill them are a plain function and a lambda without
// captures, which have no fixture to write to. The fixture's constructor empties them for each
// test.
std::vector<Note> g_notes;
std::vector<uint16_t> g_topics;

// Takes the place of the message box: it draws nothing, waits for no key and answers true at once.
// The views are copied into strings so that a note stays valid after the call.
bool RecordNote(std::string_view kind, std::string_view text, std::string_view param,
                const vx::ColorSet&, vx::HelpProc, uint16_t) {
  g_notes.push_back({std::string(kind), std::string(text), std::string(param)});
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
    // mkdtemp writes the final name over the X's, so the pattern must be a writable string, and
    // folder_ is set only afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "vxdemo-XXXXXX").string();
    // ASSERT macros return from the function and so cannot be used in a constructor; ADD_FAILURE
    // records the failure without returning.
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch folder";
    folder_ = pattern;
    EXPECT_TRUE(dos::MountDrive('C', folder_));
  }
  ~TableDemoTest() override {
    // The work areas are reset while C: is still mounted and its folder still exists; the folder
    // goes last.
    vx::ResetWorkAreasForTests();
    vx::SetMessageBoxProc(nullptr);
    vx::Actions() = vx::DemoActions{};
    dos::ResetForTests();
    // With an error code remove_all reports a failure instead of throwing, which in a destructor
    // would end the whole test program.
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
  // Items are counted from 1, so the grid is the fourth and last. This check also makes the
  // static_cast below valid, as that does not test the type itself.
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

// The keys are queued first because ShowTableDemo returns only when the dialog ends. Had an Enter
// closed the dialog, F1 would never have reached it and g_topics would be empty.
TEST_F(TableDemoTest, TheGridKeepsEnterAndEscEndsTheDialogAfterF1AskedForTopic202) {
  std::string error;
  ASSERT_TRUE(vx::EnsureSampleTable(error)) << error;
  screen.Key("End Right Enter Enter");  // Enter on a cell shows its note, the next one closes it
  screen.Key("F1 Esc");
  vx::ShowTableDemo();
  EXPECT_EQ(g_topics, std::vector<uint16_t>{vx::kTableDemoHelp});
}

TEST_F(TableDemoTest, AMissingTableShowsNoDatabaseSelected) {
  // The scratch drive is empty, so this path names no file.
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
  // The memo file is copied along under the same base name. The short name T is needed for the
  // field: "OTHER\T.DBF" has 11 characters, while "OTHER\HAP.DBF" would have 13.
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
  // The copy holds the same records as the original, so only the path in the title tells which
  // table was opened.
  EXPECT_EQ(dialog->Title.str(), "Expl. DialogBox for DBEdit C:\\OTHER\\T.DBF");
  EXPECT_EQ(static_cast<const vx::DBEdit&>(*dialog->ItemAt(4)).Count, 300u);
}

TEST_F(TableDemoTest, TheSampleTableIsWrittenOnceWithItsFolders) {
  const std::filesystem::path table = folder_ / "KORVA" / "DATA94" / "HAP.DBF";
  std::string error;
  ASSERT_TRUE(vx::EnsureSampleTable(error)) << error;
  ASSERT_TRUE(std::filesystem::exists(table));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "KORVA" / "DATA94" / "HAP.DBT"));
  // The cut marks the file: if the second call wrote the table again, its size would no longer be
  // 1000.
  std::filesystem::resize_file(table, 1000);  // the user's own table from now on
  ASSERT_TRUE(vx::EnsureSampleTable(error)) << error;
  EXPECT_EQ(std::filesystem::file_size(table), 1000u) << "an existing table is left alone";
}

// A table six folders down: its path makes the dialog's title wider than the dialog.
TEST_F(TableDemoTest, ATitleWiderThanTheDialogStaysInsideItAndClosingLeavesTheDesktopAsItWas) {
  std::filesystem::path deep = folder_;
  std::string path = "C:";
  // The folder is built twice, as a host path and as a DOS path. Each name has 8 characters, the
  // most DOS allows, so the full path comes to 2 + 6 * 9 + 8 = 64 characters.
  for (int n = 1; n <= 6; ++n) {
    const std::string name = "LONGDIR" + std::to_string(n);
    deep /= name;
    path += "\\" + name;
  }
  std::filesystem::create_directories(deep);
  path += "\\HAP.DBF";
  // WriteSampleTable takes the path without its extension, so the four characters of ".DBF" are
  // cut off; 0 means success.
  ASSERT_EQ(vx::WriteSampleTable(path.substr(0, path.size() - 4)), 0);
  vx::DatabasePath = path;
  const std::vector<uint8_t> before = ui_test::Snapshot();
  std::unique_ptr<vx::DialogBox> dialog = vx::NewTableDemo();
  ASSERT_NE(dialog, nullptr);
  // Without this the test could pass with a title that fits and prove nothing.
  ASSERT_GT(graph::TextWidth(dialog->Title.str()), dialog->Width);
  dialog->Draw();
  const int inside = ui_test::PixelsChangedSince(
      before, dialog->X, dialog->Y, dialog->X + dialog->Width, dialog->Y + dialog->Height);
  // If the screen as a whole has as many changed pixels as the dialog's rectangle, none lie
  // outside it. Rows from 463 on are left out, since the status bar shows a hint while the dialog
  // is open.
  EXPECT_EQ(ui_test::PixelsChangedSince(before, 0, 0, 639, 462), inside)
      << "nothing beside the dialog";
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "table_demo_long_title"));
  dialog->Erase();
  dialog.reset();
  EXPECT_EQ(ui_test::PixelsChangedSince(before), 0) << "the desktop and its status bar as before";
}

// Files a user may pick by mistake, each with the reason the box gives.
struct NotATable {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* reason;
};

// Each file fails for one reason. SHORT.DBF starts with a valid version byte but ends after three
// bytes; ODD.DBF is long enough for the version to be looked at, and its first byte is the wrong
// one.
std::vector<NotATable> NotTables() {
  std::vector<uint8_t> unknownVersion(64, 0);
  unknownVersion[0] = 0x42;
  return {{"NOTES.TXT", {'h', 'i', '\n'}, "its name does not end in .DBF"},
          {"EMPTY.DBF", {}, "its header is damaged"},
          {"SHORT.DBF", {0x03, 'h', 'i'}, "its header is damaged"},
          {"ODD.DBF", unknownVersion, "its first byte names no table version"}};
}

TEST_F(TableDemoTest, AFileThatIsNoTableIsNamedWithTheReasonAndTheEditorStaysClosed) {
  for (const NotATable& c : NotTables()) {
    SCOPED_TRACE(c.name);
    g_notes.clear();
    {
      // The block around the stream closes it, so the bytes are on disk before NewTableDemo opens
      // the file.
      std::ofstream out(folder_ / c.name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(c.bytes.data()),
                static_cast<std::streamsize>(c.bytes.size()));
    }
    vx::DatabasePath = std::string("C:\\") + c.name;
    EXPECT_EQ(vx::NewTableDemo(), nullptr);
    ASSERT_EQ(g_notes.size(), 1u);
    EXPECT_EQ(g_notes[0].kind, "E");
    EXPECT_EQ(g_notes[0].param, vx::DatabasePath.str());
    // The path travels as the parameter, and the text only marks its place.
    EXPECT_NE(g_notes[0].text.find("$1"), std::string::npos);
    EXPECT_NE(g_notes[0].text.find(c.reason), std::string::npos) << g_notes[0].text;
    EXPECT_EQ(vx::AreaTableAt(1), nullptr) << "area 1 left empty";
  }
}

// The demo's own hook serves only its open: afterwards a table error ends the program again.
TEST_F(TableDemoTest, AfterTheRefusedFileTheDefaultHookEndsTheProgramAgain) {
  // In this style the child process runs the test again from its start, so it has a scratch folder
  // and a refused open of its own before it reaches the statement below.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  { std::ofstream(folder_ / "SHORT.DBF", std::ios::binary) << "x"; }
  vx::DatabasePath = "C:\\SHORT.DBF";
  ASSERT_EQ(vx::NewTableDemo(), nullptr);
  ASSERT_EQ(g_notes.size(), 1u);
  // The statement ends its process, so it runs in a child. An exit status keeps only the low eight
  // bits, hence the mask: a code of 300 would arrive as 44.
  EXPECT_EXIT(
      {
        vx::SelectArea(1);
        vx::UseTable("C:\\SHORT");
      },
      ::testing::ExitedWithCode(vx::erDamagedTable & 0xFF), "");
}

// The box as the user sees it: the file on its own line, then the reason.
TEST_F(TableDemoTest, TheBoxForAFileThatIsNoTable) {
  // Replaces the recorder set by the fixture, so that a real box is drawn and waits for the
  // scripted Enter.
  vx::InstallMessageBox();
  { std::ofstream(folder_ / "SHORT.DBF", std::ios::binary) << "x"; }
  vx::DatabasePath = "C:\\SHORT.DBF";
  const std::vector<uint8_t> before = ui_test::Snapshot();
  ui_test::IdleScreens idle;
  screen.Script("wait 50\nkey Enter");
  EXPECT_EQ(vx::NewTableDemo(), nullptr);
  // This has to come before LoadSnapshot, which puts the picture of the open box back on the
  // screen.
  EXPECT_EQ(ui_test::PixelsChangedSince(before, 0, 0, 639, 462), 0);
  ASSERT_FALSE(idle.screens().empty());
  ui_test::LoadSnapshot(idle.screens().front());
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "table_demo_not_a_table"));
}

}  // namespace
}  // namespace demo_test
