// A form: a radio group and check boxes edit the program's own variables in place, and their
// values are printed when the program ends. Typed input fields (text, numbers, dates) join the
// form once they are part of the toolkit.
#include <cstdio>

#include <veltix/services/toolkit_program.h>
#include <veltix/views/application.h>
#include <veltix/views/dialog_box.h>

namespace {

struct Order {
  uint8_t size = 2;  // 1 small, 2 medium, 3 large
  bool giftWrap = false;
  bool express = false;
};

// True when the form was accepted with OK.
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
  do dialog.HandleEvent(e); while (!e.IsKey(vx::kbEnter) && !e.IsKey(vx::kbEsc));
  dialog.Erase();
  return e.IsKey(vx::kbEnter);
}

}  // namespace

int main() {
  Order order;
  bool accepted = false;
  {
    vx::ToolkitProgram program;
    auto app = vx::StartApplication<vx::Application>("Order form", vx::DefaultColors, vx::vfNoSaveUnder);
    app->Draw();
    accepted = EditOrder(order);
  }
  std::printf("accepted=%s size=%d gift_wrap=%s express=%s\n", accepted ? "yes" : "no", order.size,
              order.giftWrap ? "yes" : "no", order.express ? "yes" : "no");
  return 0;
}
