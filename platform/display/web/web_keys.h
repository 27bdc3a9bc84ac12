#pragma once
// The physical key of a browser key event's `code` ("KeyA", "Digit1", "ArrowUp", "NumpadEnter"),
// which names the key's place whatever the layout prints on it, as the BIOS scan code does.
#include <string_view>

#include "platform/bios/keys.h"

namespace display {

bios::Key KeyFromDomCode(std::string_view code);

}  // namespace display
