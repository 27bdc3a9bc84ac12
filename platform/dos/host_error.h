#pragma once
// Host errors as DOS reports them, so that no host-level surprise reaches the program.
#include <cstdint>

namespace dos::internal {

// errno to a DOS error code; missingCode is what a vanished entry means to the caller (2 or 3).
// Records error as the host's reason for the failure (see dos::LastHostError).
uint16_t DosErrorOfErrno(int error, uint16_t missingCode);

// Keeps error as the host's reason for a failure that DOS reports in its own way (a short write,
// a refusal decided before any host call); 0 is ignored.
void RecordHostError(int error);

}  // namespace dos::internal
