#pragma once
// The physical key of an SDL scancode.
#include <SDL2/SDL_scancode.h>

#include "platform/bios/keys.h"

namespace display {

bios::Key KeyFromScancode(SDL_Scancode scancode);

}  // namespace display
