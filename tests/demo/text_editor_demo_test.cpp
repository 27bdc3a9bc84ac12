// The demo's "TextEditor" dialog: how it is first drawn, and how its owner's loop ends while the
// editor takes every Enter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/demo_actions.h"
#include "demo/demo_globals.h"
#include "demo/text_editor_demo.h"
#include "platform/bios/keyboard.h"
#include "tests/demo/demo_dialog_fixture.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/dialog_screen_test.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"

namespace demo_test {
namespace {

using ui_test::BoxShowsSmallText;
using ui_test::HeldClick;
using ui_test::HintIs;
using ui_test::Snapshot;

using TextEditorDemoTest = DemoDialogScreenTest;

TEST_F(TextEditorDemoTest, FirstDrawnWithTheSampleTextTheStripAndTheFocusOnTheEditor) {
  std::vector<uint8_t> buffer(vx::kTextEditorDemoBufferSize, 0xEE);
  auto dialog = vx::MakeTextEditorDemo(buffer.data());
  ASSERT_EQ(dialog->ItemCount(), 4);
  auto* editor = static_cast<vx::TextEditor*>(dialog->ItemAt(4));
  EXPECT_EQ(dialog->KindAt(4), vx::ikTextEditor);
  EXPECT_EQ(editor->Rows, 20);
  EXPECT_EQ(editor->Cols, 60);
  EXPECT_TRUE(editor->ShowStatus);
  dialog->Draw();

  // The buffer: the two lines with an empty one between them and the final break; zeros after.
  const std::string first = "Hello world! This is a small Text where you can practice.";
  const std::string second = "And this is the second line.";
  std::string expected = first + "\xFF\xFF" + second + "\xFF";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data())), expected);
  for (std::size_t k = expected.size(); k < buffer.size(); ++k) ASSERT_EQ(buffer[k], 0) << k;

  // Dialog at (60, 100) of 520 x 300; the editor's grid at (80, 140), 480 x 200, sunken; its
  // label at (80, 130); the strip under it; the buttons at y 370.
  const uint8_t ink = vx::DefaultColors[22];
  EXPECT_EQ(screen.TextAt(81, 141, 1, vx::DefaultColors[23]), "H") << "the block cursor on 1/1";
  EXPECT_EQ(screen.TextAt(89, 141, 56, ink), first.substr(1));
  EXPECT_EQ(screen.TextAt(81, 161, 28, ink), second);
  EXPECT_EQ(screen.TextAt(80, 130, 5, vx::DefaultColors[4]), "Text-");
  EXPECT_EQ(screen.TextAt(120, 130, 1, vx::DefaultColors[5]), "E");
  EXPECT_EQ(screen.TextAt(128, 130, 5, vx::DefaultColors[4]), "ditor");
  EXPECT_EQ(screen.Pixel(79, 139), graph::DarkGray);  // sunken frame round the grid
  EXPECT_EQ(screen.Pixel(561, 341), graph::White);
  EXPECT_TRUE(BoxShowsSmallText(81, 342, 35, 9, 82, 340, "1/1", vx::psNone));
  EXPECT_TRUE(BoxShowsSmallText(135, 342, 50, 9, 136, 340, "0", vx::psNone));
  EXPECT_TRUE(HintIs("Here you can edit up to 20 lines."));
  EXPECT_EQ(dialog->ItemAt(1)->X, 110);
  EXPECT_EQ(dialog->ItemAt(1)->Y, 370);
  EXPECT_EQ(dialog->ItemAt(3)->X, 310);
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "text_editor_demo"));
}

TEST_F(TextEditorDemoTest, EnterStaysInTheEditorAndTheDialogEndsThroughItsButtons) {
  struct Case {
    const char* name;
    std::string ending;
  };
  const Case cases[] = {{"OK by its hotkey", "key Alt+K"},
                        {"OK by Tab and Enter", "key Tab\nkey Enter"},
                        {"OK by the mouse", HeldClick(140, 380)},
                        {"Cancel by Esc", "key Esc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = Snapshot(0, 0, 639, 462);  // all but the status bar, which shows hints
    screen.Script("key Enter\ntext Hi\nkey Enter\nkey F1\n" + c.ending);
    vx::ShowTextEditorDemo();
    // F1 came after both Enters, and the loop waited for the ending (it would have run out of
    // input otherwise).
    EXPECT_EQ(HelpTopics(), (std::vector<uint16_t>{vx::kTextEditorDemoTopic}));
    EXPECT_EQ(Snapshot(0, 0, 639, 462), before) << "the dialog put back what it covered";
    HelpTopics().clear();
  }
}

TEST_F(TextEditorDemoTest, TheProgramsTableReachesTheDialog) {
  vx::InstallDemoActions();
  EXPECT_EQ(vx::Actions().ShowTextEditorDemo, &vx::ShowTextEditorDemo);
}

}  // namespace
}  // namespace demo_test
