#pragma once
// Scratch files of one test process: CTest runs tests in parallel, each in its own process.
#include <unistd.h>

#include <filesystem>
#include <string>

namespace test_files {

inline std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("vx_" + std::to_string(getpid()) + "_" + name);
}

}  // namespace test_files
