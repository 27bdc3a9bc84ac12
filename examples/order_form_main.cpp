// A form: a radio group and check boxes edit the program's own variables in place, and their
// values are printed when the program ends.
#include <cstdio>

#include <veltix/services/toolkit_program.h>
#include <veltix/views/application.h>

#include "order_form.h"

int main() {
  Order order;
  bool accepted = false;
  {
    vx::ToolkitProgram program;
    auto app =
        vx::StartApplication<vx::Application>("Order form", vx::DefaultColors, vx::vfNoSaveUnder);
    app->Draw();
    accepted = EditOrder(order);
  }
  std::printf("accepted=%s size=%d gift_wrap=%s express=%s\n", accepted ? "yes" : "no", order.size,
              order.giftWrap ? "yes" : "no", order.express ? "yes" : "no");
  return 0;
}
