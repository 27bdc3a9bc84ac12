// vxdbf takes the host layer's VELTIX_HEAP as the demo takes it: a value the demo refuses ends the
// tool before any command runs, with status 2 and a line naming the variable.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/db/support/db_test_support.h"

#ifndef VXDBF_PATH
#define VXDBF_PATH VX_BINARY_DIR "/tools/vxdbf/vxdbf"
#endif

namespace vx::test {
namespace {

TEST(VxdbfSettings, AHeapSizeTheDemoRefusesEndsTheToolWithStatus2) {
  if (!std::filesystem::exists(VXDBF_PATH)) GTEST_SKIP() << "build the vxdbf target first";
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "vxdbf-heap";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  struct Case {
    const char* heap;
    bool taken;
  };
  for (const Case c : {Case{"lots", false}, Case{"0", false}, Case{"1023", false},
                       Case{"16385K", false}, Case{"400KB", false}, Case{"1024", true},
                       Case{"400k", true}, Case{"16384K", true}, Case{"", true}}) {
    SCOPED_TRACE(c.heap);
    const std::string table = "t" + std::to_string(std::hash<std::string>{}(c.heap)) + ".dbf";
    std::string output;
    const int status = RunCommand("cd '" + folder.string() + "' && VELTIX_HEAP='" + c.heap +
                                      "' " VXDBF_PATH " create " + table + " NAME:C:10 2>&1",
                                  &output);
    if (c.taken) {
      EXPECT_EQ(status, 0) << output;
      EXPECT_TRUE(std::filesystem::exists(folder / table));
    } else {
      EXPECT_EQ(status, 2);
      EXPECT_EQ(output, "vxdbf: VELTIX_HEAP=" + std::string(c.heap) +
                            ": must be bytes or kilobytes with K, from 1K to 16384K\n");
      EXPECT_FALSE(std::filesystem::exists(folder / table)) << "no command runs";
    }
  }
}

}  // namespace
}  // namespace vx::test
