#pragma once
// Short-lived pop-ups and the stack of screen areas they save: a flash message that vanishes by
// itself, the busy box, and the progress box with its bar. Each pop-up saves what it covers on
// the stack and puts it back when it goes, so pop-ups may nest (at most kMaxPopupAreas deep).
//
// The pop-ups draw in absolute screen coordinates whatever the caller's viewport, with the
// default 8 x 8 font, and leave every graphics setting as they found it.
#include <cstdint>
#include <string_view>

#include "gfx/color_set.h"

namespace vx {

inline constexpr int kMaxPopupAreas = 10;

// Saves the screen rectangle x..x+w by y..y+h (the part of it on the screen). When the heap has
// no block for it, or the stack is full, the program ends: text mode, "Not enough memory !" with
// a bell on standard output, exit code 203 (the heap-overflow code of the run time).
void PushScreenArea(int x, int y, int w, int h);
// Puts the newest saved area back and frees it; nothing when the stack is empty.
void PopScreenArea();
// Areas saved now.
int PopupDepth();

// A red note at the bottom left for 300 ms, with a beep. The user need not confirm it.
void FlashMessage(std::string_view s);

// A centred box showing s (show true) or its removal (show false); calls must pair.
void BusyBox(std::string_view s, bool show, const ColorSet& colors);
inline constexpr std::string_view kBusyText = "arbeite...";
// The hourglass cursor, or the busy box with kBusyText when there is no mouse.
void ShowBusy(bool show, const ColorSet& colors);

// Opens the box (start true) or moves its bar to percent; the box closes half a second after
// percent reaches 100. Repeating the last percentage draws nothing. With allowCancel, Esc
// completes and closes the box and the result is false; otherwise the result is true. A key
// pressed meanwhile is consumed whatever it is.
bool ProgressBox(bool start, bool allowCancel, uint8_t percent, std::string_view text,
                 const ColorSet& colors);
// The same by name: ProgressBox({.Start = true, .AllowCancel = true}, 0, text, colors) opens
// the box, ProgressBox({}, percent, text, colors) moves its bar.
struct ProgressOptions {
  bool Start = false;
  bool AllowCancel = false;
};
inline bool ProgressBox(const ProgressOptions& options, uint8_t percent, std::string_view text,
                        const ColorSet& colors) {
  return ProgressBox(options.Start, options.AllowCancel, percent, text, colors);
}

// Frees every saved area without drawing and forgets the progress box (for tests).
void ResetPopupsForTests();

}  // namespace vx
