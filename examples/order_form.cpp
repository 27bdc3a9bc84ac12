/*
 * Builds a dialog whose controls are bound to the caller's Order, then feeds it events until Enter
 * or Esc arrives.
 */
#include "order_form.h"

#include <veltix/controls/dialog_box.h>

bool EditOrder(Order& order) {
  vx::DialogBox dialog(170, 120, 300, 200, "Order", vx::DefaultColors, vx::vfNoSaveUnder);
  dialog.AddRadioGroup(20, 40, 120, 90, order.size, vx::vfSunken);
  dialog.SetLastLabel(20, 30, "Size");
  dialog.AddRadioButton(30, 50, {}, "~Small", 50, 51, 0);
  dialog.AddRadioButton(30, 75, {}, "~Medium", 50, 76, 0);
  dialog.AddRadioButton(30, 100, {}, "~Large", 50, 101, 0);
  dialog.AddCheckBox(160, 50, order.giftWrap, 0);
  dialog.SetLastLabel(180, 51, "~Gift wrap");
  dialog.AddCheckBox(160, 75, order.express, 0);
  dialog.SetLastLabel(180, 76, "~Express");
  dialog.AddButton(50, 160, 0, 0, "~OK", vx::kbEnter, true, 0);
  dialog.AddButton(160, 160, 0, 0, "~Cancel", vx::kbEsc, false, 0);
  dialog.Draw();
  vx::Event e;
  // The event is declared outside the loop because the key that ended it is tested again below:
  // Enter gives true, Esc false.
  do dialog.HandleEvent(e);
  while (!e.IsKey(vx::kbEnter) && !e.IsKey(vx::kbEsc));
  dialog.Erase();
  return e.IsKey(vx::kbEnter);
}
