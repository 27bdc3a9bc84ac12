/*
 * Runs a demo dialog as a loop over the keys it hands back, and builds the parts such dialogs
 * share. The standard buttons carry key codes as commands, so a click and the matching key take
 * the same path through RunDemoDialog.
 */
#include "demo/demo_dialog.h"

#include "demo/demo_actions.h"
#include "demo/demo_globals.h"

namespace vx {

namespace {

Button* AddWithHint(DialogBox& dialog, Button* button, std::string_view hint) {
  // SetLastHint acts on the item added last, so after a failed AddButton the hint would land on an
  // earlier item.
  if (button != nullptr) dialog.SetLastHint(hint);
  return button;
}

}  // namespace

void RunDemoDialog(DialogBox& dialog, uint16_t helpTopic, const OwnerKeyAction& onKey) {
  dialog.Draw();
  Event e;
  for (;;) {
    dialog.HandleEvent(e);
    if (e.What != evKeyDown) continue;
    if (e.KeyCode == kbEsc) break;
    if (e.KeyCode == kbF1) {
      ShowDemoHelp(helpTopic);
    } else if (onKey ? onKey(e.KeyCode) : e.KeyCode == kbEnter) {
      break;
    }
  }
  dialog.Erase();
}

Button* AddOkButton(DialogBox& dialog, int16_t x, int16_t y, uint32_t flags) {
  return AddWithHint(
      dialog, dialog.AddButton(x, y, "O~K", {.Command = kbEnter, .Default = true, .Flags = flags}),
      "Press OK-button or Enter-key");
}

Button* AddCancelButton(DialogBox& dialog, int16_t x, int16_t y, uint32_t flags) {
  return AddWithHint(dialog, dialog.AddButton(x, y, "~Cancel", {.Command = kbEsc, .Flags = flags}),
                     "To cancel press Cancel-button or ESC-key");
}

Button* AddHelpButton(DialogBox& dialog, int16_t x, int16_t y, uint32_t flags) {
  return AddWithHint(dialog, dialog.AddButton(x, y, "~Help", {.Command = kbF1, .Flags = flags}),
                     "For help press Help-button or F1-key");
}

std::unique_ptr<DialogBox> NewObjectDemoDialog(std::string_view title) {
  auto dialog = std::make_unique<DialogBox>(75, 70, 490, 340, title, Colors, 0);
  AddOkButton(*dialog, 70, 310);
  AddCancelButton(*dialog, 210, 310);
  AddHelpButton(*dialog, 350, 310);
  return dialog;
}

}  // namespace vx
