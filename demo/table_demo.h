#pragma once
// The table-browser demo (command 2100): the table DatabasePath names, shown in a browse grid, and
// the sample table it opens by default, which the program writes on its first start.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "controls/dialog_box.h"

namespace vx {

inline constexpr uint16_t kTableDemoHelp = 202;
inline constexpr std::string_view kNoDatabaseNote = "No database selected";
// Followed by the reason; $1 is the file.
inline constexpr std::string_view kNotATableNote = "$1 ; ;is not a table that can be shown:;";

// The dialog over the table of DatabasePath, with the grid (item 4) focused; nullptr after the
// note "No database selected" when that file is missing, or after an error box naming the file
// and why when it is no table (area 1 is then left empty).
std::unique_ptr<DialogBox> NewTableDemo();
// NewTableDemo's dialog until it is accepted or cancelled; F1 asks for topic 202.
void ShowTableDemo();

// Writes the sample table at kDefaultDatabasePath (with its folders) when it is not there, as a
// fresh machine needs it. False with a reason when it could not be written.
bool EnsureSampleTable(std::string& error);

}  // namespace vx
