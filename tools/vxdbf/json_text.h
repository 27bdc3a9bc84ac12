#pragma once
// JSON strings for vxdbf's machine-readable output: quotes, backslashes and control characters
// escaped, everything else (UTF-8) as it is.
#include <string>
#include <string_view>

namespace vxdbf {

// Out is any text that takes push_back(char) and append(std::string_view).
template <typename Out>
void AppendJsonString(Out& out, std::string_view utf8);
std::string JsonString(std::string_view utf8);
// Appends decimal (as IsDecimalNumber takes it) in JSON's grammar, digit for digit: no plus
// sign, no leading zeros, a zero before a bare point, no bare point at the end. False, with
// nothing appended, for a text that is no decimal number.
bool AppendJsonNumber(std::string& out, std::string_view decimal);

namespace json_detail {

// The escape of a byte that JSON does not take as it is, in escape (at least 7 bytes).
std::string_view Escape(unsigned char b, char* escape);

}  // namespace json_detail

// The runs between characters that need escapes are copied whole.
template <typename Out>
void AppendJsonString(Out& out, std::string_view utf8) {
  out.push_back('"');
  std::size_t run = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b >= 0x20 && b != '"' && b != '\\' && b != 0x7F) continue;
    out.append(utf8.substr(run, i - run));
    char escape[8];
    out.append(json_detail::Escape(b, escape));
    run = i + 1;
  }
  out.append(utf8.substr(run));
  out.push_back('"');
}

}  // namespace vxdbf
