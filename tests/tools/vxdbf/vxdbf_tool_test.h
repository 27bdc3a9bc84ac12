#pragma once
// The base of the tests that run the vxdbf command as a user runs it, in the scratch folder.
#include <filesystem>
#include <string>

#include "tests/db/support/db_test_support.h"

#ifndef VXDBF_PATH
#define VXDBF_PATH VX_BINARY_DIR "/tools/vxdbf/vxdbf"
#endif

namespace vx::test {

// What one run of the tool gave.
struct ToolResult {
  int status = -1;
  std::string out;
  std::string err;
};

class VxdbfToolTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (!std::filesystem::exists(VXDBF_PATH)) GTEST_SKIP() << "build the vxdbf target first";
  }

  // vxdbf with arguments (shell words) in the scratch folder, its two outputs apart.
  ToolResult RunTool(const std::string& arguments) {
    ToolResult result;
    result.status = RunInApart(folder_, VXDBF_PATH, arguments, result.out, result.err);
    return result;
  }
};

}  // namespace vx::test
