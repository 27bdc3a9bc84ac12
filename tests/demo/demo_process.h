#pragma once
// Starting veltix-demo from a test as a person would: its own process with its settings in the
// environment, a fresh folder for its data, and its exit code waited for with a deadline.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace demo_test {

// An empty folder of that name under the test's temporary directory.
std::filesystem::path FreshFolder(const std::string& name);

// The program, started with its VELTIX_ settings replaced by the given ones and its data under
// work/data; -1 when it could not be started.
pid_t SpawnDemo(const std::filesystem::path& work, const std::vector<std::string>& settings);

// The exit code, -1 for another end, -2 when the program is still running at the deadline (it
// is then killed).
int WaitForExit(pid_t pid, std::chrono::milliseconds limit);

}  // namespace demo_test
