#pragma once
// Host errors as DOS reports them, so that no host-level surprise reaches the program.
#include <cstdint>

namespace dos::internal {

// errno to a DOS error code; missingCode is what a vanished entry means to the caller (2 or 3).
uint16_t DosErrorOfErrno(int error, uint16_t missingCode);

}  // namespace dos::internal
