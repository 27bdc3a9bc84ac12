#pragma once
// How the engine ends the program: the default reaction of every database object to a failure,
// and the hook through which the file registry releases its region locks on the way out.
namespace vx {

// Ends the program as a run-time error with the code (its low byte is the exit status), running
// the end-of-program steps first.
[[noreturn]] void EndProgram(int code);

// Runs procedure once when the program ends, by whatever route (return from main, EndProgram,
// std::exit); procedures installed later run first.
void AtProgramEnd(void (*procedure)());

}  // namespace vx
