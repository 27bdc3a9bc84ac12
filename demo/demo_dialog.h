#pragma once
// The owner's loop that every demo dialog runs: the dialog is drawn, then cycled one event at a
// time until the user cancels with Esc or a key ends it; F1 shows the dialog's help topic and the
// loop goes on. The dialog is erased afterwards; its owner destroys it.
#include <cstdint>
#include <functional>

#include "views/dialog_box.h"

namespace vx {

// What the owner does with a key the dialog hands back (Esc and F1 excepted); true ends the loop.
using OwnerKeyAction = std::function<bool(uint16_t keyCode)>;

// Without an action, Enter ends the loop (accepted).
void RunDemoDialog(DialogBox& dialog, uint16_t helpTopic, const OwnerKeyAction& onKey = {});

}  // namespace vx
