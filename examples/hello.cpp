// The smallest program on the toolkit: a menu, a dialog with a button and a message box.
#include <veltix/controls/dialog_box.h>
#include <veltix/platform/graph/graph.h>
#include <veltix/services/toolkit_program.h>
#include <veltix/views/application.h>
#include <veltix/views/service_hooks.h>

namespace {

constexpr uint16_t cmGreet = 1000;

// Runs the dialog by hand until e holds Enter or Esc. The button's command is kbEnter too, so the
// loop needs no separate test for it.
void ShowGreeting() {
  vx::DialogBox dialog(200, 170, 240, 110, "Greeting", vx::DefaultColors, vx::vfNoSaveUnder);
  dialog.AddText(20, 40, 24, "Hello from Veltix!", 0, 7, 0);
  dialog.AddButton(80, 70, 0, 0, "~OK", vx::kbEnter, true, 0);
  dialog.Draw();
  vx::Event e;
  do dialog.HandleEvent(e);
  while (!e.IsKey(vx::kbEnter) && !e.IsKey(vx::kbEsc));
  dialog.Erase();
  // e still holds the key that ended the loop, so Esc closes the dialog without this message.
  if (e.IsKey(vx::kbEnter)) vx::AskMessageBox("I", "You pressed OK.", "", vx::DefaultColors);
}

class HelloApplication : public vx::Application {
 public:
  HelloApplication() : Application("Hello", vx::DefaultColors, vx::vfNoSaveUnder) {}

  // The pull-down is added right after its entry and before its items. The command given to an
  // item is what Run tests for; the entry itself has 0.
  void InitMenuBar() override {
    const uint32_t flags = vx::vfNoSaveUnder | vx::vfFlat;
    vx::MenuBar* menu = NewMenuBar(2, 16, static_cast<int16_t>(graph::GetMaxX() - 4), 14, flags);
    menu->AddEntry(10, "~Hello", false, 0, "Greetings and the way out", 0);
    menu->AddPullDown(5, 15, flags);
    menu->AddItem("~Greeting", false, cmGreet, "A dialog with a button", 0);
    menu->AddSeparator();
    menu->AddItem("~Quit", false, vx::cmQuit, "End the program", 0);
  }

  // Returns only when cmQuit arrives and the question is answered with a nonzero result; any other
  // answer goes back to waiting for events.
  void Run(vx::Event& e) override {
    for (;;) {
      GetEvent(e);
      if (e.IsCommand(cmGreet)) ShowGreeting();
      if (e.IsCommand(vx::cmQuit) &&
          vx::AskMessageBox("D", vx::kExitQuestion, "", vx::DefaultColors))
        return;
    }
  }
};

}  // namespace

int main() {
  // Declared first so that it is destroyed last, after the application that runs on it.
  vx::ToolkitProgram program;
  auto app = vx::StartApplication<HelloApplication>();
  app->NewStatusBar();
  app->Draw();
  vx::Event e;
  app->Run(e);
  return 0;
}
