/*
 * Chains the modules' own resets, rereading the environment for heap budget and path.
 */
#include "platform/rt/rt.h"

#include "platform/rt/settings.h"

namespace rt {

void ResetForTests() {
  ResetHeapForTests();
  ResetExitChainForTests();
  ResetCrtForTests();
  SetRandSeed(0);
  SetProgramPath(StartupProgramPath());
}

}  // namespace rt
