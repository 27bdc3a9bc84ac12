/*
 * Creates a uniquely named directory under the system's temporary path, moves bytes in and out of
 * files below it, and deletes the whole tree when the object dies. The path is stored only once
 * the directory exists, so an empty root means creation failed and the destructor has nothing to
 * delete.
 */
#include "tests/ui/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>

namespace ui_test {

namespace fs = std::filesystem;

TempFolder::TempFolder(std::string_view prefix) {
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the six X characters in place, so the pattern holds the real path only after
  // this call.
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "no scratch folder for " << pattern;
    return;
  }
  root_ = pattern;
}

TempFolder::~TempFolder() {
  if (root_.empty()) return;
  // The error_code overload reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

bool TempFolder::Exists(const fs::path& relative) const { return fs::exists(Host(relative)); }

void TempFolder::Write(const fs::path& relative, std::string_view bytes) const {
  fs::create_directories(Host(relative).parent_path());
  std::ofstream out(Host(relative), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempFolder::Write(const fs::path& relative, const std::vector<uint8_t>& bytes) const {
  Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TempFolder::Folder(const fs::path& relative) const { fs::create_directories(Host(relative)); }

std::vector<uint8_t> TempFolder::Read(const fs::path& relative) const {
  std::ifstream in(Host(relative), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace ui_test
