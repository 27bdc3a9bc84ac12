/*
 * Starts veltix-demo as a child process with a controlled environment and collects its exit code.
 * A test makes a folder with FreshFolder, passes it to SpawnDemo and hands the pid to WaitForExit,
 * which reaps the child even after killing it, so that no zombie stays behind.
 */
#include "tests/demo/demo_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <thread>

extern char** environ;

namespace demo_test {

namespace fs = std::filesystem;

fs::path FreshFolder(const std::string& name) {
  const fs::path dir = fs::path(::testing::TempDir()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

namespace {

// Picks the inherited entries that must not reach the program, since SpawnDemo gives its own or
// leaves them unset. rfind from position 0 matches only at the start of the entry.
bool SetByTheTest(const std::string& entry) {
  return entry.rfind("VELTIX_", 0) == 0 || entry.rfind("XDG_DATA_HOME=", 0) == 0 ||
         entry.rfind("LSAN_OPTIONS=", 0) == 0;
}

}  // namespace

pid_t SpawnDemo(const fs::path& work, const std::vector<std::string>& settings) {
  // Under the sanitizers the window system's D-Bus library leaks a buffer of its own at exit;
  // everything else is still checked.
  const fs::path suppressions = work / "lsan.supp";
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // program starts.
  std::ofstream(suppressions) << "leak:libdbus-1.so\n";
  std::vector<std::string> env = settings;
  env.push_back("XDG_DATA_HOME=" + (work / "data").string());
  env.push_back("LSAN_OPTIONS=suppressions=" + suppressions.string());
  for (char** e = environ; *e != nullptr; ++e) {
    if (!SetByTheTest(*e)) env.emplace_back(*e);
  }
  // These pointers lead into the strings of env, which must not grow or change from here until the
  // spawn.
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = std::string(VX_BINARY_DIR) + "/demo/veltix-demo";
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  return pid;
}

int WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // WNOHANG returns 0 while the program runs, so the loop polls every 20 ms.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -2;
}

}  // namespace demo_test
