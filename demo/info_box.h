#pragma once
// The "~Info" box of the "~Help" menu: the program's name and version, the free heap and its
// largest block, the maker's notice and the logo. It saves nothing under it: it stands on the
// empty desktop and paints that area in the desktop colour again when it closes.
#include <string_view>

namespace vx {

inline constexpr int kInfoBoxX = 150, kInfoBoxY = 100, kInfoBoxWidth = 250, kInfoBoxHeight = 200;

// The maker's two notice lines.
inline constexpr std::string_view kInfoNoticeLine1 = "(c) 1994 Veltix Software";
inline constexpr std::string_view kInfoNoticeLine2 = "All rights reserved.";

// Draws the box with the program's colours and waits for any key or mouse button; the keyboard
// flags, the clock and the idle timeout are not served meanwhile.
void ShowInfoBox();

}  // namespace vx
