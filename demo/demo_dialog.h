#pragma once
// What the demo's example dialogs have in common: the three standard buttons with their hints,
// and the owner's loop that runs a dialog until it is accepted or cancelled, answering F1 with
// the dialog's help topic.
#include <cstdint>
#include <memory>
#include <string_view>

#include "views/dialog_box.h"

namespace vx {

// "O~K" giving Enter, the default button.
Button* AddOkButton(DialogBox& dialog, int16_t x, int16_t y, uint32_t flags = 0);
// "~Cancel" giving Esc.
Button* AddCancelButton(DialogBox& dialog, int16_t x, int16_t y, uint32_t flags = 0);
// "~Help" giving F1.
Button* AddHelpButton(DialogBox& dialog, int16_t x, int16_t y, uint32_t flags = 0);

// The object demos' dialog: 490 x 340 at (75, 70) in the program's colours, with OK, Cancel and
// Help along the bottom as items 1 to 3.
std::unique_ptr<DialogBox> NewObjectDemoDialog(std::string_view title);

// Draws the dialog and hands it events until one comes back as Enter (true) or Esc (false); F1
// calls the help hook with helpTopic and the loop goes on. The dialog is erased at the end.
bool RunDemoDialog(DialogBox& dialog, uint16_t helpTopic);

}  // namespace vx
