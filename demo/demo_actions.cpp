#include "demo/demo_actions.h"

#include "demo/table_demo.h"

namespace vx {

DemoActions& Actions() {
  static DemoActions actions;
  return actions;
}

void InstallDemoActions() {
  DemoActions& actions = Actions();
  actions.ShowTableDemo = &ShowTableDemo;
}

void ShowDemoHelp(uint16_t topic) {
  if (Actions().ShowHelpTopic != nullptr) Actions().ShowHelpTopic(topic);
}

}  // namespace vx
