// Keys that name a letter act with the keyboard layout the user has: Ctrl+Y deletes the editor's
// row and empties an input field whether the layout puts the Y beside the T (US, word 0x1519) or
// where US has the Z (German, 0x2C19), and the German word itself keeps working on every layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/dialog_box.h"
#include "controls/input_field.h"
#include "controls/text_editor.h"
#include "platform/bios/keyboard_layout.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"

namespace controls_test {
namespace {

constexpr uint16_t kbF2 = 0x3C00;

ui_test::HarnessOptions WithLayout(bios::Layout layout) {
  ui_test::HarnessOptions options;
  options.layout = layout;
  return options;
}

class LayoutKeysTest : public ui_test::ToolkitScreenTest,
                       public ::testing::WithParamInterface<bios::Layout> {
 protected:
  LayoutKeysTest() : ToolkitScreenTest(WithLayout(GetParam())) {}

  // Types the script keys into the dialog; F2, which no control takes, marks their end.
  void Feed(vx::DialogBox& dialog, const std::string& keys) {
    screen.Key(keys + " F2");
    vx::Event e;
    do {
      e = vx::Event();
      dialog.HandleEvent(e);
    } while (!e.IsKey(kbF2));
  }
};

struct LetterKeyCase {
  const char* keys;
  bool acts;
};

constexpr LetterKeyCase kCtrlYCases[] = {
    {"Ctrl+Y", true},   // the layout's own Ctrl+Y
    {"0x2C19", true},   // the German key word, as a script or another program stores it
    {"Ctrl+Z", false},  // on the German layout 0x151A, on the US one 0x2C1A
};

TEST_P(LayoutKeysTest, CtrlYDeletesTheEditorsRow) {
  for (const LetterKeyCase& c : kCtrlYCases) {
    SCOPED_TRACE(c.keys);
    std::vector<uint8_t> text(3 * 10 + 2, 0);
    const std::string initial =
        std::string("ab") + char(vx::LineBreak) + "cd" + char(vx::LineBreak);
    std::copy(initial.begin(), initial.end(), text.begin());
    vx::DialogBox dialog(100, 100, 300, 150, "Edit", vx::DefaultColors, vx::vfNoSaveUnder);
    dialog.AddTextEditor(20, 40, 3, 10, text.data(), vx::vfSunken);
    dialog.Draw();
    Feed(dialog, c.keys);
    const std::string expected = c.acts ? std::string("cd") + char(vx::LineBreak) : initial;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.data())), expected);
  }
}

TEST_P(LayoutKeysTest, CtrlYEmptiesAnInputField) {
  for (const LetterKeyCase& c : kCtrlYCases) {
    SCOPED_TRACE(c.keys);
    vx::ShortString text = "Hello";
    vx::DialogBox dialog(60, 60, 420, 260, "Fields", vx::DefaultColors, vx::vfNoSaveUnder);
    dialog.AddStringField(20, 40, text, 10, vx::vfSunken, nullptr);
    dialog.Draw();
    // Right first: a first key that types would replace the text anyway.
    Feed(dialog, std::string("Right ") + c.keys);
    EXPECT_EQ(text, c.acts ? std::string(10, ' ') : std::string("Hello     "));
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutKeysTest,
                         ::testing::Values(bios::Layout::Us, bios::Layout::German),
                         [](const ::testing::TestParamInfo<bios::Layout>& param) {
                           return param.param == bios::Layout::Us ? std::string("Us")
                                                                  : std::string("German");
                         });

}  // namespace
}  // namespace controls_test
