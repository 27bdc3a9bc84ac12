#include "demo/demo_actions.h"

#include "demo/info_box.h"

namespace vx {

DemoActions& Actions() {
  static DemoActions actions;
  return actions;
}

void InstallDemoActions() {
  DemoActions& actions = Actions();
  actions.ShowInfoBox = &ShowInfoBox;
}

void ShowDemoHelp(uint16_t topic) {
  if (Actions().ShowHelpTopic != nullptr) Actions().ShowHelpTopic(topic);
}

}  // namespace vx
