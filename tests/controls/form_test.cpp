// A dialog as a form: Execute runs it and puts the screen back, bound values go in and come back
// (UTF-8 texts with their padding cut, list and combo choices), and a UTF-8 label shows the same
// pixels as its code page 437 bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/utf8_text.h"
#include "controls/dialog_box.h"
#include "platform/rt/program_end.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/dialog_screen_test.h"
#include "views/application.h"

namespace controls_test {
namespace {

using ui_test::DialogScreenTest;
using ui_test::Snapshot;
using vx::DialogBox;

constexpr uint16_t cmApply = 0x4100;

class FormTest : public DialogScreenTest {
 protected:
  // The form: a name field, a list of cities, a list field of sizes, a combo box of colours and
  // the OK, Cancel and Apply buttons. vfNoSaveUnder is asked for, and Execute saves all the same.
  std::unique_ptr<DialogBox> MakeForm() {
    auto d = std::make_unique<DialogBox>(100, 60, 420, 300, vx::FromUtf8("Straße"),
                                         vx::DefaultColors, vx::vfNoSaveUnder);
    d->AddStringField(80, 30, name, 20);
    d->SetLastLabel(10, 31, vx::FromUtf8("~Name (ä)"));
    d->AddListBox(80, 60, cities, city, 4, 12);
    d->AddListField(80, 120, sizes, size, 3, 10);
    d->AddComboBox(240, 60, colour, 12, colours, 3);
    d->AddButton(20, 260, 0, 0, "~OK", vx::kbEnter, true, 0);
    d->AddButton(120, 260, 0, 0, "~Cancel", vx::kbEsc, false, 0);
    d->AddButton(220, 260, 0, 0, "~Apply", cmApply, false, 0);
    return d;
  }

  std::string name = "Jürgen";
  std::vector<std::string> cities = {"Berlin", "Köln", "München", "Zürich", "Wien"};
  uint32_t city = 2;
  std::vector<std::string> sizes = {"klein", "groß"};
  uint32_t size = 1;
  std::vector<std::string> colours = {"rot", "grün", "blau"};
  std::string colour = "grün";
};

TEST_F(FormTest, ExecuteReturnsTheEndingCommandAndPutsTheScreenBack) {
  struct Case {
    const char* keys;
    uint16_t command;
  };
  const Case cases[] = {{"Enter", vx::kbEnter}, {"Esc", vx::kbEsc}, {"Alt+A", cmApply}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto before = Snapshot(0, 0, 639, 479);
    auto d = MakeForm();
    d->EndOn(cmApply);
    screen.Key(c.keys);
    EXPECT_EQ(d->Execute(), c.command);
    EXPECT_EQ(Snapshot(0, 0, 639, 479), before);
  }
}

TEST_F(FormTest, ExecutePutsTheScreenBackUnderADropDownComboBoxToo) {
  const auto before = Snapshot(0, 0, 639, 479);
  DialogBox d(100, 60, 420, 300, "Drop-down", vx::DefaultColors, 0);
  d.AddComboBox(40, 50, colour, 12, colours, 3, vx::vfDropDown);
  d.AddButton(20, 260, 0, 0, "~OK", vx::kbEnter, true, 0);
  screen.Key("Esc");
  EXPECT_EQ(d.Execute(), vx::kbEsc);
  EXPECT_EQ(Snapshot(0, 0, 639, 479), before);
}

TEST_F(FormTest, BoundValuesStartAsGivenAndComeBackAsTheUserLeftThem) {
  auto d = MakeForm();
  // The name field: replaced by typing; the list: down one; the list field: opened, down one and
  // closed; the combo box: down into its list (on its first item), down twice and back.
  screen.Type("Jörg");
  screen.Key("Tab Down Tab Down Down Enter Tab Down Down Down Enter Enter");
  EXPECT_EQ(d->Execute(), vx::kbEnter);
  EXPECT_EQ(name, "Jörg") << "UTF-8, the padding cut";
  EXPECT_EQ(city, 3u);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(colour, "blau");
}

TEST_F(FormTest, UntouchedValuesComeBackUnchangedEvenWhenCancelled) {
  auto d = MakeForm();
  screen.Key("Esc");
  EXPECT_EQ(d->Execute(), vx::kbEsc);
  EXPECT_EQ(name, "Jürgen");
  EXPECT_EQ(city, 2u);
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(colour, "grün");
}

TEST_F(FormTest, AChoiceOutsideTheItemsStartsOnTheFirst) {
  city = 99;
  auto d = MakeForm();
  screen.Key("Enter");
  d->Execute();
  EXPECT_EQ(city, 1u);
}

TEST_F(FormTest, AUtf8LabelShowsTheSamePixelsAsItsCodePageBytes) {
  vx::ShortString bytesText = "M\x81ller";
  DialogBox bytes(100, 60, 300, 100,
                  "Gr\x94\xE1"
                  "e",
                  vx::DefaultColors, vx::vfNoSaveUnder);
  bytes.AddStringField(80, 30, bytesText, 12, 0, {});
  bytes.SetLastLabel(10, 31, "~B\x84r");
  bytes.Draw();
  const auto shownFromBytes = Snapshot(100, 60, 400, 160);
  bytes.Erase();
  std::string text = "Müller";
  DialogBox utf8(100, 60, 300, 100, vx::FromUtf8("Größe"), vx::DefaultColors, vx::vfNoSaveUnder);
  utf8.AddStringField(80, 30, text, 12);
  utf8.SetLastLabel(10, 31, vx::FromUtf8("~Bär"));
  utf8.Draw();
  EXPECT_EQ(Snapshot(100, 60, 400, 160), shownFromBytes);
}

TEST_F(FormTest, AConfirmedAbortUnwindsOutOfExecuteWhenTheProgramAskedForIt) {
  rt::SetUserEnd(rt::UserEnd::kUnwind);
  auto d = MakeForm();
  screen.Script("key Alt+X\nwait 50\nkey y");
  try {
    d->Execute();
    ADD_FAILURE() << "Execute returned";
  } catch (const rt::ProgramEndRequest& end) {
    EXPECT_EQ(end.status, vx::kExitQuestionStatus);
  }
  EXPECT_FALSE(vx::DialogQuestionOpen());
}

}  // namespace
}  // namespace controls_test
