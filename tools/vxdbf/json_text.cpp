#include "tools/vxdbf/json_text.h"

#include <algorithm>
#include <cstdio>

#include "tools/vxdbf/cell_text.h"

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

bool AppendJsonNumber(std::string& out, std::string_view decimal) {
  if (!IsDecimalNumber(decimal)) return false;
  if (decimal.front() == '+' || decimal.front() == '-') {
    if (decimal.front() == '-') out.push_back('-');
    decimal.remove_prefix(1);
  }
  const std::size_t exponent = std::min(decimal.find_first_of("eE"), decimal.size());
  std::string_view mantissa = decimal.substr(0, exponent);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  std::string_view whole = mantissa.substr(0, point);
  std::string_view fraction = point < mantissa.size() ? mantissa.substr(point + 1) : std::string_view();
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  out.append(whole.empty() ? "0" : whole);
  if (!fraction.empty()) {
    out.push_back('.');
    out.append(fraction);
  }
  out.append(decimal.substr(exponent));
  return true;
}

}  // namespace vxdbf
