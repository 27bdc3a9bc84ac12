#include "db/engine_exit.h"

#include <cstdlib>

namespace vx {

void EndProgram(int code) { std::exit(code); }

void AtProgramEnd(void (*procedure)()) { std::atexit(procedure); }

}  // namespace vx
