#include "platform/dos/sharing.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/rt/clock.h"

namespace dos::internal {
namespace {

// Region locks take 32-bit offsets and lengths, so they end by 0xFFFFFFFF + 0xFFFFFFFF =
// 0x1FFFFFFFE, far below 2^40, and never touch these bytes.
constexpr off_t kShareBase = off_t{1} << 40;
enum ShareByte : off_t {
  kCompatOpen = 0,
  kOtherModeOpen = 1,
  kReadAccess = 2,
  kWriteAccess = 3,
  kDenyRead = 4,
  kDenyWrite = 5,
};

// A set of sharing bytes, bit n for byte n.
using ShareBytes = unsigned;
constexpr ShareBytes Bit(ShareByte which) { return 1u << which; }

struct flock RunLock(off_t first, off_t length, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kShareBase + first;
  lock.l_len = length;
  return lock;
}

// Calls each(first, length) for every run of adjacent bytes in the set: a lock call covers a run
// (on a network file system each call is a round trip to the server).
template <class Each>
bool EveryRun(ShareBytes bytes, Each each) {
  for (off_t first = 0; bytes >> first != 0;) {
    if ((bytes >> first & 1u) == 0) {
      ++first;
      continue;
    }
    off_t length = 1;
    while (bytes >> (first + length) & 1u) ++length;
    if (!each(first, length)) return false;
    first += length;
  }
  return true;
}

// Shared locks on the bytes; false with errno set by the refused call.
bool Hold(int fd, ShareBytes bytes) {
  return EveryRun(bytes, [fd](off_t first, off_t length) {
    struct flock lock = RunLock(first, length, F_RDLCK);
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
  });
}

// Whether an open file description other than fd's holds any of the bytes.
bool HeldElsewhere(int fd, ShareBytes bytes) {
  return !EveryRun(bytes, [fd](off_t first, off_t length) {
    struct flock lock = RunLock(first, length, F_WRLCK);
    return ::fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK;
  });
}

void DropClaim(int fd) {
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kShareBase;
  lock.l_len = 8;
  ::fcntl(fd, F_OFD_SETLK, &lock);
}

// The bytes an open holds, and those whose holders would refuse it.
ShareBytes ClaimedBytes(const ShareMode& mode) {
  if (mode.compat) return Bit(kCompatOpen);
  return Bit(kOtherModeOpen) | (mode.read ? Bit(kReadAccess) : 0) |
         (mode.write ? Bit(kWriteAccess) : 0) | (mode.denyRead ? Bit(kDenyRead) : 0) |
         (mode.denyWrite ? Bit(kDenyWrite) : 0);
}

ShareBytes RefusingBytes(const ShareMode& mode) {
  if (mode.compat) return Bit(kOtherModeOpen);
  return Bit(kCompatOpen) | (mode.read ? Bit(kDenyRead) : 0) | (mode.write ? Bit(kDenyWrite) : 0) |
         (mode.denyRead ? Bit(kReadAccess) : 0) | (mode.denyWrite ? Bit(kWriteAccess) : 0);
}

}  // namespace

ShareMode ShareModeOf(uint8_t openMode, bool fileReadOnly) {
  ShareMode mode;
  uint8_t access = openMode & 0x07;
  uint8_t sharing = openMode & 0x70;
  mode.read = access == omRead || access == omReadWrite;
  mode.write = access == omWrite || access == omReadWrite;
  // A compatibility read of a read-only file becomes a deny-write open, so it can coexist with
  // other deny-write readers.
  if (sharing == omShareCompat && fileReadOnly && !mode.write) sharing = omDenyWrite;
  mode.compat = sharing == omShareCompat;
  mode.denyRead = sharing == omDenyAll || sharing == omDenyRead;
  mode.denyWrite = sharing == omDenyAll || sharing == omDenyWrite;
  return mode;
}

bool SharingConflicts(const ShareMode& a, const ShareMode& b) {
  if (a.compat != b.compat) return true;
  if (a.compat) return false;
  return (a.read && b.denyRead) || (a.write && b.denyWrite) || (b.read && a.denyRead) ||
         (b.write && a.denyWrite);
}

ClaimResult ClaimSharing(int fd, const ShareMode& mode) {
  if (!Hold(fd, ClaimedBytes(mode))) {
    const bool conflict = errno == EAGAIN || errno == EACCES;
    DropClaim(fd);  // the runs claimed before the refused one
    return conflict ? ClaimResult::Conflict : ClaimResult::Unsupported;
  }
  if (!HeldElsewhere(fd, RefusingBytes(mode))) return ClaimResult::Claimed;
  DropClaim(fd);
  return ClaimResult::Conflict;
}

bool ClaimedByOtherOpen(int fd) {
  return HeldElsewhere(fd, Bit(kCompatOpen) | Bit(kOtherModeOpen));
}

RetrySetting& SharingRetry() {
  static RetrySetting setting;
  return setting;
}

bool RetryWhileConflicting(const std::function<bool()>& attempt) {
  const RetrySetting& setting = SharingRetry();
  // With retries at 3, a lasting conflict costs four attempts and at most three sleeps.
  for (int tries = 0;; ++tries) {
    if (!attempt()) return false;
    if (tries >= setting.retries) return true;
    if (setting.delayMs > 0) host::Clock::Sleep(setting.delayMs);
  }
}

}  // namespace dos::internal
