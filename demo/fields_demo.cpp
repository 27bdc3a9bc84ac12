/*
 * Builds the dialog of input fields and lists on values the caller owns, and makes up the list
 * texts on demand. NewFieldsDemo adds the fields and then the lists to the shared frame, whose
 * three buttons come first; that order fixes the item numbers. The lists hold no strings: they are
 * given functions that produce the text for an item number.
 */
#include "demo/fields_demo.h"

#include <string_view>

#include "base/strings.h"
#include "demo/demo_dialog.h"

namespace vx {

namespace {

// The cut takes the end of the number first: "ComboBox Item # 2000" has 20 characters, so a
// maxLength of 18 leaves "ComboBox Item # 20".
void NumberedItem(std::string_view prefix, uint16_t n, ShortString& s, uint16_t maxLength) {
  s = prefix;
  s += IntToStr(n);
  if (s.size() > maxLength) s = s.view().substr(0, maxLength);
}

// Each label and hint goes to the field added just before it, so the three calls must stay
// together.
void AddFields(DialogBox& dialog, FieldsDemoValues& values) {
  dialog.AddIntegerField(70, 30, values.Integer, 8, vfSunken, nullptr);
  dialog.SetLastLabel(10, 31, "~Integer");
  dialog.SetLastHint("Enter an integer value");
  dialog.AddRealField(70, 50, values.Real, 8, 2, vfSunken, nullptr);
  dialog.SetLastLabel(10, 51, "~Real");
  dialog.SetLastHint("Enter a real value");
  dialog.AddDateField(70, 70, values.Date, vfSunken, nullptr);
  dialog.SetLastLabel(10, 71, "~Date");
  dialog.SetLastHint("Enter a date (dd.mm.yy.)");
  dialog.AddTimeField(70, 90, values.Time, vfSunken, nullptr);
  dialog.SetLastLabel(10, 91, "~Time");
  dialog.SetLastHint("Enter a time (hh:mm:ss) ein");
  dialog.AddStringField(70, 110, values.Text, 21, vfSunken, nullptr);
  dialog.SetLastLabel(10, 111, "~String");
  dialog.SetLastHint("Enter a string max. 21 chars");
}

void AddLists(DialogBox& dialog, ShortString& text) {
  dialog.AddListBox(270, 40, 200, 8, 21, &ListBoxItem, nullptr, vfCheckMarks | vfSunken);
  dialog.SetLastLabel(270, 30, "List~Box");
  dialog.SetLastHint("Choose one or more (space-bar) elements from the ListBox");
  dialog.AddListField(10, 170, 4, 5, 25, &ListFieldItem, nullptr, vfCheckOnLeave | vfSunken);
  dialog.SetLastLabel(10, 160, "~ListField");
  dialog.SetLastHint("Choose an element from the ListField");
  // Bound to the same string as the string field, and therefore with the same limit of 21
  // characters.
  dialog.AddComboBox(270, 170, text, 21, nullptr, 2000, 10, &ComboBoxItem, nullptr,
                     vfDropDown | vfCheckOnLeave | vfSunken);
  dialog.SetLastLabel(270, 160, "C~omboBox");
  dialog.SetLastHint("Choose an element or create a new one");
}

}  // namespace

void ListBoxItem(uint16_t n, ShortString& s, uint16_t maxLength) {
  NumberedItem(" ListBox Item # ", n, s, maxLength);
}

void ComboBoxItem(uint16_t n, ShortString& s, uint16_t maxLength) {
  NumberedItem("ComboBox Item # ", n, s, maxLength);
}

void ListFieldItem(uint16_t n, ShortString& s, uint16_t maxLength) {
  NumberedItem("ListField Item # ", n, s, maxLength);
}

std::unique_ptr<DialogBox> NewFieldsDemo(FieldsDemoValues& values) {
  std::unique_ptr<DialogBox> dialog = NewObjectDemoDialog("Expl. Fields and Lists");
  AddFields(*dialog, values);
  AddLists(*dialog, values.Text);
  dialog->AddLine(10, 300, 480, 300);
  // Items 1 to 3 are the buttons, so 4 is the integer field, the first one AddFields adds.
  dialog->SetFocusIndex(4);
  return dialog;
}

void ShowFieldsDemo() { ShowDemo(&NewFieldsDemo, kFieldsDemoTopic); }

}  // namespace vx
