#pragma once
// The screen saver: it takes over the graphics screen until the user presses a key or a mouse
// button, and then puts back exactly what was shown before.
//
// First 6000 pixels of random colours (never black) are sprinkled over the picture as it is;
// then the logo box appears at a random place and moves diagonally one pixel per step, turning
// back at the screen edges, while a black ring drawn round it at every step leaves a black trail
// where it has passed. Each step waits 2 ms and then polls the keyboard and the mouse; the key
// that ends the saver is read and consumed, a held button is left for the event source to
// report again. The generator is seeded from the time of day at the start of every run.
//
// The framework runs it on cmScreenSaver through RunScreenSaver once InstallScreenSaver has
// connected it; the caller clears its own event.
#include <cstdint>

namespace vx {

inline constexpr int kSaverPixelCount = 6000;
inline constexpr int kSaverStepMs = 2;

// One blocking run. Afterwards the screen, the graphics settings and the mouse cursor's
// visibility are as they were. When the whole screen cannot be copied (no heap and no swap file;
// the store has said so), the saver does not start, so that nothing is lost from the screen.
void ScreenSaver();
// Whether ScreenSaver is running now (by the idle timeout or a dialog's Test button): the screen
// is then its own and the cursor hidden while it waits for input.
bool ScreenSaverRunning();

// Draws the logo box with its top-left corner at (x, y) in the current settings and keeps its
// image for the saver to put back at every step. The image is held on the heap even when the
// heap is short of its reserve, because a swap file could be put back only once.
void DrawLogo(int16_t x, int16_t y);

// The framework's screen-saver hook runs ScreenSaver from now on.
void InstallScreenSaver();

}  // namespace vx
