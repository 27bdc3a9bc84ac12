#pragma once
// The run-time module in one include, and the reset that tests call between cases.
#include "platform/rt/crt.h"
#include "platform/rt/heap.h"
#include "platform/rt/host_services.h"
#include "platform/rt/program_end.h"
#include "platform/rt/program_info.h"
#include "platform/rt/random.h"

namespace rt {

// Heap budget, exit chain, random seed, program path and Crt state back to their start-up values.
void ResetForTests();

}  // namespace rt
