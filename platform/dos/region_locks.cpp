// Region locks (function 5Ch) and the sharing retry setting (IOCTL 440Bh).
//
// Locks are open-file-description locks on the handle's own descriptor: real locks between
// processes, and owned by the open file rather than the process, so closing one handle of a file
// never drops the locks that another handle holds (the trap of classic POSIX record locks).
// Duplicated handles share one open file and so its locks, as on DOS.
//
// A program that meets a held region blocks in the host's lock call rather than polling it: on a
// network file system each poll is a round trip to the server, and a blocked request is granted
// the moment the holder lets go. The wait keeps the bound of the sharing retry setting (retries
// times the delay, what the polls between the tries took): a timer of the waiting thread interrupts
// the call, and goes on interrupting it every millisecond after the deadline, so that a signal
// that came just before the call started cannot leave it blocked. Where that cannot be had (the
// signal taken by the program, a virtual clock, a host without the calls) the tries are polled.
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>

#include "platform/dos/dos.h"
#include "platform/dos/open_file.h"
#include "platform/dos/sharing.h"
#include "platform/rt/clock.h"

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

uint16_t PollLock(int fd, struct flock lock) {
  uint16_t result = kOk;
  bool conflict = internal::RetryWhileConflicting([&] {
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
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

enum class Wait { Granted, TimedOut, Unavailable };

#if defined(SIGEV_THREAD_ID) && defined(F_OFD_SETLKW) && !defined(__EMSCRIPTEN__)

int WakeSignal() { return SIGRTMIN + 4; }

void IgnoreWake(int) {}

// Installed where the signal is free, and looked at again before every wait: a handler the
// program put on it since (one that restarts the call, say) must not make the wait unbounded.
bool WakeSignalReady() {
  struct sigaction current {};
  if (::sigaction(WakeSignal(), nullptr, &current) != 0) return false;
  const bool plain = (current.sa_flags & SA_SIGINFO) == 0;
  if (plain && current.sa_handler == IgnoreWake) return (current.sa_flags & SA_RESTART) == 0;
  if (!plain || current.sa_handler != SIG_DFL) return false;
  struct sigaction wake {};
  wake.sa_handler = IgnoreWake;  // no SA_RESTART: the signal must end the blocked call
  sigemptyset(&wake.sa_mask);
  return ::sigaction(WakeSignal(), &wake, nullptr) == 0;
}

// The waiting thread's own timer. A forked child has none of its parent's timers: it makes its own.
class WakeTimer {
 public:
  ~WakeTimer() { Drop(); }
  bool Arm(int64_t ms) {
    if (owner_ != ::getpid()) Make();
    if (owner_ != ::getpid()) return false;
    itimerspec when{};
    when.it_value = Span(ms);
    when.it_interval = Span(1);
    return ::timer_settime(id_, 0, &when, nullptr) == 0;
  }
  void Disarm() {
    itimerspec never{};
    ::timer_settime(id_, 0, &never, nullptr);
  }

 private:
  static timespec Span(int64_t ms) {
    return timespec{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000 * 1000000)};
  }
  void Make() {
    Drop();
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = WakeSignal();
#ifdef sigev_notify_thread_id
    event.sigev_notify_thread_id = ::gettid();
#else
    event._sigev_un._tid = ::gettid();  // the C library names the field no other way
#endif
    if (::timer_create(CLOCK_MONOTONIC, &event, &id_) == 0) owner_ = ::getpid();
  }
  void Drop() {
    if (owner_ == ::getpid()) ::timer_delete(id_);
    owner_ = 0;
  }
  timer_t id_{};
  pid_t owner_ = 0;
};

Wait WaitUntil(int fd, struct flock& lock, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLKW, &lock) == 0) return Wait::Granted;
    if (errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) return Wait::TimedOut;
  }
  return IsConflict(errno) || errno == EDEADLK ? Wait::TimedOut : Wait::Unavailable;
}

Wait BlockFor(int fd, struct flock lock, int64_t ms) {
  if (ms <= 0 || host::Clock::IsVirtual() || !WakeSignalReady()) return Wait::Unavailable;
  thread_local WakeTimer timer;
  sigset_t wake, old;
  sigemptyset(&wake);
  sigaddset(&wake, WakeSignal());
  ::pthread_sigmask(SIG_UNBLOCK, &wake, &old);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  Wait result = Wait::Unavailable;
  if (timer.Arm(ms)) {
    result = WaitUntil(fd, lock, deadline);
    timer.Disarm();
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return result;
}

#else

Wait BlockFor(int, struct flock, int64_t) { return Wait::Unavailable; }

#endif

// What the polls between the tries would have waited in all.
int64_t WaitBudgetMs() {
  const internal::RetrySetting& setting = internal::SharingRetry();
  return int64_t{setting.retries} * setting.delayMs;
}

uint16_t TryLock(OpenFile& file, const LockedRegion& region) {
  // A descriptor the host opened for reading only can hold read locks only; they still exclude
  // every writer, which is what region locks are for.
  struct flock lock = RegionLock(region, static_cast<short>(file.hostWritable ? F_WRLCK : F_RDLCK));
  const int fd = file.fd.Get();
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return kOk;
  if (!IsConflict(errno)) return kInvalidFunction;  // no locks here: as DOS without SHARE
  switch (BlockFor(fd, lock, WaitBudgetMs())) {
    case Wait::Granted: return kOk;
    case Wait::TimedOut: return kLockViolation;
    case Wait::Unavailable: break;
  }
  return PollLock(fd, lock);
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
