#pragma once
// How the engine reacts to a failure and ends the program: the default reaction of every database
// object to an error, and the hook through which the file registry releases its region locks on
// the way out.
//
// Every error an object does not handle itself (its own Error) is kept as the last engine error,
// its code, its place and, through error_text.h, what it means, and then goes to the engine's
// error hook. The default hook ends the program with a run-time error of the code, as the engine
// always did; a program that embeds the engine and wants results instead installs
// KeepGoingOnEngineError (or a hook of its own): the failing call then returns with what it has
// (a table that stays unusable, a read that gives nothing) and the program asks LastEngineError.
#include <cstdint>

namespace vx {

struct EngineErrorReport {
  uint16_t code = 0;   // 0: none since the last ClearEngineError
  uint16_t where = 0;  // the place it was reported at (the el... and fl... values)
};

using EngineErrorHook = void (*)(const EngineErrorReport& error);

// The last error the default reactions reported (code 0 when none since ClearEngineError).
EngineErrorReport LastEngineError();
void ClearEngineError();

// Installs the hook every default reaction calls after keeping the error; null restores the
// default, which ends the program. Returns the hook it replaces (null for the default).
EngineErrorHook SetEngineErrorHook(EngineErrorHook hook);
// The hook that lets the failing call return.
void KeepGoingOnEngineError(const EngineErrorReport& error);

// The default reaction: keeps the error and calls the hook.
void ReportEngineError(uint16_t code, uint16_t where);

// Ends the program as a run-time error with the code (its low byte is the exit status), running
// the end-of-program steps first.
[[noreturn]] void EndProgram(int code);

// Runs procedure once when the program ends, by whatever route (return from main, EndProgram,
// std::exit); procedures installed later run first.
void AtProgramEnd(void (*procedure)());

}  // namespace vx
