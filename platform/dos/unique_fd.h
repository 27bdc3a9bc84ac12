#pragma once
// Owns one host file descriptor and closes it when it goes out of scope, so that no early return
// of the DOS services can leak a descriptor or, worse, close one that another handle still uses.
// It may instead share a descriptor another object owns (a drive's held root), keeping that owner
// alive and closing nothing.
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace dos::internal {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  // The descriptor of owner, used without a copy: no system call, and owner lives while this does.
  static UniqueFd SharedWith(std::shared_ptr<const UniqueFd> owner) {
    UniqueFd shared(owner->Get());
    shared.owner_ = std::move(owner);
    return shared;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  UniqueFd(UniqueFd&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), owner_(std::move(other.owner_)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset(std::exchange(other.fd_, -1));
      owner_ = std::move(other.owner_);
    }
    return *this;
  }
  ~UniqueFd() { Reset(); }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // A shared descriptor is handed out as a copy of its own, which the caller closes.
  int Release() {
    if (owner_) {
      owner_.reset();
      return ::fcntl(std::exchange(fd_, -1), F_DUPFD_CLOEXEC, 0);
    }
    return std::exchange(fd_, -1);
  }
  void Reset(int fd = -1) {
    if (fd_ >= 0 && !owner_) ::close(fd_);
    owner_.reset();
    fd_ = fd;
  }

 private:
  int fd_ = -1;
  std::shared_ptr<const UniqueFd> owner_;
};

}  // namespace dos::internal
