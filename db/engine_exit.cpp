#include "db/engine_exit.h"

#include "platform/rt/program_end.h"
#include "platform/rt/test_reset.h"

namespace vx {

namespace {

struct ErrorState {
  EngineErrorReport last;
  EngineErrorHook hook = nullptr;
};

ErrorState& Errors() {
  static ErrorState state;
  return state;
}

}  // namespace

EngineErrorReport LastEngineError() { return Errors().last; }

void ClearEngineError() { Errors().last = EngineErrorReport{}; }

EngineErrorHook SetEngineErrorHook(EngineErrorHook hook) {
  const EngineErrorHook previous = Errors().hook;
  Errors().hook = hook;
  return previous;
}

void KeepGoingOnEngineError(const EngineErrorReport& /*error*/) {}

void ReportEngineError(uint16_t code, uint16_t where) {
  ErrorState& errors = Errors();
  errors.last = EngineErrorReport{code, where};
  if (errors.hook) {
    errors.hook(errors.last);
  } else {
    EndProgram(code);
  }
}

// A run-time error, as the engine's failures always ended the program: the exit chain runs (and
// with it the release of every region lock still held), then the error line.
void EndProgram(int code) { rt::RunError(code); }

void AtProgramEnd(void (*procedure)()) { rt::AddExitProc(procedure); }

const rt::TestReset kTestReset(rt::kDbLevel, [] { Errors() = ErrorState{}; });

}  // namespace vx
