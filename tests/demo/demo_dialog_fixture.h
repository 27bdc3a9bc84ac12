#pragma once
// The fixture of the tests of the demo's example dialogs: the dialog screen with the demo's
// globals at their start values, no demo action installed, and a help hook that records the
// topics F1 and the Help buttons ask for.
#include <cstdint>
#include <vector>

#include "tests/ui/toolkit/dialog_screen_test.h"

namespace demo_test {

class DemoDialogScreenTest : public ui_test::DialogScreenTest {
 protected:
  DemoDialogScreenTest();
  ~DemoDialogScreenTest() override;

  // Puts the recording hook back, e.g. after InstallDemoActions installed the program's.
  static void RecordHelpTopics();
  // The topics asked for so far, in order.
  static std::vector<uint16_t>& HelpTopics();
};

}  // namespace demo_test
