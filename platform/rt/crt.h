#pragma once
// The text-screen module's services that the system uses: tones, waits, the keyboard as Crt
// reads it, and switching back to a text mode.
#include <cstdint>

namespace rt {

// Text modes, as TextMode takes them; kFont8x8 added to a colour mode gives 50 rows on VGA.
inline constexpr int kBw40 = 0;
inline constexpr int kCo40 = 1;
inline constexpr int kBw80 = 2;
inline constexpr int kCo80 = 3;
inline constexpr int kMono = 7;
inline constexpr int kFont8x8 = 256;

// Starts a tone of hz Hertz that plays until NoSound; 0 or less is NoSound.
void Sound(int hz);
void NoSound();
// Waits ms milliseconds (virtual time under the headless backend); the screen is presented first.
void Delay(int ms);
// True when a key is waiting (or the second half of an extended key read by ReadKey).
bool KeyPressed();
// Waits for a key and gives its character; an extended key gives 0 and then, on the next call,
// its scan code.
uint8_t ReadKey();
void TextMode(int mode);
// The mode given to the last TextMode, kCo80 at start.
int LastMode();

// Forgets a pending scan code and the last mode (for tests).
void ResetCrtForTests();

}  // namespace rt
