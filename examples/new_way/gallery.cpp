// Every control and dialog kind on a few pages, for the guide's pictures: each page is a dialog
// run with Execute, Esc goes on to the next one (examples/scripts/gallery.txt takes the pictures).
#include <array>
#include <string>
#include <vector>

#include <veltix/base/utf8_text.h>
#include <veltix/controls/browse_control.h>
#include <veltix/controls/dialog_box.h>
#include <veltix/controls/message_box.h>
#include <veltix/services/file_dialog.h>
#include <veltix/services/toolkit_program.h>
#include <veltix/views/application.h>

namespace {

// The variables are declared before the dialog, so they are destroyed after it and outlive the
// controls bound to them. Edited values are dropped when the page returns.
void FieldsPage() {
  std::string name = "Müller";
  int32_t count = 12;
  double price = 4.5;
  // The start time is 9 * 3600 + 30 * 60 = 34200 seconds, half past nine.
  int32_t day = 0, seconds = 9 * 3600 + 30 * 60;
  bool keep = true;
  uint8_t size = 2;
  vx::ShortString other;
  vx::DialogBox d(20, 40, 600, 400, "Fields, buttons and decorations", vx::DefaultColors, 0);
  d.AddFrame(10, 30, 280, 190, "FrameBox", vx::vfFlat | vx::vfNoFill);
  d.AddStringField(120, 50, name, 16);
  d.SetLastLabel(20, 51, "~StringField");
  d.AddIntegerField(120, 80, count, 6, 0, {});
  d.SetLastLabel(20, 81, "~IntegerField");
  d.AddRealField(120, 110, price, 8, 2, 0, {});
  d.SetLastLabel(20, 111, "~RealField");
  d.AddDateField(120, 140, day, 0, {});
  d.SetLastLabel(20, 141, "~DateField");
  d.AddTimeField(120, 170, seconds, 0, {});
  d.SetLastLabel(20, 171, "Ti~meField");
  d.AddRadioGroup(310, 40, 270, 110, size, vx::vfSunken);
  // The group's label is set before the radio buttons are added, since SetLastLabel goes with the
  // control added last.
  d.SetLastLabel(310, 30, "RadioGroup");
  d.AddRadioButton(320, 55, {}, "RadioButton ~1", 340, 56, 0);
  d.AddRadioButton(320, 80, {}, "RadioButton ~2", 340, 81, 0);
  d.AddRadioEdit(320, 105, {}, "RadioEdit", 340, 106, 440, 105, other, 12, {}, 0);
  d.AddCheckBox(320, 170, keep, 0);
  d.SetLastLabel(340, 171, "~CheckBox");
  d.AddText(20, 240, 60, "StaticText: a line of text in two colours", 1, 7, 0);
  d.AddLine(10, 270, 590, 270);
  d.AddButton(20, 300, 0, 0, "~Button", vx::kbEnter, true, 0);
  d.AddButton(140, 300, 0, 0, "Cancel", vx::kbEsc, false, 0);
  d.Execute();
}

void ListsPage() {
  // Built once, on the first call, and used by the four list controls and the text view below.
  static const std::vector<std::string> cities = {"Berlin", "Köln",  "München", "Zürich",
                                                  "Wien",   "Basel", "Graz"};
  uint32_t city = 3, listed = 2;
  std::string typed = "Wien", dropped = "Graz";
  // Zero-filled first, because the copy below brings no terminator: the 22 characters of lines
  // leave 98 zero bytes after them. A longer text must stay below 120 characters, as std::copy
  // does not check the room in the array.
  std::array<uint8_t, 120> text{};
  const std::string lines = "TextEditor: type here.";
  std::copy(lines.begin(), lines.end(), text.begin());
  vx::DialogBox d(20, 40, 600, 400, "Lists and text", vx::DefaultColors, 0);
  d.AddListBox(20, 50, cities, city, 5, 14);
  d.SetLastLabel(20, 38, "~ListBox");
  d.AddComboBox(180, 50, typed, 14, cities, 4);
  d.SetLastLabel(180, 38, "~ComboBox");
  d.AddComboBox(340, 50, dropped, 14, cities, 4, vx::vfDropDown);
  d.SetLastLabel(340, 38, "ComboBox, vfDrop~Down");
  d.AddListField(20, 150, cities, listed, 4, 14);
  d.SetLastLabel(20, 138, "List~Field");
  // The text view gets a list converted by Utf8Items, while the other controls take the UTF-8
  // strings themselves.
  d.AddTextView(180, 150, 4, 30, 7, vx::Utf8Items(cities), 0);
  d.SetLastLabel(180, 138, "~TextView");
  d.AddTextEditor(20, 240, 3, 36, text.data(), 0);
  d.SetLastLabel(20, 228, "T~extEditor");
  d.AddButton(20, 340, 0, 0, "~OK", vx::kbEnter, true, 0);
  d.Execute();
}

}  // namespace

int main() {
  // Declared before app so that it is destroyed after it.
  vx::ToolkitProgram program;
  auto app = vx::StartApplication<vx::Application>("Gallery", vx::DefaultColors, 0);
  // The application's Execute is not called here, so main draws it once itself and then runs the
  // pages in order.
  app->Draw();
  FieldsPage();
  ListsPage();
  vx::ShowMessageBox("D", "A decision box;asks about $1.", "the gallery", vx::DefaultColors);
  vx::FileDialog files(70, 60, "FileDialog", "*.*", vx::DefaultColors);
  files.Execute();
  return 0;
}
