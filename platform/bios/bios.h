#pragma once
// The BIOS module in one include, and its reset for tests.
#include "platform/bios/bios_data.h"
#include "platform/bios/key_words.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/keyboard_layout.h"
#include "platform/bios/keys.h"

namespace bios {

// Keyboard buffer, flags and BIOS data back to their start-up state.
void ResetForTests();

}  // namespace bios
