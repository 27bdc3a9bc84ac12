/*
 * Builds the menu bar from constant tables and runs the loop that turns its commands into dialogs
 * and message boxes. InitMenuBar feeds the rows of kMenuTable to the bar; a command reaches Run as
 * an event and goes to Dispatch, while keys go to HandleKey. Whichever of the two returns true
 * ends Run. Dialogs are reached through the table from Actions(), where an empty slot does
 * nothing; message boxes are called directly with the colour set of that moment.
 */
#include "demo/demo_application.h"

#include <array>
#include <span>

#include "base/date_time.h"
#include "demo/demo_actions.h"
#include "demo/demo_globals.h"
#include "views/service_hooks.h"

namespace vx {

namespace {

struct ItemRow {
  std::string_view text;  // empty: a separator line
  uint16_t command;
  std::string_view hint;
  uint16_t helpContext;
};

// The items span points at one of the arrays above without owning it, so those arrays need static
// storage.
struct EntryRow {
  int16_t x;
  std::string_view text;
  std::string_view hint;
  uint16_t helpContext;
  int16_t pullDownX;
  std::span<const ItemRow> items;
};

constexpr ItemRow kSeparator{"", 0, "", 0};

constexpr std::array kFilesItems{
    ItemRow{"Open File", cmOpenFile, "Open file", 101},
    kSeparator,
    ItemRow{"~Quit", cmQuit, "Exit Veltix - Demo", 111},
};
constexpr std::array kObjectItems{
    ItemRow{"~Text-Editor", cmTextEditor, "", 201},
    kSeparator,
    ItemRow{"~DBF-Editor", cmDbfEditor, "", 202},
    kSeparator,
    ItemRow{"~Buttons,RadioGroups,CheckBoxes", cmButtonsDemo, "", 203},
    kSeparator,
    ItemRow{"~Fields,ListBoxes,ComboBoxes", cmFieldsDemo, "", 204},
};
// The inner runs of blanks line the words up in the pull-down.
constexpr std::array kMessageItems{
    ItemRow{"~Info      MessageBox", cmInfoBox, "", 301},
    ItemRow{"~Error     MessageBox", cmErrorBox, "", 302},
    ItemRow{"De~cission MessageBox", cmDecisionBox, "", 303},
    kSeparator,
    ItemRow{"I~nfo      MessageBox with help", cmInfoBoxHelp, "", 304},
    ItemRow{"E~rror     MessageBox with help", cmErrorBoxHelp, "", 306},
    ItemRow{"Decission ~MessageBox with help", cmDecisionBoxHelp, "", 308},
};
constexpr std::array kOptionItems{
    ItemRow{"~Colors,StatusBar", cmColorsOptions, "", 401}, kSeparator,
    ItemRow{"~ScreenSaver", cmScreenSaverOptions, "", 402}, kSeparator,
    ItemRow{"Create ~HelpFile", cmCreateHelpFile, "", 403},
};
constexpr std::array kTestItems{
    ItemRow{"~GS-Index-Test", cmIndexTest, "", 501},
};
constexpr std::array kHelpItems{
    ItemRow{"~Info", cmProgramInfo, "", 601},
    kSeparator,
    ItemRow{"~Order", cmOrder, "", 602},
};

// A seventh row does not compile until the 6 is raised, and a dropped row leaves a blank entry
// that InitMenuBar would still add. Pull-downs start 5 pixels left of their entry, the last one 25
// (575 against 600).
const std::array<EntryRow, 6> kMenuTable{{
    {10, "~Files", "File-Management / Exit Programm", 100, 5, kFilesItems},
    {60, "~Object-Demos", "Text-, DBF-Editor, Controls, Fields and Lists", 200, 55, kObjectItems},
    {170, "~MessageBoxes", "", 300, 165, kMessageItems},
    {280, "~Appl.Options", "", 400, 275, kOptionItems},
    {400, "~Veltix-Test", "", 500, 395, kTestItems},
    {600, "~Help", "", 600, 575, kHelpItems},
}};

constexpr int16_t kPullDownY = 15;
constexpr uint32_t kMenuFlags = vfNoSaveUnder | vfFlat;
// Shared by the three boxes with a help button, though their menu items have topics of their own
// (304, 306 and 308).
constexpr uint16_t kHelpButtonTopic = 305;

bool ConfirmExit() { return AskMessageBox("D", kExitQuestion, "", Colors); }

// The answer is dropped, so Yes or No in the decision box changes nothing.
void Inform(std::string_view kind, std::string_view text, std::string_view param = "") {
  AskMessageBox(kind, text, param, Colors);
}

// Passes ShowDemoHelp instead of the installed hook, so the hook is looked up only when help is
// asked for and may be absent.
void InformWithHelp(std::string_view kind, std::string_view text) {
  AskMessageBoxHelp(kind, text, "", Colors, &ShowDemoHelp, kHelpButtonTopic);
}

// Runs an action if its module is linked in.
void Perform(void (*action)()) {
  if (action != nullptr) action();
}

}  // namespace

// Reads Colors at once, so ResetDemoGlobals has to run before the object is made.
DemoApplication::DemoApplication() : Application(kDemoTitle, vx::Colors, vfNoSaveUnder) {}

void DemoApplication::InitMenuBar() {
  // GetMaxX is the last column, not the width: a screen 640 pixels wide gives 639, and so 635
  // here.
  DemoMenu = NewMenuBar(2, 16, static_cast<int16_t>(graph::GetMaxX() - 4), 14, kMenuFlags);
  for (const EntryRow& entry : kMenuTable) {
    DemoMenu->AddEntry(entry.x, entry.text, 0,
                       {.Hint = entry.hint, .HelpContext = entry.helpContext});
    // This call and the item calls below name no parent, so they must directly follow the entry
    // they belong to.
    DemoMenu->AddPullDown(entry.pullDownX, kPullDownY, kMenuFlags);
    for (const ItemRow& item : entry.items) {
      if (item.text.empty()) {
        DemoMenu->AddSeparator();
      } else {
        DemoMenu->AddItem(item.text, item.command,
                          {.Hint = item.hint, .HelpContext = item.helpContext});
      }
    }
  }
}

void DemoApplication::Run(Event& e) {
  bool done = false;
  while (!done) {
    GetEvent(e);
    if (e.What == evKeyDown) {
      done = HandleKey(e.KeyCode);
    } else if (e.What == evCommand) {
      done = Dispatch(e.Command);
    }
  }
}

bool DemoApplication::HandleKey(uint16_t keyCode) {
  switch (keyCode) {
    case kbEnter: return true;
    case kbEsc: return ConfirmExit();
    case kbF1:
      if (MainMenu() != nullptr) ShowDemoHelp(MainMenu()->GetHelpContext());
      return false;
    default: return false;
  }
}

// Only a confirmed cmQuit returns true; the other cases break out to the false at the end, which
// keeps Run going.
bool DemoApplication::Dispatch(uint16_t command) {
  DemoActions& actions = Actions();
  switch (command) {
    case cmQuit: return ConfirmExit();
    case cmOpenFile: Perform(actions.ShowSelectFileDemo); break;
    case cmTextEditor: Perform(actions.ShowTextEditorDemo); break;
    case cmDbfEditor: Perform(actions.ShowTableDemo); break;
    case cmButtonsDemo: Perform(actions.ShowControlsDemo); break;
    case cmFieldsDemo: Perform(actions.ShowFieldsDemo); break;
    case cmInfoBox:
      // Semicolons separate the lines of the box, and the formatted date is the parameter for
      // ($1).
      Inform("I",
             "This is an Information;MessageBox!;You can insert Text like ($1);and you can have "
             "as many lines;as you want..",
             FormatDayIndex("dd. NNNN yyyy", TodayIndex()).view());
      break;
    case cmErrorBox: Inform("E", "This is an Error;MessageBox!"); break;
    case cmDecisionBox: Inform("D", "This is a Decission MessageBox!; ;Press Yes or No"); break;
    case cmInfoBoxHelp:
      InformWithHelp("IH", "This is an Information;MessageBox;with Help-button");
      break;
    case cmErrorBoxHelp:
      InformWithHelp("EH", "This is an Error;MessageBox;with Help-button");
      break;
    case cmDecisionBoxHelp:
      InformWithHelp("DH", "This is an Decission MessageBox;with Help-button");
      break;
    case cmColorsOptions: Perform(actions.ShowGeneralOptions); break;
    case cmScreenSaverOptions: Perform(actions.ShowScreenSaverOptions); break;
    case cmCreateHelpFile:
      // The name must stay equal to kDemoHelpBaseName, or the viewer would not open the file
      // compiled here.
      if (actions.CompileHelpFile != nullptr) actions.CompileHelpFile("VX", vx::Colors);
      break;
    case cmProgramInfo: Perform(actions.ShowInfoBox); break;
    // The same topic as the help context of the "~Order" item in kHelpItems.
    case cmOrder: ShowDemoHelp(602); break;
    // Of the menu's own commands, only cmIndexTest ends up here.
    default: Inform("I", "Sorry; ;No program available for this menue."); break;
  }
  return false;
}

}  // namespace vx
