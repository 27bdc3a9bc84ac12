#include "platform/display/backend_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/display/backend.h"
#include "platform/display/headless/headless_backend.h"
#include "platform/display/host.h"
#ifdef __EMSCRIPTEN__
#include "platform/display/web/web_backend.h"
#else
#include "platform/display/sdl_module.h"
#endif

namespace display {
namespace {

#ifndef __EMSCRIPTEN__
std::unique_ptr<Backend> CreateWindowBackend(const host::Settings& settings, std::string& error) {
  std::unique_ptr<Backend> window = LoadSdlBackend(settings.scale, error);
  // Nobody asked for a window, so say how to run without one.
  if (!window && !settings.backendChosen)
    error += " (the window is the default; VELTIX_BACKEND=headless runs without one)";
  return window;
}
#endif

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

// The built-in backends, the default first.
std::vector<BackendEntry> BuiltInBackends() {
  return {
#ifdef __EMSCRIPTEN__
      {"web", "a canvas in the browser's page", CreateWebBackend, false, false},
#else
      {"sdl", "a window", CreateWindowBackend, false, false},
#endif
      {"headless", "no window, scripted input, virtual time", CreateHeadlessBackend, true, true},
  };
}

std::vector<BackendEntry>& Table() {
  static std::vector<BackendEntry> table = BuiltInBackends();
  return table;
}

}  // namespace

const std::vector<BackendEntry>& Backends() { return Table(); }

const BackendEntry* FindBackend(std::string_view name) {
  for (const BackendEntry& entry : Table()) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

const std::string& DefaultBackendName() { return Table().front().name; }

std::string BackendNames() {
  std::string names;
  for (const BackendEntry& entry : Table()) names += (names.empty() ? "" : ", ") + entry.name;
  return names;
}

bool RegisterBackend(BackendEntry entry, std::string& error) {
  if (entry.name.empty() || entry.create == nullptr) {
    error = "a backend needs a name and a factory";
    return false;
  }
  if (FindBackend(entry.name) != nullptr) {
    error = "a backend named " + entry.name + " exists already";
    return false;
  }
  Table().push_back(std::move(entry));
  return true;
}

void ResetRegisteredBackendsForTests() { Table() = BuiltInBackends(); }

}  // namespace display
