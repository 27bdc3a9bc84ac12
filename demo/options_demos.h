#pragma once
// The two option dialogs of the "Appl.Options" menu. Their choices last for the run only.
#include <array>
#include <cstdint>

namespace vx {

// Colour set and status bar (command 4100). The radio groups write ColorChoice and StatusChoice
// as they change, so a choice made and then cancelled is applied by the next Save; Save sets
// Colors, removes or recreates the status bar and recolours the application at once.
void ShowGeneralOptions();

// The screen-saver delay (command 4200). It opens on one minute every time, whatever was saved
// before; Save sets ScreenSaverTimeout, Cancel leaves it, and Test runs the saver at once.
void ShowScreenSaverOptions();

inline constexpr uint16_t kGeneralOptionsTopic = 401;
inline constexpr uint16_t kScreenSaverOptionsTopic = 402;
// The key code of the Test button.
inline constexpr uint16_t kTestSaverKey = 1000;
// Seconds of idle time for the choices "~Off" .. "1~0 minutes".
inline constexpr std::array<int32_t, 6> kSaverDelays{0, 30, 60, 120, 300, 600};

}  // namespace vx
