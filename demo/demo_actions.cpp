#include "demo/demo_actions.h"

#include "demo/controls_demo.h"
#include "demo/fields_demo.h"
#include "demo/options_demos.h"
#include "demo/select_file_demo.h"

namespace vx {

DemoActions& Actions() {
  static DemoActions actions;
  return actions;
}

void InstallDemoActions() {
  DemoActions& actions = Actions();
  actions.ShowGeneralOptions = &ShowGeneralOptions;
  actions.ShowScreenSaverOptions = &ShowScreenSaverOptions;
  actions.ShowControlsDemo = &ShowControlsDemo;
  actions.ShowFieldsDemo = &ShowFieldsDemo;
  actions.ShowSelectFileDemo = &ShowSelectFileDemo;
}

void ShowDemoHelp(uint16_t topic) {
  if (Actions().ShowHelpTopic != nullptr) Actions().ShowHelpTopic(topic);
}

}  // namespace vx
