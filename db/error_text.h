#pragma once
// What the engine's error codes mean, in words a program can show its user: the code alone, the
// code with the place it was reported at (some codes mean one thing at one place and another
// elsewhere), the place, and one line with all of them. The codes are the DOS error codes of the
// file services, the engine's own (dbf_format.h) and the run time's (the heap's).
#include <cstdint>
#include <string>

namespace vx {

// What code means where it was reported: "the table file does not exist" for 2 at elTableOpen,
// "file not found" for 2 elsewhere; "unknown error" for a code the engine never reports.
std::string ErrorString(uint16_t code, uint16_t where);
// What code means wherever it was reported ("unknown error" when it means nothing).
const char* ErrorCodeString(uint16_t code);
// What the engine was doing at where: "opening the table" ("in the engine" when it is no place).
const char* ErrorPlaceString(uint16_t where);
// "what went wrong (error CODE at WHERE: where it happened)".
std::string DescribeEngineError(uint16_t code, uint16_t where);

// What a failed file operation means in words, when its code (and the host's reason for the last
// failure, dos::LastHostError) tells: "another program has the file open", "the file system is
// read-only", "access denied", "the disk is full", "the file-size limit is reached". Empty when
// the code is none of these.
std::string FileFaultCause(uint16_t code);

}  // namespace vx
