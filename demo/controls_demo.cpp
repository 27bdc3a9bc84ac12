/*
 * Builds a sample dialog with tool buttons, radio groups, check boxes, a radio button with an edit
 * field and plain buttons, tied to the fields of the caller's ControlsDemoValues. NewControlsDemo
 * creates the dialog and lets one helper after another add its part, most rows coming from the
 * constant tables. SetLastHint and SetLastLabel concern the control added just before, so each
 * must directly follow its Add call.
 */
#include "demo/controls_demo.h"

#include <array>
#include <string_view>

#include "demo/demo_dialog.h"

namespace vx {

namespace {

constexpr uint32_t kToolFlags = vfToolButton | vfSmallFont;

struct ToolRow {
  int16_t x;
  std::string_view label;
  std::string_view hint;
};

// The x values step by 41 for buttons 40 wide, which leaves a gap of 1: the first covers 10 to 49
// and the next starts at 51 after it.
constexpr std::array kTools{
    ToolRow{10, "~1Tool", "ToolButton 1 (Kind of ToolBar)"},
    ToolRow{51, "~2Tool", "ToolButton 2 (Kind of ToolBar)"},
    ToolRow{92, "~3Tool", "ToolButton 3 (Kind of ToolBar)"},
};

constexpr std::array<std::string_view, 4> kFirstGroupLabels{"~First Value", "~Second Value",
                                                            "~Third Values", "F~ourth Values"};

struct CheckRow {
  int16_t y;
  std::string_view label;
  uint32_t flags;
};

constexpr std::array kChecks{
    CheckRow{70, "~Some stuff", 0},
    CheckRow{90, "Some ~extra stuff", 0},
    CheckRow{110, "S~ome secrete stuff", vfDisabled},
};

struct NoteRow {
  int16_t y;
  std::string_view text;
};

constexpr std::array kPageNotes{
    NoteRow{225, "Single pages has to be separeted by"},
    NoteRow{238, "coma (,), ranges by (-)"},
    NoteRow{250, "Expl. z.B.: 1,4,8,9-16"},
};

void AddToolBar(DialogBox& dialog) {
  dialog.AddFrame(5, 18, 480, 18, "", vfRaised);
  for (const ToolRow& tool : kTools) {
    dialog.AddButton(tool.x, 21, tool.label, {.Width = 40, .Height = 12, .Flags = kToolFlags});
    dialog.SetLastHint(tool.hint);
  }
}

void AddFirstGroup(DialogBox& dialog, uint8_t& choice) {
  dialog.AddRadioGroup(10, 60, 180, 75, choice, vfSunken);
  dialog.SetLastLabel(10, 50, "RadioGrup");
  int16_t y = 70;
  for (std::string_view label : kFirstGroupLabels) {
    // The rows fall at y 70, 85, 100 and 115, each label one lower than its button. The casts are
    // needed because int16_t arithmetic yields int.
    dialog.AddRadioButton(15, y, nullptr, label, 45, static_cast<int16_t>(y + 1), 0);
    y = static_cast<int16_t>(y + 15);
  }
}

// The parameter is a reference to an array of exactly three, and the loop runs over kChecks, so a
// further row there needs a larger array here and in ControlsDemoValues.
void AddChecks(DialogBox& dialog, bool (&values)[3]) {
  dialog.AddFrame(220, 60, 220, 75, "AddFrame & CheckBox", vfNoFill | vfFlat);
  for (std::size_t i = 0; i < kChecks.size(); ++i) {
    const CheckRow& row = kChecks[i];
    dialog.AddCheckBox(230, row.y, values[i], row.flags);
    dialog.SetLastLabel(250, static_cast<int16_t>(row.y + 1), row.label);
  }
}

void AddPrintGroup(DialogBox& dialog, uint8_t& choice, ShortString& pages) {
  dialog.AddRadioGroup(10, 170, 260, 100, choice, vfSunken);
  dialog.SetLastLabel(10, 160, "RadioGroup & RadioEdit");
  dialog.AddRadioButton(15, 180, nullptr, "A~ll Pages", 45, 181, 0);
  dialog.SetLastHint("All pages will be printed");
  dialog.AddRadioButton(15, 195, nullptr, "C~urrent page", 45, 196, 0);
  dialog.SetLastHint("The current visible page will be printed");
  // This choice carries its own text field, which works on pages; the notes below it explain what
  // to type.
  dialog.AddRadioEdit(15, 210, nullptr, "Sele~ction:", 45, 210, 130, 210, pages, 15, nullptr,
                      vfSunken);
  dialog.SetLastHint("Enter all pages you want to print out.");
  for (const NoteRow& note : kPageNotes) {
    // The colours are read from the dialog itself, so the notes match its labels and field
    // background.
    dialog.AddText(45, note.y, 26, note.text, dialog.Colors[crLabel], dialog.Colors[crFieldBack],
                   vfSmallFont);
  }
}

void AddSampleButtons(DialogBox& dialog) {
  // Fields left out of the braces keep their defaults, so the last button sets flags but no size.
  dialog.AddButton(300, 170, "S~mall-Font-Button", {.Width = 110, .Flags = vfSmallFont});
  dialog.AddButton(300, 200, "~Big Button", {.Width = 150, .Height = 50});
  dialog.AddButton(300, 260, "Flat Butt~on", {.Flags = kToolFlags});
}

}  // namespace

std::unique_ptr<DialogBox> NewControlsDemo(ControlsDemoValues& values) {
  std::unique_ptr<DialogBox> dialog = NewObjectDemoDialog("Expl. Controls");
  AddToolBar(*dialog);
  AddFirstGroup(*dialog, values.FirstChoice);
  AddChecks(*dialog, values.Checks);
  AddPrintGroup(*dialog, values.SecondChoice, values.Pages);
  AddSampleButtons(*dialog);
  dialog->AddLine(10, 300, 480, 300);
  dialog->SetFocusIndex(8);
  return dialog;
}

// Hands over the builder, not a finished dialog; the values it needs are not made here.
void ShowControlsDemo() { ShowDemo(&NewControlsDemo, kControlsDemoTopic); }

}  // namespace vx
