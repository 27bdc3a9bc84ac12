#pragma once
// JSON strings for vxdbf's machine-readable output: quotes, backslashes and control characters
// escaped, everything else (UTF-8) as it is.
#include <string>
#include <string_view>

namespace vxdbf {

void AppendJsonString(std::string& out, std::string_view utf8);
std::string JsonString(std::string_view utf8);

}  // namespace vxdbf
