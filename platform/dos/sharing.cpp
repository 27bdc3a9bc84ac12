/*
 * Enforces DOS sharing rules between opens through read locks on marker bytes, one for each kind
 * of access or denial. ShareModeOf reduces an open mode to flags; ClaimSharing locks the matching
 * bytes, then queries the opposing ones and drops its claim on a conflict. The locks belong to the
 * open file description, so two opens in one process meet just as two processes do.
 */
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

struct flock ByteLock(ShareByte which, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kShareBase + which;
  lock.l_len = 1;
  return lock;
}

bool Hold(int fd, ShareByte which) {
  struct flock lock = ByteLock(which, F_RDLCK);
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Whether an open file description other than fd's holds the byte.
bool HeldElsewhere(int fd, ShareByte which) {
  // Asking for a write lock reveals read locks of other descriptions; fd's own never conflict with
  // it.
  struct flock lock = ByteLock(which, F_WRLCK);
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

void DropClaim(int fd) {
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kShareBase;
  lock.l_len = 8;
  ::fcntl(fd, F_OFD_SETLK, &lock);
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
  if (!Hold(fd, mode.compat ? kCompatOpen : kOtherModeOpen)) {
    return errno == EAGAIN || errno == EACCES ? ClaimResult::Conflict : ClaimResult::Unsupported;
  }
  bool claimed = true;
  if (!mode.compat) {
    claimed = (!mode.read || Hold(fd, kReadAccess)) && (!mode.write || Hold(fd, kWriteAccess)) &&
              (!mode.denyRead || Hold(fd, kDenyRead)) && (!mode.denyWrite || Hold(fd, kDenyWrite));
  }
  // The claim comes before the look: of two racing opens at least one sees the other, so both
  // cannot succeed, though both may be refused.
  bool refused = !claimed;
  if (mode.compat) {
    refused = refused || HeldElsewhere(fd, kOtherModeOpen);
  } else {
    refused = refused || HeldElsewhere(fd, kCompatOpen) ||
              (mode.read && HeldElsewhere(fd, kDenyRead)) ||
              (mode.write && HeldElsewhere(fd, kDenyWrite)) ||
              (mode.denyRead && HeldElsewhere(fd, kReadAccess)) ||
              (mode.denyWrite && HeldElsewhere(fd, kWriteAccess));
  }
  if (!refused) return ClaimResult::Claimed;
  DropClaim(fd);
  return ClaimResult::Conflict;
}

bool ClaimedByOtherOpen(int fd) {
  return HeldElsewhere(fd, kCompatOpen) || HeldElsewhere(fd, kOtherModeOpen);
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
