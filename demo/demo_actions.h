#pragma once
// What the demo's menu commands open: the example dialogs, the information box, the help viewer
// and the help compiler. They are built on modules that join the program one by one, so the
// command loop reaches them through this table; an action that is not installed yet leaves its
// command doing nothing. Tests install recording actions to see what the loop dispatched.
#include <cstdint>
#include <string_view>

#include "gfx/color_set.h"
#include "views/service_hooks.h"

namespace vx {

struct DemoActions {
  void (*ShowSelectFileDemo)() = nullptr;                                            // command 7
  void (*ShowTextEditorDemo)() = nullptr;                                            // 2000
  void (*ShowTableDemo)() = nullptr;                                                 // 2100
  void (*ShowControlsDemo)() = nullptr;                                              // 2200
  void (*ShowFieldsDemo)() = nullptr;                                                // 2300
  void (*ShowGeneralOptions)() = nullptr;                                            // 4100
  void (*ShowScreenSaverOptions)() = nullptr;                                        // 4200
  void (*CompileHelpFile)(std::string_view name, const ColorSet& colors) = nullptr;  // 4300
  void (*ShowInfoBox)() = nullptr;                                                   // 5000
  // The help hook: F1, the "~Order" command (5100) and the help buttons of message boxes.
  HelpProc ShowHelpTopic = nullptr;
};

DemoActions& Actions();

// Puts the program's own dialogs into the table: each demo dialog adds its line here when it
// joins the program. Tests that record what the loop dispatched install their own instead.
void InstallDemoActions();

// The help hook if one is installed.
void ShowDemoHelp(uint16_t topic);

}  // namespace vx
