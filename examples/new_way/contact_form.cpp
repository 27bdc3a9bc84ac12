// A program written the new way: a menu, and a form whose labels and items are UTF-8, bound to
// the program's own variables and run with Execute. Alt-X ends it through its destructors, and
// main prints what the form holds.
#include <cstdio>
#include <string>

#include <veltix/base/utf8_text.h>
#include <veltix/controls/dialog_box.h>
#include <veltix/services/toolkit_program.h>
#include <veltix/views/application.h>

// main holds one Contact and the application another; main copies the second into the first before
// the application is destroyed.
struct Contact {
  std::string name = "Müller";
  int32_t age = 42;
  uint32_t city = 2;
  std::string greeting = "Grüß Gott";
};

class ContactApp : public vx::Application {
 public:
  ContactApp() : Application(vx::FromUtf8("Kontakte"), vx::DefaultColors, 0) {}
  void InitMenuBar() override {
    vx::MenuBar* menu = NewMenuBar(2, 16, 635, 14, vx::vfFlat);
    menu->AddEntry(10, vx::FromUtf8("~Datei"), false, 0, "", 0);
    menu->AddPullDown(5, 15, vx::vfFlat);
    menu->AddItem(vx::FromUtf8("~Bearbeiten..."), false, kEdit, "", 0);
  }
  void Run(vx::Event& e) override {
    // The loop has no exit of its own, so control leaves Run only when a call inside it ends the
    // program.
    for (;;) {
      GetEvent(e);
      if (e.IsCommand(kEdit)) EditContact();
    }
  }
  Contact contact;

 private:
  static constexpr uint16_t kEdit = 1000;
  // The controls are bound to the members of contact, so no step here copies values back after
  // Execute. SetLastLabel names no control and goes with the one added just before it, so each
  // pair of calls must stay together.
  void EditContact() {
    vx::DialogBox form(150, 90, 340, 260, vx::FromUtf8("Straße & Ort"), vx::DefaultColors, 0);
    form.AddStringField(110, 35, contact.name, 20);
    form.SetLastLabel(20, 36, vx::FromUtf8("~Name"));
    form.AddIntegerField(110, 60, contact.age, 4, 0, {});
    form.SetLastLabel(20, 61, vx::FromUtf8("~Alter"));
    form.AddListBox(110, 85, {"Berlin", "Köln", "München", "Zürich"}, contact.city, 4, 12);
    form.SetLastLabel(20, 86, vx::FromUtf8("~Stadt"));
    form.AddComboBox(110, 150, contact.greeting, 16, {"Grüß Gott", "Moin", "Servus"}, 3);
    form.SetLastLabel(20, 151, vx::FromUtf8("~Gruß"));
    form.AddButton(60, 220, 0, 0, "~OK", vx::kbEnter, true, 0);
    form.AddButton(200, 220, 0, 0, "Abbre~chen", vx::kbEsc, false, 0);
    form.Execute();
  }
};

int main() {
  int status = 0;
  // Declared outside the block because app and program are destroyed at its closing brace, app
  // first; the values have to be copied out before that.
  Contact contact;
  {
    vx::ToolkitProgram program({.unwindOnExit = true});
    auto app = vx::StartApplication<ContactApp>();
    status = app->Execute();
    contact = app->contact;
  }
  std::printf("%s, %d, city %u, %s (status %d)\n", contact.name.c_str(), contact.age, contact.city,
              contact.greeting.c_str(), status);
  return 0;
}
