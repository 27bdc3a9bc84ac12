#pragma once
// The display backends a program can run on, one entry each: VELTIX_BACKEND names one, and the
// first entry is the default. A new backend is a folder of its own with a factory, and one line in
// backend_table.cpp; a program adds its own the same way with RegisterBackend before host::Start.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {
struct Settings;
}

namespace display {

class Backend;

struct BackendEntry {
  std::string name;         // what VELTIX_BACKEND says
  std::string description;  // one line for messages and listings
  // A new, closed backend for the settings; nullptr with a one-line reason when there is none.
  std::unique_ptr<Backend> (*create)(const host::Settings& settings, std::string& error) = nullptr;
  // Time is the virtual clock, moved by the backend, rather than the host's: runs that no person
  // watches, where a ten-minute wait should cost nothing.
  bool virtualClock = false;
  // Takes its input from the script of VELTIX_SCRIPT.
  bool readsScript = false;
};

// The built-in entries, then the registered ones in the order of registration.
const std::vector<BackendEntry>& Backends();
// nullptr when no entry has that name.
const BackendEntry* FindBackend(std::string_view name);
// The name of the first entry: a window where the host has one, else the page.
const std::string& DefaultBackendName();
// "sdl, headless": the names, for messages.
std::string BackendNames();
// Adds a program's own backend; false with a reason when the name is empty or taken or there is
// no factory.
bool RegisterBackend(BackendEntry entry, std::string& error);

}  // namespace display
