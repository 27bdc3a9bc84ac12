#pragma once
// A drive for tests that look at directories: a fresh host folder mounted as a drive letter and
// made the current drive at its root. Everything the test mounted or changed is put back, and the
// folder removed, when it goes out of scope.
#include <string_view>

#include "tests/ui/temp_folder.h"

namespace ui_test {

class DriveFolder : public TempFolder {
 public:
  DriveFolder(char letter, std::string_view name);
  ~DriveFolder();

  // A small file on the drive ("SUB/INNER.TXT"); folders on the way are made.
  void File(const std::filesystem::path& relative, std::string_view content = "x") const {
    Write(relative, content);
  }
};

}  // namespace ui_test
