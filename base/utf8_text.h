#pragma once
// UTF-8 at a program's edge. The toolkit stores and shows code page 437; a program that keeps its
// texts in UTF-8 converts each one here, once, on its way in (titles, labels, items, messages,
// field contents) and back on its way out. A character code page 437 lacks, and a byte that is no
// UTF-8, shows as '?': the text keeps its length on the screen, so a layout does not shift.
//
//   dialog.SetLastLabel(20, 30, vx::FromUtf8("~Größe"));
//   std::string name = vx::ToUtf8(field.Text());
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/short_string.h"

namespace vx {

// The character shown in place of one code page 437 lacks.
inline constexpr char kUnmappedChar = '?';

// UTF-8 to code page 437, one byte a character. The result converts to std::string_view, so it
// goes wherever the toolkit takes a text.
std::string FromUtf8(std::string_view utf8);
// Code page 437 to UTF-8, with the blanks a field pads its text with cut from the end.
std::string ToUtf8(std::string_view bytes);

// The texts of a list, converted once, as the item source of a list box, a combo box or a list
// field: item N (from 1) is texts[N - 1]. The source keeps its own copy.
std::function<void(uint16_t, ShortString&, uint16_t)> Utf8Items(
    const std::vector<std::string>& texts);

}  // namespace vx
