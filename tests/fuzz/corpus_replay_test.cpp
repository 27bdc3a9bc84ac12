// Every input kept in corpus/ (seeds and anything a fuzzer once found) runs again in ordinary
// builds, so a fixed crash stays fixed without a fuzzer at hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/fuzz_targets.h"

namespace {

std::vector<std::filesystem::path> KeptInputs(const char* target) {
  std::vector<std::filesystem::path> inputs;
  const std::filesystem::path folder = std::filesystem::path(VX_FUZZ_CORPUS) / target;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  return inputs;
}

std::vector<uint8_t> Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs every kept input of the target through its fuzz body.
void ReplayKeptInputs(const char* target, void (*run)(const uint8_t*, std::size_t)) {
  const auto inputs = KeptInputs(target);
  EXPECT_FALSE(inputs.empty());
  for (const auto& path : inputs) {
    SCOPED_TRACE(path.string());
    const std::vector<uint8_t> data = Contents(path);
    run(data.data(), data.size());
  }
}

TEST(FuzzCorpus, EveryKeptTableInputRunsCleanly) { ReplayKeptInputs("table", &vx::fuzz::RunTableInput); }

TEST(FuzzCorpus, EveryKeptMemoInputRunsCleanly) { ReplayKeptInputs("memo", &vx::fuzz::RunMemoInput); }

TEST(FuzzCorpus, EveryKeptHelpSourceRunsCleanly) {
  ReplayKeptInputs("help_source", &vx::fuzz::RunHelpSourceInput);
}

TEST(FuzzCorpus, EveryKeptHelpFileRunsCleanly) { ReplayKeptInputs("help_file", &vx::fuzz::RunHelpFileInput); }

TEST(FuzzCorpus, EveryKeptIndexInputRunsCleanly) { ReplayKeptInputs("index", &vx::fuzz::RunIndexInput); }

}  // namespace
