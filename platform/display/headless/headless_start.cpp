// Starting the headless backend from the host's settings: the script file read and parsed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/display/headless/headless_backend.h"
#include "platform/display/host.h"

namespace display {
namespace {

// The script's text; empty with what is wrong with the file in problem when it cannot be had.
std::string ReadScriptFile(const std::string& path, std::string& problem) {
  // Far more than any script holds; a device that never ends (/dev/zero) stops here.
  constexpr std::size_t kLongestScript = 64u << 20;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    problem = errno == ENOENT || errno == ENOTDIR
                  ? "does not exist"
                  : std::string("cannot be read: ") + std::strerror(errno);
    return {};
  }
  std::string text;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) problem = "is a folder, not a script";
  char chunk[65536];
  while (problem.empty()) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) problem = std::string("cannot be read: ") + std::strerror(errno);
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
    if (text.size() > kLongestScript)
      problem = "is longer than 64 MB, far more than a script holds";
  }
  ::close(fd);
  return problem.empty() ? text : std::string();
}

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(const host::Settings& settings, std::string& error) {
  auto headless = std::make_unique<HeadlessBackend>(settings.layout);
  if (settings.scriptPath.empty()) return headless;
  std::string problem;
  const std::string text = ReadScriptFile(settings.scriptPath, problem);
  if (!problem.empty()) {
    error = "VELTIX_SCRIPT=" + settings.scriptPath + ": " + problem;
    return nullptr;
  }
  headless->SetScriptName(settings.scriptPath);
  std::string parseError;
  if (!headless->AddScript(text, parseError)) {
    error = settings.scriptPath + ", " + parseError;
    return nullptr;
  }
  return headless;
}

}  // namespace display
