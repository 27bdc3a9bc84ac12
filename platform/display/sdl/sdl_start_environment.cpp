#include "platform/display/sdl/sdl_start_environment.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace display {

namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

// SDL joins the desktop's session bus as its video starts (for the input methods there). Where no
// session bus is named and none is at its usual place, the bus library would start one through
// dbus-launch, which keeps the window back by a millisecond or more and leaves a bus behind that
// no input method listens on: such a start is turned away.
bool SessionBusMissing() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return false;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime == nullptr || !Exists(fs::path(runtime) / "bus");
}

// Xlib compiles the locale's table of compose sequences (thousands of lines; 5 ms here) whenever
// the window starts, unless it finds a compiled copy: in a system folder or in ~/.compose-cache,
// each only when it exists, which on most desktops neither does. Then the copy is kept in the
// user's cache folder, where Xlib writes it once and maps it from then on. Xlib keeps no copy for
// the superuser, so none is made for it.
std::string ComposeCacheFolder() {
  if (std::getenv("XCOMPOSECACHE") != nullptr || geteuid() == 0) return {};
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  if (Exists("/var/cache/libx11/compose") || Exists(fs::path(home) / ".compose-cache")) return {};
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const fs::path folder =
      (cache != nullptr && *cache == '/' ? fs::path(cache) : fs::path(home) / ".cache") / "veltix" /
      "compose";
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return {};
  fs::permissions(folder, fs::perms::owner_all, error);
  return error ? std::string() : folder.string();
}

}  // namespace

StartEnvironment::StartEnvironment() {
  if (SessionBusMissing()) SetUnset("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  if (const std::string folder = ComposeCacheFolder(); !folder.empty())
    SetUnset("XCOMPOSECACHE", folder);
}

StartEnvironment::~StartEnvironment() {
  for (const std::string& name : set_) unsetenv(name.c_str());
}

void StartEnvironment::SetUnset(const char* name, const std::string& value) {
  if (setenv(name, value.c_str(), 0) == 0) set_.emplace_back(name);
}

}  // namespace display
