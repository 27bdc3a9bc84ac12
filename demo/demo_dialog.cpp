#include "demo/demo_dialog.h"

#include "demo/demo_actions.h"

namespace vx {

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

}  // namespace vx
