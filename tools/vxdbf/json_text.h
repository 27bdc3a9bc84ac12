#pragma once
// JSON strings for vxdbf's machine-readable output: quotes, backslashes and control characters
// escaped, everything else (UTF-8) as it is.
#include <string>
#include <string_view>

namespace vxdbf {

void AppendJsonString(std::string& out, std::string_view utf8);
std::string JsonString(std::string_view utf8);
// Appends decimal (as IsDecimalNumber takes it) in JSON's grammar, digit for digit: no plus
// sign, no leading zeros, a zero before a bare point, no bare point at the end. False, with
// nothing appended, for a text that is no decimal number.
bool AppendJsonNumber(std::string& out, std::string_view decimal);

}  // namespace vxdbf
