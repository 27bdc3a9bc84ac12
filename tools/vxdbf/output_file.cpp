#include "tools/vxdbf/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <system_error>
#include <vector>

#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

namespace {

std::string& CurrentName() {
  static std::string name = "standard output";
  return name;
}

std::string Reason() { return std::strerror(errno); }

// Set once a command's end has found and reported its output lost, so the close says no more.
bool outputLost = false;
// Whether the output goes to a temporary file that replaces the named one only on success.
bool replacesOnSuccess = false;

// What a write to the output can have failed with; another errno is not the output's.
bool IsOutputError(int error) {
  return error == ENOSPC || error == EFBIG || error == EDQUOT || error == EIO || error == EPIPE ||
         error == EBADF;
}

// Whether all that was written to standard output has reached it; why not, when it has not: the
// reason of this last flush, else that of the write just before it that failed.
bool OutputArrived(std::string& why) {
  const int before = errno;
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = flushed ? before : errno;
  if (flushed && !std::ferror(stdout)) return true;
  why = IsOutputError(error) ? std::strerror(error) : "a write to it failed";
  std::clearerr(stdout);
  return false;
}

// The mode a new file gets from the user's umask, as the shell would create it.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A file of a unique name beside target, opened for writing; -1 with errno when there is none.
int MakeTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& made) {
  const std::string pattern =
      (target.parent_path() / ("." + target.filename().string() + ".vxdbf-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd >= 0) made = name.data();
  return fd;
}

// A run stopped by Ctrl-C, kill or a closed terminal takes its temporary file with it. The
// handler may only do what is safe in a signal: the name waits in a plain array.
char pendingTemporary[4096];
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[std::size(kEndingSignals)];

void RemoveTemporaryAndEnd(int signal) {
  ::unlink(pendingTemporary);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void RemoveOnSignals(const std::filesystem::path& temporary) {
  const std::string name = temporary.string();
  if (name.size() >= sizeof pendingTemporary) return;
  std::memcpy(pendingTemporary, name.c_str(), name.size() + 1);
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryAndEnd;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    ::sigaction(kEndingSignals[i], nullptr, &previousActions[i]);
    // A signal the caller ignores (nohup) stays ignored.
    if (previousActions[i].sa_handler != SIG_IGN) ::sigaction(kEndingSignals[i], &action, nullptr);
  }
}

void KeepOnSignals() {
  if (pendingTemporary[0] == '\0') return;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
  pendingTemporary[0] = '\0';
}

}  // namespace

const std::string& OutputName() { return CurrentName(); }

int EndOfChange() {
  std::string why;
  if (!OutputArrived(why))
    Warn(OutputName(),
         "what the command reports could not be written (" + why + "); the change itself was made");
  return kSuccess;
}

int EndOfReading(int status) {
  std::string why;
  if (OutputArrived(why)) return status;
  outputLost = true;
  Warn(OutputName(),
       "cannot be written: " + why + (replacesOnSuccess ? "; it was left as it was" : ""));
  return kFailure;
}

OutputFile::~OutputFile() {
  Restore();
  Discard();
}

namespace {

// The file typed names, a symbolic link followed; false with the problem when it cannot take
// the output.
bool WritableTarget(const std::string& typed, std::filesystem::path& target, std::string& problem) {
  std::error_code error, absent;
  target = std::filesystem::absolute(typed, error);
  // A symbolic link the user names stays: the file it stands for is what is written.
  if (!error && std::filesystem::is_symlink(std::filesystem::symlink_status(target, absent))) {
    target = std::filesystem::weakly_canonical(target, error);
  }
  if (error) {
    problem = "not a usable path";
    return false;
  }
  const std::filesystem::file_status status = std::filesystem::status(target, absent);
  if (std::filesystem::is_directory(status)) {
    problem = "is a directory; name a file for the output";
    return false;
  }
  // A file the user may not write stays so, though its folder would let a rename replace it.
  if (std::filesystem::exists(status) && ::access(target.c_str(), W_OK) != 0) {
    problem = "cannot be written: " + Reason();
    return false;
  }
  return true;
}

}  // namespace

int OutputFile::OpenForWriting(const std::filesystem::path& target) {
  std::error_code absent;
  const std::filesystem::file_status status = std::filesystem::status(target, absent);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
  }
  const int fd = MakeTemporaryBeside(target, temporary_);
  if (fd < 0) return fd;
  RemoveOnFailure(temporary_);
  RemoveOnSignals(temporary_);
  struct stat existing {};
  ::fchmod(fd, ::stat(target.c_str(), &existing) == 0 ? existing.st_mode & 07777 : NewFileMode());
  return fd;
}

bool OutputFile::Open(const std::string& typed, std::string& problem) {
  outputLost = false;
  if (typed.empty() || typed == "-") return true;
  std::filesystem::path target;
  if (!WritableTarget(typed, target, problem)) return false;
  const int fd = OpenForWriting(target);
  if (fd < 0) {
    problem = "cannot be written: " + Reason();
    return false;
  }
  std::fflush(stdout);
  savedOutput_ = ::dup(STDOUT_FILENO);
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
  typed_ = typed;
  target_ = target;
  CurrentName() = typed;
  replacesOnSuccess = !temporary_.empty();
  return true;
}

bool OutputFile::Is(const std::filesystem::path& path) const {
  std::error_code error;
  return !target_.empty() && std::filesystem::equivalent(target_, path, error);
}

void OutputFile::Restore() {
  if (savedOutput_ < 0) return;
  ::dup2(savedOutput_, STDOUT_FILENO);
  ::close(savedOutput_);
  savedOutput_ = -1;
  CurrentName() = "standard output";
  replacesOnSuccess = false;
}

void OutputFile::Discard() {
  if (temporary_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
  KeepAfterFailure(temporary_);
  KeepOnSignals();
  temporary_.clear();
}

int OutputFile::Close(int status) {
  if (target_.empty()) return status;
  // What is still buffered goes into the file, and the file onto the disk before it is renamed:
  // after a crash the old file or the whole new one is there, never an empty one.
  std::string reason;
  bool written = OutputArrived(reason);
  if (written && !temporary_.empty() && ::fsync(STDOUT_FILENO) != 0) {
    written = false;
    reason = Reason();
  }
  Restore();
  if (!written || outputLost) {
    Discard();
    if (!outputLost) Warn(typed_, "cannot be written: " + reason + "; it was left as it was");
    outputLost = false;
    return kFailure;
  }
  if (temporary_.empty()) return status;
  if (status != kSuccess) {
    Discard();
    Warn(typed_, "nothing was written to it, since the command did not succeed");
    return status;
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const std::string why = Reason();
    Discard();
    Warn(typed_, "cannot be replaced: " + why + "; it was left as it was");
    return kFailure;
  }
  KeepAfterFailure(temporary_);
  KeepOnSignals();
  temporary_.clear();
  return status;
}

}  // namespace vxdbf
