#pragma once
// The file-selection example (command 7, help topic 101): the file dialog on "*.*", where a
// chosen file that exists becomes the table the table demo opens. The directory that was current
// before is current again afterwards, wherever the user went in the dialog.
#include <cstdint>
#include <string_view>

namespace vx {

inline constexpr uint16_t kSelectFileTopic = 101;
inline constexpr std::string_view kNotAValidFilename =
    "Not a valid Filename $1;Enter a valid name or choose one;from the ListBox.";

// Runs the dialog until a file that exists is chosen (it becomes DatabasePath) or it is
// cancelled; a name that is no existing file is reported and the dialog stays open.
void ShowSelectFileDemo();

}  // namespace vx
