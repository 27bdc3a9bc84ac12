#pragma once
// Drive C: on a fresh host folder named after the running test, with the program in C:\VELTIX,
// for tests of what the program writes there (swap files above all). Everything is removed and
// the drives are reset when the object goes.
#include <filesystem>
#include <string_view>

namespace ui_test {

class ProgramDrive {
 public:
  explicit ProgramDrive(std::string_view prefix);
  ~ProgramDrive();
  ProgramDrive(const ProgramDrive&) = delete;
  ProgramDrive& operator=(const ProgramDrive&) = delete;

  // Whether C: could be mounted on the folder.
  bool Mounted() const { return mounted_; }
  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path ProgramDir() const { return root_ / "VELTIX"; }

 private:
  std::filesystem::path root_;
  bool mounted_ = false;
};

}  // namespace ui_test
