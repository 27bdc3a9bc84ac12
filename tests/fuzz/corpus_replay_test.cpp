// Every input kept in corpus/ (seeds and anything a fuzzer once found) runs again in ordinary
// builds, so a fixed crash stays fixed without a fuzzer at hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "tests/fuzz/fuzz_targets.h"

namespace {

struct Target {
  // Names both the subfolder of VX_FUZZ_CORPUS and the last part of the test's name.
  const char* folder;
  void (*run)(const uint8_t*, std::size_t);
};

// Shown by its folder, not by its bytes.
void PrintTo(const Target& target, std::ostream* os) { *os << target.folder; }

class FuzzCorpus : public ::testing::TestWithParam<Target> {};

// Walks subfolders too, in whatever order the file system lists them. A missing folder throws from
// the iterator's constructor instead of giving an empty list.
std::vector<std::filesystem::path> KeptInputs(const char* target) {
  std::vector<std::filesystem::path> inputs;
  const std::filesystem::path folder = std::filesystem::path(VX_FUZZ_CORPUS) / target;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  return inputs;
}

// Binary mode keeps line ends and other bytes unchanged. A file that cannot be opened reads as
// empty, the same as a file of no bytes.
std::vector<uint8_t> Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_P(FuzzCorpus, EveryKeptInputRunsCleanly) {
  const auto inputs = KeptInputs(GetParam().folder);
  // Without this an emptied folder would run nothing and still pass.
  EXPECT_FALSE(inputs.empty());
  for (const auto& path : inputs) {
    SCOPED_TRACE(path.string());
    const std::vector<uint8_t> data = Contents(path);
    // For an empty file data() may be null, so a target has to look at size before it touches a
    // byte.
    GetParam().run(data.data(), data.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::Values(Target{"table", vx::fuzz::RunTableInput},
                                           Target{"memo", vx::fuzz::RunMemoInput},
                                           Target{"index", vx::fuzz::RunIndexInput},
                                           Target{"help_source", vx::fuzz::RunHelpSourceInput},
                                           Target{"help_file", vx::fuzz::RunHelpFileInput},
                                           Target{"tool", vx::fuzz::RunToolInput},
                                           Target{"script", vx::fuzz::RunScriptInput},
                                           Target{"filename", vx::fuzz::RunFileNameInput},
                                           Target{"datetime", vx::fuzz::RunDateTimeInput},
                                           Target{"key", vx::fuzz::RunKeyExpressionInput}),
                         [](const ::testing::TestParamInfo<Target>& param) {
                           // GoogleTest needs these names unique and made of letters, digits and
                           // underscores, so the folder names must be too: help_file gives
                           // Targets/FuzzCorpus.EveryKeptInputRunsCleanly/help_file.
                           return std::string(param.param.folder);
                         });

}  // namespace
