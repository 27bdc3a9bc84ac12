/*
 * Turns text into JSON strings and decimal text into JSON numbers, working on the characters so
 * that no digit is lost to a binary conversion.
 */
#include "tools/vxdbf/json_text.h"

#include <algorithm>
#include <cstdio>

#include "tools/vxdbf/cell_text.h"

namespace vxdbf {

namespace json_detail {

std::string_view Escape(unsigned char b, char* escape) {
  switch (b) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return {escape, static_cast<std::size_t>(std::snprintf(escape, 8, "\\u%04X", b))};
  }
}

}  // namespace json_detail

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
  // Taking the smaller of find's result and the size turns "not found" into "at the end", leaving
  // that part empty. "+007.50e3" becomes 7.50e3, "-.5" becomes -0.5.
  const std::size_t exponent = std::min(decimal.find_first_of("eE"), decimal.size());
  std::string_view mantissa = decimal.substr(0, exponent);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  std::string_view whole = mantissa.substr(0, point);
  std::string_view fraction =
      point < mantissa.size() ? mantissa.substr(point + 1) : std::string_view();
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
