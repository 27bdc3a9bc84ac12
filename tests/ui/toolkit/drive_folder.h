#pragma once
// A drive for tests that look at directories: a fresh host folder under the test's temporary
// directory, mounted as a drive letter and made the current drive at its root. Everything the
// test mounted or changed is put back, and the folder removed, when it goes out of scope.
#include <filesystem>
#include <string_view>

namespace ui_test {

class DriveFolder {
 public:
  DriveFolder(char letter, std::string_view name);
  ~DriveFolder();
  DriveFolder(const DriveFolder&) = delete;
  DriveFolder& operator=(const DriveFolder&) = delete;

  // Host entries, by paths relative to the root ("SUB/INNER.PAS"); folders on the way are made.
  void File(const std::filesystem::path& relative, std::string_view content = "x") const;
  void Folder(const std::filesystem::path& relative) const;
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace ui_test
