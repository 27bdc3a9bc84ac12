#pragma once
// The demonstration program's application: its six-entry menu bar and its command loop, which
// dispatches menu commands and a few keys to the demo actions and the message boxes.
#include <cstdint>
#include <string_view>

#include "veltix/version.h"
#include "views/application.h"

namespace vx {

inline constexpr std::string_view kDemoTitle =
    "Veltix Demo-Programm  Version " VELTIX_VERSION_SHORT;

// Commands of the demo's menu table.
enum DemoCommand : uint16_t {
  cmOpenFile = 7,
  cmTextEditor = 2000,
  cmDbfEditor = 2100,
  cmButtonsDemo = 2200,
  cmFieldsDemo = 2300,
  cmInfoBox = 3000,
  cmErrorBox = 3100,
  cmDecisionBox = 3200,
  cmInfoBoxHelp = 3300,
  cmErrorBoxHelp = 3400,
  cmDecisionBoxHelp = 3500,
  cmColorsOptions = 4100,
  cmScreenSaverOptions = 4200,
  cmCreateHelpFile = 4300,
  cmIndexTest = 4400,
  cmProgramInfo = 5000,
  cmOrder = 5100,
};

class DemoApplication : public Application {
 public:
  DemoApplication();

  void InitMenuBar() override;
  // Until the user confirms the exit question (Esc, "~Quit") or a plain Enter reaches the loop.
  void Run(Event& e) override;

  // One command or key of the loop; true when the loop is to end.
  bool Dispatch(uint16_t command);
  bool HandleKey(uint16_t keyCode);
};

}  // namespace vx
