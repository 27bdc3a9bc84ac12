#pragma once
// The demonstration program from start to end: the modules in their start-up order, the program
// directory on a fresh machine, the application's run, and the exit code.
#include <string>

namespace vx {

// The modules that keep program-wide state, in the order they start; those that clean up at the
// end chain their step into the run time's exit sequence.
void StartModules();

// Connects the framework's hooks to the services linked into the program: the message box for
// the exit question and the program's notes, and the screen saver the idle timeout starts.
void InstallServices();

// Creates the program's own directory (from its DOS path) when it is missing, so that swap
// files and the help file have somewhere to go. False with a reason when it cannot be made.
bool EnsureProgramDirectory(std::string& error);

// The program after the host has started: start-up, Run, shut-down. The exit code of a normal
// end (0); a confirmed Alt-X question ends the process inside Run with code 1.
int RunDemoProgram();

}  // namespace vx
