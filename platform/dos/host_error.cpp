/*
 * Translates errno values into the coarser DOS error codes and keeps the last nonzero one per
 * thread, so the host's own reason can still be read afterwards.
 */
#include "platform/dos/host_error.h"

#include <cerrno>

#include "platform/dos/dos.h"

namespace dos {

namespace {
thread_local int lastHostError = 0;
}  // namespace

int LastHostError() { return lastHostError; }
// The only way back to 0: RecordHostError skips zeros, so an old error outlives later successes.
void ClearLastHostError() { lastHostError = 0; }

}  // namespace dos

namespace dos::internal {

void RecordHostError(int error) {
  if (error != 0) lastHostError = error;
}

uint16_t DosErrorOfErrno(int error, uint16_t missingCode) {
  RecordHostError(error);
  switch (error) {
    case ENOENT: return missingCode;
    case ENOTDIR:
    case ENAMETOOLONG: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EEXIST:
    case ENOTEMPTY:
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:
    case EBUSY:
    case ETXTBSY: return kAccessDenied;
    case EROFS: return kWriteProtected;
    case EXDEV: return kNotSameDevice;
    case ENOMEM: return kInsufficientMemory;
    case EBADF: return kInvalidHandle;
    case EAGAIN: return kSharingViolation;
    // Unlisted values such as EIO or ENOSPC end here; LastHostError still tells them apart.
    default: return kGeneralFailure;
  }
}

}  // namespace dos::internal
