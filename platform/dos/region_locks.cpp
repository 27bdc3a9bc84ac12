// Region locks (function 5Ch) and the sharing retry setting (IOCTL 440Bh).
//
// Locks are open-file-description locks on the handle's own descriptor: real locks between
// processes, and owned by the open file rather than the process, so closing one handle of a file
// never drops the locks that another handle holds (the trap of classic POSIX record locks).
// Duplicated handles share one open file and so its locks, as on DOS.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/open_file.h"
#include "platform/dos/sharing.h"

namespace dos {
namespace {

using internal::LockedRegion;
using internal::OpenFile;

bool Overlaps(const LockedRegion& a, const LockedRegion& b) {
  return a.offset < b.offset + b.length && b.offset < a.offset + a.length;
}

struct flock RegionLock(const LockedRegion& region, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(region.offset);
  lock.l_len = static_cast<off_t>(region.length);
  return lock;
}

bool IsConflict(int error) { return error == EAGAIN || error == EACCES; }

uint16_t TryLock(OpenFile& file, const LockedRegion& region) {
  // A descriptor the host opened for reading only can hold read locks only; they still exclude
  // every writer, which is what region locks are for.
  struct flock lock = RegionLock(region, static_cast<short>(file.hostWritable ? F_WRLCK : F_RDLCK));
  uint16_t result = kOk;
  bool conflict = internal::RetryWhileConflicting([&] {
    if (::fcntl(file.fd.Get(), F_OFD_SETLK, &lock) == 0) {
      result = kOk;
      return false;
    }
    if (IsConflict(errno)) return true;
    result = kInvalidFunction;  // the file system offers no locks: as DOS without SHARE
    return false;
  });
  if (conflict) return kLockViolation;
  return result;
}

}  // namespace

uint16_t LockRegion(Handle handle, uint32_t offset, uint32_t length) {
  std::shared_ptr<OpenFile> file = internal::FileOfHandle(handle);
  if (file == nullptr) return kInvalidHandle;
  if (length == 0) return kOk;  // an empty region excludes nothing
  LockedRegion region{offset, length};
  // DOS refuses a lock that overlaps one the same file already holds; the host would merge them.
  if (std::any_of(file->locks.begin(), file->locks.end(),
                  [&](const LockedRegion& held) { return Overlaps(held, region); })) {
    return kLockViolation;
  }
  uint16_t result = TryLock(*file, region);
  if (result == kOk) file->locks.push_back(region);
  return result;
}

uint16_t UnlockRegion(Handle handle, uint32_t offset, uint32_t length) {
  std::shared_ptr<OpenFile> file = internal::FileOfHandle(handle);
  if (file == nullptr) return kInvalidHandle;
  if (length == 0) return kOk;
  auto held = std::find_if(file->locks.begin(), file->locks.end(), [&](const LockedRegion& r) {
    return r.offset == offset && r.length == length;
  });
  if (held == file->locks.end()) return kLockViolation;
  struct flock lock = RegionLock(*held, F_UNLCK);
  if (::fcntl(file->fd.Get(), F_OFD_SETLK, &lock) != 0) return kInvalidFunction;
  file->locks.erase(held);
  return kOk;
}

void SetSharingRetry(uint16_t retries, uint16_t delay) {
  internal::RetrySetting& setting = internal::SharingRetry();
  if (retries != 0) setting.retries = retries;
  setting.delayMs = delay;
}

}  // namespace dos
