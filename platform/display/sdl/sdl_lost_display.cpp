#include "platform/display/sdl/sdl_lost_display.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

namespace display {
namespace {

// Only what is safe with the process in an unknown state: one write, then _exit.
[[noreturn]] void EndForLostDisplay(const char* line, std::size_t length) {
  ssize_t written = ::write(STDERR_FILENO, line, length);
  (void)written;
  ::_exit(1);
}

[[noreturn]] int LostX11Connection(Display*) {
  static constexpr char kLine[] = "veltix: the connection to the X server was lost; ending\n";
  EndForLostDisplay(kLine, sizeof kLine - 1);
}

// The function of a library the process has loaded already; nullptr when it has not.
void* LoadedFunction(const char* library, const char* name) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return nullptr;
  void* function = dlsym(handle, name);
  dlclose(handle);  // still loaded: SDL holds it
  return function;
}

}  // namespace

void EndPromptlyOnLostX11Connection() {
  using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
  auto setHandler =
      reinterpret_cast<SetHandler>(LoadedFunction("libX11.so.6", "XSetIOErrorHandler"));
  if (setHandler != nullptr) setHandler(LostX11Connection);
}

void EndIfWaylandConnectionLost(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_WAYLAND)
    return;
  using GetError = int (*)(wl_display*);
  auto getError =
      reinterpret_cast<GetError>(LoadedFunction("libwayland-client.so.0", "wl_display_get_error"));
  if (getError == nullptr || info.info.wl.display == nullptr || getError(info.info.wl.display) == 0)
    return;
  static constexpr char kLine[] =
      "veltix: the connection to the Wayland compositor was lost; ending\n";
  EndForLostDisplay(kLine, sizeof kLine - 1);
}

}  // namespace display
