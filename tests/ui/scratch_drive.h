#pragma once
// A fresh host folder mounted as the first free DOS drive for the life of a test, with helpers to
// put files there and read them back byte for byte. The folder goes with the object.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ui_test {

class ScratchDrive {
 public:
  ScratchDrive();
  ~ScratchDrive();
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;

  // "D:\NAME" for a name on the drive.
  std::string Dos(std::string_view name) const;
  std::filesystem::path Host(std::string_view name) const { return folder_ / std::string(name); }
  void Write(std::string_view name, std::string_view bytes) const;
  void Write(std::string_view name, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> Read(std::string_view name) const;
  bool Exists(std::string_view name) const { return std::filesystem::exists(Host(name)); }

 private:
  std::filesystem::path folder_;
  char letter_ = 0;
};

}  // namespace ui_test
