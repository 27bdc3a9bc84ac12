// Apart from the rest of the backend because the window-system header defines names (None,
// CursorShape, Status) that clash with ordinary identifiers.
// Our header first: the window-system header's macros must not reach its declarations.
#include "platform/display/sdl/sdl_backend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace display {

unsigned long SdlBackend::NativeWindow() const {
  if (!window_) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

}  // namespace display
