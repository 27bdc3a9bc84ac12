#pragma once
// A fresh temporary folder mapped as drive C: for every test, with every other drive setting
// cleared, so tests never see the user's drives or each other's files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/dos/dos.h"
#include "platform/rt/test_reset.h"

namespace dos_test {

namespace fs = std::filesystem;

inline void ClearDriveSettings() {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    ::unsetenv((std::string("VELTIX_DRIVE_") + letter).c_str());
    ::unsetenv((std::string("VELTIX_LABEL_") + letter).c_str());
  }
}

// Runs body in a child process, as another program would: with none of this process's handles
// (closing the inherited descriptors leaves the parent's open files and locks alone). Gives the
// child's exit code; the child never returns into the test.
inline int RunInChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    dos::ResetForTests();
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/veltix-dos-XXXXXX";
    root_ = ::mkdtemp(pattern);
    ClearDriveSettings();
    ::setenv("VELTIX_DRIVE_C", root_.c_str(), 1);
    rt::ResetAllForTests();
  }

  void TearDown() override {
    rt::ResetAllForTests();
    ClearDriveSettings();
    std::error_code error;
    for (auto& entry : fs::recursive_directory_iterator(root_, error)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(root_, error);
  }

  fs::path Host(const std::string& relative) const { return root_ / relative; }

  void MakeHostFile(const std::string& relative, const std::string& content = "") const {
    fs::create_directories(Host(relative).parent_path());
    std::ofstream(Host(relative), std::ios::binary) << content;
  }

  void MakeHostDir(const std::string& relative) const { fs::create_directories(Host(relative)); }

  std::string HostContent(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Creates the file through DOS, writes content and keeps it open.
  dos::Handle CreateWith(const std::string& path, const std::string& content) {
    dos::Handle handle = 0;
    EXPECT_EQ(dos::Create(path, 0, handle), dos::kOk) << path;
    std::size_t done = 0;
    if (!content.empty()) {
      EXPECT_EQ(dos::Write(handle, content.data(), content.size(), done), dos::kOk);
    }
    return handle;
  }

  std::string ReadAll(dos::Handle handle) {
    uint32_t position = 0;
    EXPECT_EQ(dos::Seek(handle, 0, dos::SeekOrigin::Begin, position), dos::kOk);
    std::string text(4096, '\0');
    std::size_t done = 0;
    EXPECT_EQ(dos::Read(handle, text.data(), text.size(), done), dos::kOk);
    text.resize(done);
    return text;
  }

  fs::path root_;
};

}  // namespace dos_test
