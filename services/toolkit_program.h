#pragma once
// A program's life on the toolkit in one object. Its construction brings the program up in the
// order the toolkit needs: the host layer from the VELTIX_* settings (window or headless), then
// the modules that keep program-wide state, then the framework's message-box hook. Its end runs
// the exit steps those modules chained in (tables closed, locks released, cursor hidden) while
// the host is still there, and then stops the host.
//
//   int main() {
//     vx::ToolkitProgram program({.unwindOnExit = true});
//     auto app = vx::StartApplication<vx::Application>("My program", vx::DefaultColors, 0);
//     return app->Execute();
//   }
namespace vx {

// The modules in their start-up order: mouse module, case tables, date and time, the file
// module, then the work areas, whose closing step must run before the file module releases the
// remaining locks. Each module's end step is chained into the run time's exit sequence.
void StartToolkitModules();

// The framework's hooks that the toolkit itself serves: the message box for the exit question and
// a program's notes.
void InstallToolkitServices();

// What a program chooses at start-up.
struct ProgramOptions {
  // A confirmed exit question ends Application::Execute with its status, destructors run, instead
  // of stopping the process at once with exit status 1 (the default, and the demo's end).
  bool unwindOnExit = false;
};

class ToolkitProgram {
 public:
  // Starts the host from the environment (a bad setting ends the process with
  // host::kBadSettingsStatus and its message), the modules and the services.
  explicit ToolkitProgram(ProgramOptions options = {});
  ~ToolkitProgram();
  ToolkitProgram(const ToolkitProgram&) = delete;
  ToolkitProgram& operator=(const ToolkitProgram&) = delete;
};

}  // namespace vx
