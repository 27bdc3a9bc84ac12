#pragma once
// The demonstration program's choices for the run. Nothing is written to disk: the options
// dialogs change these, and every window, menu and message box created afterwards uses them.
#include <cstdint>

#include "base/short_string.h"
#include "gfx/color_set.h"
#include "views/event.h"

namespace vx {

class DemoApplication;
class MenuBar;

inline constexpr const char* kDefaultDatabasePath = "C:\\KORVA\\DATA94\\HAP.DBF";

// The table the table-browser demo opens and the file-selection demo offers.
extern ShortString DatabasePath;
// The active colour set, handed to every window, menu and message box.
extern ColorSet Colors;
// 1 = "~Color" (DefaultColors), 2 = "~Monochrom" (MonoColors).
extern uint8_t ColorChoice;
// 1 = "~Show", 2 = "~Hide" the status bar.
extern uint8_t StatusChoice;
// The application while the program runs, and the event record its loop uses.
extern DemoApplication* TheApp;
extern Event AppEvent;
// The menu bar InitMenuBar built (the application owns it).
extern MenuBar* DemoMenu;

// The start-up values (step 2 and 3 of the program's start; also for tests).
void ResetDemoGlobals();

}  // namespace vx
