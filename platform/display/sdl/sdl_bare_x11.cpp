// Apart from the rest of the backend because the window-system header defines names (None,
// CursorShape, Status) that clash with ordinary identifiers.
#include "platform/display/sdl/sdl_bare_x11.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

namespace display {
namespace {

// The few X calls needed, from the library SDL opened (loaded again here only if SDL linked it in
// some other way).
struct Xlib {
  decltype(&XInternAtom) internAtom = nullptr;
  decltype(&XGetWindowProperty) getWindowProperty = nullptr;
  decltype(&XFree) free = nullptr;
  decltype(&XMoveResizeWindow) moveResizeWindow = nullptr;
  decltype(&XRaiseWindow) raiseWindow = nullptr;
  decltype(&XSync) sync = nullptr;
  bool loaded = false;
};

template <typename T>
bool Load(void* library, const char* name, T& function) {
  function = reinterpret_cast<T>(dlsym(library, name));
  return function != nullptr;
}

const Xlib& X() {
  static const Xlib x = [] {
    Xlib api;
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) library = dlopen("libX11.so.6", RTLD_NOW);
    if (library == nullptr) return api;
    api.loaded = Load(library, "XInternAtom", api.internAtom) &&
                 Load(library, "XGetWindowProperty", api.getWindowProperty) &&
                 Load(library, "XFree", api.free) &&
                 Load(library, "XMoveResizeWindow", api.moveResizeWindow) &&
                 Load(library, "XRaiseWindow", api.raiseWindow) && Load(library, "XSync", api.sync);
    return api;
  }();
  return x;
}

bool X11Of(SDL_Window* window, Display*& display, Window& xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return display != nullptr && X().loaded;
}

// A window manager that follows the desktop conventions names its check window on the root; one
// that does not cannot make a window fullscreen by request either.
bool WindowManagerRuns(Display* display) {
  const Xlib& x = X();
  const Atom check = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = x.getWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                         XA_WINDOW, &type, &format, &count, &after, &data);
  if (data != nullptr) x.free(data);
  return status == Success && count > 0;
}

}  // namespace

bool PlaceOnBareX11(SDL_Window* window, const SDL_Rect& rect) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Of(window, display, xwindow) || WindowManagerRuns(display)) return false;
  const Xlib& x = X();
  x.moveResizeWindow(display, xwindow, rect.x, rect.y, static_cast<unsigned>(rect.w),
                     static_cast<unsigned>(rect.h));
  x.raiseWindow(display, xwindow);
  x.sync(display, False);
  return true;
}

}  // namespace display
