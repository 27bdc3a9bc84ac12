/*
 * Holds the one table of function pointers through which menu commands reach the demo dialogs, and
 * fills it with the program's own.
 */
#include "demo/demo_actions.h"

#include "demo/controls_demo.h"
#include "demo/demo_help.h"
#include "demo/fields_demo.h"
#include "demo/info_box.h"
#include "demo/options_demos.h"
#include "demo/select_file_demo.h"
#include "demo/table_demo.h"
#include "demo/text_editor_demo.h"

namespace vx {

DemoActions& Actions() {
  // Built on the first call, so the table can be used at any point of program start.
  static DemoActions actions;
  return actions;
}

void InstallDemoActions() {
  DemoActions& actions = Actions();
  actions.ShowGeneralOptions = &ShowGeneralOptions;
  actions.ShowScreenSaverOptions = &ShowScreenSaverOptions;
  actions.ShowTextEditorDemo = &ShowTextEditorDemo;
  actions.CompileHelpFile = &CompileDemoHelpFile;
  actions.ShowInfoBox = &ShowInfoBox;
  actions.ShowHelpTopic = &ShowHelpTopic;
  actions.ShowControlsDemo = &ShowControlsDemo;
  actions.ShowFieldsDemo = &ShowFieldsDemo;
  actions.ShowSelectFileDemo = &ShowSelectFileDemo;
  actions.ShowTableDemo = &ShowTableDemo;
}

void ShowDemoHelp(uint16_t topic) {
  // Looks the hook up at each call, so this function can be passed on as a callback before a hook
  // is installed.
  if (Actions().ShowHelpTopic != nullptr) Actions().ShowHelpTopic(topic);
}

}  // namespace vx
