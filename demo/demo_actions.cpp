#include "demo/demo_actions.h"

#include "demo/demo_help.h"
#include "demo/info_box.h"

namespace vx {

DemoActions& Actions() {
  static DemoActions actions;
  return actions;
}

void InstallDemoActions() {
  DemoActions& actions = Actions();
  actions.CompileHelpFile = &CompileDemoHelpFile;
  actions.ShowInfoBox = &ShowInfoBox;
  actions.ShowHelpTopic = &ShowHelpTopic;
}

void ShowDemoHelp(uint16_t topic) {
  if (Actions().ShowHelpTopic != nullptr) Actions().ShowHelpTopic(topic);
}

}  // namespace vx
