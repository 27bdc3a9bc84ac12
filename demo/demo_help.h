#pragma once
// The demo's online help: the help file "VX" in the program's own folder, the help hook every
// F1 key and Help button of the program calls, the compile command, and the help source the
// program brings along and puts in its folder on its first start.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/short_string.h"
#include "gfx/color_set.h"

namespace vx {

inline constexpr std::string_view kDemoHelpBaseName = "VX";

// The help file's name without extension: the program's folder and "VX".
ShortString DemoHelpName();

// The help hook: the topic of the program's help file in the viewer at (20, 50), 20 rows of 70
// characters, with the program's colours.
void ShowHelpTopic(uint16_t topic);

// The "Create ~HelpFile" command: compiles the help source of that base name in the program's
// folder.
void CompileDemoHelpFile(std::string_view baseName, const ColorSet& colors);

// The help source built into the program (demo/help/VX.TXT).
std::string_view DemoHelpSource();

// Writes the built-in help source as VX.TXT into the program's folder unless a file of that name
// is there (one the user edited is kept). False with a reason when it cannot be written.
bool InstallHelpSource(std::string& error);

}  // namespace vx
