#pragma once
// The example dialog of buttons, tool buttons, radio groups, check boxes and frames (command
// 2200, help topic 203). Its values live only while it runs; the builder is separate so tests
// can watch them.
#include <cstdint>
#include <memory>

#include "base/short_string.h"
#include "controls/dialog_box.h"

namespace vx {

inline constexpr uint16_t kControlsDemoTopic = 203;

struct ControlsDemoValues {
  uint8_t FirstChoice = 4;
  uint8_t SecondChoice = 2;
  bool Checks[3] = {false, true, false};
  ShortString Pages{"1,4,6-12"};
};

// The dialog with its items, the focus on the first radio group; not drawn.
std::unique_ptr<DialogBox> NewControlsDemo(ControlsDemoValues& values);

// Runs the dialog until OK or Cancel; the values are not kept.
void ShowControlsDemo();

}  // namespace vx
