#include "db/engine_exit.h"

#include "platform/rt/program_end.h"

namespace vx {

// A run-time error, as the engine's failures always ended the program: the exit chain runs (and
// with it the release of every region lock still held), then the error line.
void EndProgram(int code) { rt::RunError(code); }

void AtProgramEnd(void (*procedure)()) { rt::AddExitProc(procedure); }

}  // namespace vx
