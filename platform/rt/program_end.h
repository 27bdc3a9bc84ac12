#pragma once
// How the program ends: the chain of exit procedures, Halt with an exit code and run-time errors.
// Every end runs the chain, most recently installed procedure first: a normal return from main,
// Halt, a run-time error and the host layer's own stops (a script that ran out of input). A
// run-time error then prints its line, "Runtime error N at 0000:0000.", on standard output. The
// exit status is the code's low byte, as DOS passed it on.
#include <functional>

namespace rt {

// Installs an exit procedure. A procedure may install another one; it then runs next.
void AddExitProc(std::function<void()> procedure);

// Ends the program with the given exit code after running the exit procedures. Called from an
// exit procedure, it changes the exit code and the remaining procedures still run.
[[noreturn]] void Halt(int code);
// Ends the program as a run-time error: the exit procedures run, then the error line is printed
// unless an exit procedure called ClearRunErrorLine.
[[noreturn]] void RunError(int code);

// Runs the installed exit procedures now, newest first, as a normal end would; for a program that
// ends its toolkit session before main returns. The normal end then runs only those added later.
void RunExitProcs();

// While the program ends: the exit code, and whether a run-time error is being reported.
int ExitCode();
bool IsRunError();
// Lets an exit procedure replace the run-time error line with its own message.
void ClearRunErrorLine();

// How an end the user confirmed (the exit question, the abort question in a dialog) ends the
// program. kHalt: at once, through Halt, and no destructor runs. kUnwind: EndAsAsked throws
// ProgramEndRequest, so the program's objects are destroyed on the way out to whoever catches it
// (vx::Application::Execute does) and the program decides what follows.
enum class UserEnd { kHalt, kUnwind };
void SetUserEnd(UserEnd how);
UserEnd CurrentUserEnd();

// Thrown by EndAsAsked under UserEnd::kUnwind; status is the exit code asked for.
struct ProgramEndRequest {
  int status;
};

// Ends the program with code in the way SetUserEnd chose.
[[noreturn]] void EndAsAsked(int code);

// The procedures still installed (for tests).
int ExitProcCount();
// Forgets every exit procedure and the end state (for tests).
void ResetExitChainForTests();

}  // namespace rt
