#pragma once
// The demonstration program from start to end: the modules in their start-up order, the program
// directory on a fresh machine, the application's run, and the exit code.
#include <string>
#include <string_view>

namespace vx {

// Connects the framework's hooks to the services linked into the program: the message box for
// the exit question and the program's notes, and the screen saver the idle timeout starts.
void InstallServices();

// Creates the program's own directory (from its DOS path) when it is missing, so that swap
// files and the help file have somewhere to go. False with a reason when it cannot be made.
bool EnsureProgramDirectory(std::string& error);

// The program once a ToolkitProgram has started the host and the toolkit's modules: the demo's
// services and actions, Run, shut-down. The exit code of a normal
// end (0); a confirmed Alt-X question ends the process inside Run with code 1.
int RunDemoProgram();

}  // namespace vx
