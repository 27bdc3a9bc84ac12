#pragma once
// A fresh host folder of a test's own (unique even when suites run at the same time), with helpers
// to put files there and read them back byte for byte. The folder and everything in it goes with
// the object. The drives the tests mount on such a folder are built on it.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace ui_test {

class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Host(const std::filesystem::path& relative) const {
    return root_ / relative;
  }
  bool Exists(const std::filesystem::path& relative) const;
  // Paths relative to the root ("SUB/INNER.TXT"); folders on the way are made.
  void Write(const std::filesystem::path& relative, std::string_view bytes) const;
  void Write(const std::filesystem::path& relative, const std::vector<uint8_t>& bytes) const;
  void Folder(const std::filesystem::path& relative) const;
  std::vector<uint8_t> Read(const std::filesystem::path& relative) const;

 private:
  std::filesystem::path root_;
};

}  // namespace ui_test
