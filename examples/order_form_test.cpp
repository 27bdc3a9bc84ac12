// The order form's own screen test, written with the installed screen harness (Veltix::testing):
// the form runs headless at a fixed time, keys come from the test, and the screen it shows is
// compared with the picture kept in golden/.
#include <veltix/services/toolkit_program.h>
#include <veltix/testing/screen_harness.h>
#include <veltix/views/application.h>

#include "order_form.h"

namespace {

class OrderFormTest : public ::testing::Test {
 protected:
  // The harness starts the headless host; the toolkit comes up as in the program, and the
  // application opens the graphics itself.
  OrderFormTest() : screen(HostOnly()) {
    vx::StartToolkitModules();
    vx::InstallToolkitServices();
    app = vx::StartApplication<vx::Application>("Order form", vx::DefaultColors, vx::vfNoSaveUnder);
    app->Draw();
  }

  static ui_test::HarnessOptions HostOnly() {
    ui_test::HarnessOptions options;
    options.startGraphics = false;
    return options;
  }

  ui_test::ScreenHarness screen;
  std::unique_ptr<vx::Application> app;
};

TEST_F(OrderFormTest, HotKeysChooseLargeAndGiftWrapAndEnterAccepts) {
  Order order;
  screen.Key("Alt+L Alt+G Enter");
  EXPECT_TRUE(EditOrder(order));
  EXPECT_EQ(order.size, 3);
  EXPECT_TRUE(order.giftWrap);
  EXPECT_FALSE(order.express);
}

TEST_F(OrderFormTest, EscCancels) {
  Order order;
  screen.Key("Alt+S Esc");
  EXPECT_FALSE(EditOrder(order));
}

// The form waits for more input once the keys are used up; the harness ends the wait, and the
// screen shows the form as the user sees it then.
TEST_F(OrderFormTest, ShowsTheChoicesOnTheForm) {
  Order order;
  screen.Key("Alt+L Alt+G");
  EXPECT_THROW(EditOrder(order), ui_test::ScriptExhausted);
  EXPECT_TRUE(screen.MatchesGolden(VX_EXAMPLES_DIR "/golden/order_form_screen.png", "golden-diff"));
}

}  // namespace
