/*
 * Keeps the one list of display backends that a run can choose from, with the built-in ones first.
 * Table builds it on first use, and the lookups, the default name and RegisterBackend all work on
 * that same vector. Registering can move the entries, so pointers from FindBackend should be
 * fetched again afterwards. A reset hook for tests puts the built-in list back.
 */
#include "platform/display/backend_table.h"

#include "platform/display/backend.h"
#include "platform/display/headless/headless_backend.h"
#include "platform/display/host.h"
#include "platform/rt/test_reset.h"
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

// The static is built on the first call, so the list is ready even for a caller that runs during
// static initialisation.
std::vector<BackendEntry>& Table() {
  static std::vector<BackendEntry> table = BuiltInBackends();
  return table;
}

}  // namespace

const std::vector<BackendEntry>& Backends() { return Table(); }

// The match is exact, including case: "SDL" does not find "sdl".
const BackendEntry* FindBackend(std::string_view name) {
  for (const BackendEntry& entry : Table()) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// front() needs a list that is not empty; the built-in entries ensure that, since registration
// only appends.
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
  // FindBackend returns the first match, so a second entry with the same name could not be
  // reached.
  if (FindBackend(entry.name) != nullptr) {
    error = "a backend named " + entry.name + " exists already";
    return false;
  }
  Table().push_back(std::move(entry));
  return true;
}

// A backend a test registered is gone before the next test.
const rt::TestReset kTestReset(rt::kDisplayLevel, [] { Table() = BuiltInBackends(); });

}  // namespace display
