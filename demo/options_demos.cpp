#include "demo/options_demos.h"

#include <initializer_list>
#include <memory>
#include <string_view>

#include "controls/dialog_box.h"
#include "demo/demo_application.h"
#include "demo/demo_dialog.h"
#include "demo/demo_globals.h"
#include "services/screen_saver.h"
#include "views/status_bar.h"

namespace vx {

namespace {

// The standard buttons of the option dialogs (without hints), 95 pixels apart from left.
void AddSaveCancelHelp(DialogBox& dialog, int16_t left, int16_t y) {
  dialog.AddButton(left, y, "~Save", {.Command = kbEnter, .Default = true});
  dialog.AddButton(static_cast<int16_t>(left + 95), y, "~Cancel", {.Command = kbEsc});
  dialog.AddButton(static_cast<int16_t>(left + 190), y, "~Help", {.Command = kbF1});
}

struct Choice {
  int16_t y;
  std::string_view label;
};

// A sunken group of radio buttons, one under the other at x, their labels at labelX one row lower.
void AddChoices(DialogBox& dialog, int16_t x, int16_t labelX,
                std::initializer_list<Choice> choices) {
  for (const Choice& c : choices)
    dialog.AddRadioButton(x, c.y, {}, c.label, labelX, static_cast<int16_t>(c.y + 1), 0);
}

void ApplyGeneralOptions() {
  Colors = ColorChoice == 1 ? DefaultColors : MonoColors;
  if (TheApp == nullptr) return;
  if (StatusChoice == 1) {
    if (ActiveStatusBar == nullptr) {
      TheApp->InitStatusBar();
      TheApp->DrawStatusBar();
    }
  } else {
    TheApp->DisposeStatusBar();
  }
  // Redraws title bar, window and menu bar in the new set, and so covers a removed status bar.
  TheApp->ApplyColors(Colors);
}

}  // namespace

void ShowGeneralOptions() {
  auto dialog =
      std::make_unique<DialogBox>(157, 130, 325, 140, "General Options", Colors, vfNoSaveUnder);
  AddSaveCancelHelp(*dialog, 32, 110);
  dialog->AddRadioGroup(20, 40, 130, 50, ColorChoice, vfSunken);
  dialog->SetLastLabel(20, 30, "ColorSet");
  AddChoices(*dialog, 30, 50, {{50, "~Color"}, {70, "~Monochrom"}});
  dialog->AddRadioGroup(175, 40, 130, 50, StatusChoice, vfSunken);
  dialog->SetLastLabel(175, 30, "StatusBar");
  AddChoices(*dialog, 185, 205, {{50, "~Show"}, {70, "~Hide"}});
  dialog->SetFocusIndex(4);
  RunDemoDialog(*dialog, kGeneralOptionsTopic, [](uint16_t key) {
    if (key != kbEnter) return false;
    ApplyGeneralOptions();
    return true;
  });
}

void ShowScreenSaverOptions() {
  uint8_t choice = 3;  // the dialog does not show the timeout in force
  auto dialog = std::make_unique<DialogBox>(165, 110, 310, 240, "Screen-Saver options", Colors,
                                            vfNoSaveUnder);
  AddSaveCancelHelp(*dialog, 25, 205);
  dialog->AddFrame(20, 34, 270, 145, "ScreenSaver", vfFlat);
  dialog->AddRadioGroup(25, 40, 130, 130, choice, vfSunken);
  AddChoices(*dialog, 30, 55,
             {{50, "~Off"},
              {70, "~30 seconds"},
              {90, "~1  minute"},
              {110, "~2  minutes"},
              {130, "~5  minutes"},
              {150, "1~0 minutes"}});
  dialog->AddButton(180, 100, "~Test", {.Command = kTestSaverKey});
  dialog->SetFocusIndex(5);
  RunDemoDialog(*dialog, kScreenSaverOptionsTopic, [&choice](uint16_t key) {
    if (key == kTestSaverKey) ScreenSaver();
    if (key != kbEnter) return false;
    if (choice >= 1 && choice <= kSaverDelays.size())
      ScreenSaverTimeout = kSaverDelays[choice - 1u];
    return true;
  });
}

}  // namespace vx
