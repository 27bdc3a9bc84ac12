/*
 * Defines the run's shared settings and resets them to the same start-up values.
 */
#include "demo/demo_globals.h"

namespace vx {

ShortString DatabasePath(kDefaultDatabasePath);
ColorSet Colors = DefaultColors;
uint8_t ColorChoice = 1;
uint8_t StatusChoice = 1;
DemoApplication* TheApp = nullptr;
Event AppEvent;
MenuBar* DemoMenu = nullptr;

// A default changed above must change here too. The pointers are cleared, nothing is deleted.
void ResetDemoGlobals() {
  DatabasePath = kDefaultDatabasePath;
  Colors = DefaultColors;
  ColorChoice = 1;
  StatusChoice = 1;
  TheApp = nullptr;
  AppEvent = Event{};
  DemoMenu = nullptr;
}

}  // namespace vx
