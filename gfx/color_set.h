#pragma once
// The colours every window, menu and control copies when it is constructed. Copying (instead of
// pointing at one program-wide set) means a change of the active set reaches only what is created
// afterwards, so a dialog never changes colour while it is open.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vx {

inline constexpr std::size_t kColorSetSize = 30;

// Colour numbers 0..15 of the standard palette, indexed by use (see the entries below).
using ColorSet = std::array<uint8_t, kColorSetSize>;

// Index: 0 application fill, progress track; 1 window frame, message box fill; 2 dialog fill;
// 3 label and progress text; 4 focused label; 5 hotkey letter; 6 disabled label; 7 menu
// background; 8 menu text, check mark; 9 menu hotkey; 10 disabled menu text; 11 help fill;
// 12 title bar, busy box fill; 13 title text, busy box text; 14/15 error title bar/text;
// 16/17 information title bar/text; 18/19 decision title bar/text; 20 button face; 21 check box
// square, unfocused field background; 22 unfocused field text; 23 focused field background;
// 24 focused field text; 25 editor selection; 26 marked list item; 27 text view highlight;
// 28, 29 spare.
inline constexpr ColorSet DefaultColors{7,  15, 3,  1, 15, 5, 8, 15, 0,  5, 7,  3, 9,  15, 4,
                                        15, 1,  15, 5, 15, 7, 7, 1,  15, 1, 14, 5, 14, 12, 10};

// For monochrome screens: greys, black and white only.
inline constexpr ColorSet MonoColors{7,  15, 7,  0, 15, 15, 8, 15, 8,  7, 7, 7,  8,  15, 8,
                                     15, 8,  15, 8, 15, 7,  7, 8,  15, 8, 7, 15, 15, 15, 15};

}  // namespace vx
