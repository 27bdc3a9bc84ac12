#pragma once
// What every fuzz target needs around the code it feeds: a scratch folder on a DOS drive of its
// own for the files an input becomes, and engine objects that take every reported error and go
// on, as a program with its own error hook would (the point is what happens after a refusal).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vx::fuzz {

template <class Base>
class Quiet : public Base {
 public:
  using Base::Base;
  void Error(uint16_t, uint16_t) override {}
};

// One folder per process, in memory where the machine has /dev/shm, removed at the end.
class ScratchDrive {
 public:
  ScratchDrive();
  ~ScratchDrive();
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  // "D:\" for the drive the folder is mounted as.
  const std::string& Prefix() const { return prefix_; }
  void Put(const char* name, const uint8_t* data, std::size_t size) const;

 private:
  std::filesystem::path folder_;
  std::string prefix_;
};

const ScratchDrive& Drive();

}  // namespace vx::fuzz
