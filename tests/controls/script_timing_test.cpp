// Scripts that act with a hand's timing: a click held for a given time reaches a control as a
// person's click does, and a screenshot timed into the program's own delay catches a flash message.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "base/date_time.h"
#include "controls/date_field.h"
#include "controls/dialog_box.h"
#include "controls/list_box.h"
#include "platform/display/png_image.h"
#include "tests/ui/toolkit/dialog_screen_test.h"

namespace controls_test {
namespace {

using ui_test::DialogScreenTest;
using vx::DialogBox;

std::string Click(int x, int y, const std::string& holdMs) {
  std::string line = "click " + std::to_string(x) + " " + std::to_string(y);
  return holdMs.empty() ? line : line + " " + holdMs;
}

class ScriptTimingTest : public DialogScreenTest {};

TEST_F(ScriptTimingTest, HeldClickFocusesAndTogglesAnUnfocusedCheckBoxAPlainOneOnlyFocuses) {
  struct Case {
    const char* hold;
    bool toggled;
  };
  for (const Case& c : {Case{"80", true}, Case{"", false}}) {
    SCOPED_TRACE(std::string("click held ") + c.hold);
    bool value = false;
    DialogBox dialog(100, 100, 300, 150, "Check", vx::DefaultColors, vx::vfNoSaveUnder);
    dialog.AddButton(200, 100, 0, 0, "~OK", vx::kbEnter, true, 0);
    vx::CheckBox* box = dialog.AddCheckBox(30, 40, value, 0);
    dialog.Draw();
    ASSERT_EQ(dialog.FocusIndex, 1);
    screen.Script(Click(box->X + 4, box->Y + 4, c.hold));
    OwnerSees(dialog);
    EXPECT_EQ(dialog.FocusIndex, 2);
    EXPECT_EQ(value, c.toggled);
  }
}

TEST_F(ScriptTimingTest, ClickOnAScrollArrowStepsOnceWhenShortAndRepeatsWhileHeld) {
  struct Case {
    const char* hold;
    uint16_t current;  // from item 1, one step per arrow press seen
  };
  for (const Case& c : {Case{"40", 2}, Case{"", 2}, Case{"350", 5}}) {
    SCOPED_TRACE(std::string("click held ") + c.hold);
    DialogBox dialog(100, 60, 440, 300, "Lists", vx::DefaultColors, vx::vfNoSaveUnder);
    vx::ListBox* list = dialog.AddListBox(
        20, 40, 50, 8, 20,
        [](uint16_t index, vx::ShortString& s, uint16_t) { s = " Item " + vx::IntToStr(index); },
        nullptr, vx::vfSunken);
    dialog.Draw();
    const vx::ScrollBar& bar = *list->Bar;
    screen.Script(Click(bar.X + 7, bar.Y + bar.Height - 6, c.hold));
    OwnerSees(dialog);
    EXPECT_EQ(list->CurrentItem, c.current);
  }
}

TEST_F(ScriptTimingTest, ScreenshotTimedIntoTheFlashShowsTheMessage) {
  int32_t date = vx::EncodeDayIndex(12, 5, 1996);
  DialogBox dialog(60, 60, 420, 260, "Fields", vx::DefaultColors, vx::vfNoSaveUnder);
  dialog.AddButton(320, 200, 0, 0, "~OK", vx::kbEnter, true, 0);
  dialog.AddDateField(20, 40, date, vx::vfSunken, nullptr);
  dialog.SetFocusIndex(2);
  dialog.Draw();
  const std::filesystem::path shot =
      std::filesystem::path(VX_BINARY_DIR) / "script-timing" / "flash_in_screenshot.png";
  std::filesystem::create_directories(shot.parent_path());
  std::filesystem::remove(shot);
  // The field refuses 31.02.96 on Enter with a beep of 50 ms, then the message for 300 ms.
  screen.Type("310296");
  screen.Script("screenshot after 150 " + shot.string() + "\nkey Enter");
  OwnerSees(dialog);
  ASSERT_EQ(TimesFlashed(vx::kDateFormatError), 1);
  display::RgbImage image;
  std::string error;
  ASSERT_TRUE(display::ReadPng(shot, image, error)) << error;
  // The flash is a red panel at the bottom left; afterwards the desktop is light grey there again.
  const graph::Rgb inside = image.pixels[(480 - 40) * 640 + 4];
  EXPECT_EQ(inside.r, 0xAA);
  EXPECT_EQ(inside.g, 0x00);
  EXPECT_EQ(screen.Pixel(4, 480 - 40), 7);
}

}  // namespace
}  // namespace controls_test
