/*
 * Writes UTF-8 text as a quoted JSON string, escaping quotes, backslashes and control characters
 * and passing other bytes through; the input is not checked for valid UTF-8.
 */
#include "tools/vxdbf/json_text.h"

#include <cstdio>

namespace vxdbf {

namespace {

void AppendEscape(std::string& out, unsigned char b) {
  switch (b) {
    case '"': out.append("\\\""); break;
    case '\\': out.append("\\\\"); break;
    case '\n': out.append("\\n"); break;
    case '\r': out.append("\\r"); break;
    case '\t': out.append("\\t"); break;
    default: {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", b);
      out.append(escape);
    }
  }
}

}  // namespace

// The runs between characters that need escapes are copied whole.
void AppendJsonString(std::string& out, std::string_view utf8) {
  out.push_back('"');
  std::size_t run = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b >= 0x20 && b != '"' && b != '\\' && b != 0x7F) continue;
    out.append(utf8.substr(run, i - run));
    AppendEscape(out, b);
    // The next run starts after the escaped byte: a"b copies a, writes the escape, then copies b
    // after the loop.
    run = i + 1;
  }
  out.append(utf8.substr(run));
  out.push_back('"');
}

std::string JsonString(std::string_view utf8) {
  std::string out;
  AppendJsonString(out, utf8);
  return out;
}

}  // namespace vxdbf
