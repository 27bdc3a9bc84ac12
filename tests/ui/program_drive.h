#pragma once
// Drive C: on a fresh host folder, with the program in C:\VELTIX, for tests of what the program
// writes there (swap files above all). The drives are reset and everything is removed when the
// object goes.
#include <filesystem>
#include <string_view>

#include "tests/ui/temp_folder.h"

namespace ui_test {

class ProgramDrive : public TempFolder {
 public:
  explicit ProgramDrive(std::string_view prefix);
  ~ProgramDrive();

  // Whether C: could be mounted on the folder.
  bool Mounted() const { return mounted_; }
  std::filesystem::path ProgramDir() const { return Root() / "VELTIX"; }

 private:
  bool mounted_ = false;
};

}  // namespace ui_test
