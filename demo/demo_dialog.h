#pragma once
// What the demo's example dialogs have in common: the owner's loop that every demo dialog runs
// (the dialog is drawn, then cycled one event at a time until the user cancels with Esc or a
// key ends it; F1 shows the dialog's help topic and the loop goes on; the dialog is erased
// afterwards and its owner destroys it), the three standard buttons with their hints, and the
// frame the object demos share.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "controls/dialog_box.h"

namespace vx {

// What the owner does with a key the dialog hands back (Esc and F1 excepted); true ends the loop.
using OwnerKeyAction = std::function<bool(uint16_t keyCode)>;

// Without an action, Enter ends the loop (accepted).
void RunDemoDialog(DialogBox& dialog, uint16_t helpTopic, const OwnerKeyAction& onKey = {});

// Runs a dialog on values that live only while it is open: build makes the dialog on them.
template <class Values>
void ShowDemo(std::unique_ptr<DialogBox> (*build)(Values& values), uint16_t helpTopic) {
  Values values;
  const std::unique_ptr<DialogBox> dialog = build(values);
  RunDemoDialog(*dialog, helpTopic);
}

// "O~K" giving Enter, the default button.
Button* AddOkButton(DialogBox& dialog, int16_t x, int16_t y, uint32_t flags = 0);
// "~Cancel" giving Esc.
Button* AddCancelButton(DialogBox& dialog, int16_t x, int16_t y, uint32_t flags = 0);
// "~Help" giving F1.
Button* AddHelpButton(DialogBox& dialog, int16_t x, int16_t y, uint32_t flags = 0);

// The object demos' dialog: 490 x 340 at (75, 70) in the program's colours, with OK, Cancel and
// Help along the bottom as items 1 to 3.
std::unique_ptr<DialogBox> NewObjectDemoDialog(std::string_view title);

}  // namespace vx
