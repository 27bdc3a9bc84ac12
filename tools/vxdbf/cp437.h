#pragma once
// Code page 437, the bytes inside DBF fields, and UTF-8, the text of terminals and CSV files.
#include <string>
#include <string_view>

namespace vxdbf {

// Bytes below 0x80 stay as they are, except NUL (the padding some writers use), which becomes a
// space so that no CSV reader meets a zero byte.
std::string Cp437ToUtf8(std::string_view bytes);
void AppendCp437AsUtf8(std::string& out, std::string_view bytes);

// False when text is not valid UTF-8 or holds a character code page 437 lacks; bad then names it.
bool Utf8ToCp437(std::string_view text, std::string& bytes, std::string& bad);

}  // namespace vxdbf
