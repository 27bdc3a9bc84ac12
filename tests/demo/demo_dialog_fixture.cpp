/*
 * Gives each dialog test a fresh start: globals, hooks and recorded topics are reset before it,
 * and the hooks are cleared again after it.
 */
#include "tests/demo/demo_dialog_fixture.h"

#include "demo/demo_actions.h"
#include "demo/demo_globals.h"

namespace demo_test {

DemoDialogScreenTest::DemoDialogScreenTest() {
  vx::ResetDemoGlobals();
  HelpTopics().clear();
  // Has to come before RecordHelpTopics, because it wipes the recording hook too.
  vx::Actions() = vx::DemoActions{};
  RecordHelpTopics();
}

DemoDialogScreenTest::~DemoDialogScreenTest() { vx::Actions() = vx::DemoActions{}; }

void DemoDialogScreenTest::RecordHelpTopics() {
  vx::Actions().ShowHelpTopic = [](uint16_t topic) { HelpTopics().push_back(topic); };
}

std::vector<uint16_t>& DemoDialogScreenTest::HelpTopics() {
  // Static, since the captureless lambda in the hook has no fixture object to reach.
  static std::vector<uint16_t> topics;
  return topics;
}

}  // namespace demo_test
