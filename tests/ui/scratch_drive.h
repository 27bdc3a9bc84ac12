#pragma once
// A fresh host folder mounted as the first free DOS drive for the life of a test; the folder's
// helpers put files there and read them back. The drive is unmounted and the folder goes with the
// object.
#include <string>
#include <string_view>

#include "tests/ui/temp_folder.h"

namespace ui_test {

class ScratchDrive : public TempFolder {
 public:
  ScratchDrive();
  ~ScratchDrive();

  // "D:\NAME" for a name on the drive.
  std::string Dos(std::string_view name) const;

 private:
  char letter_ = 0;
};

}  // namespace ui_test
