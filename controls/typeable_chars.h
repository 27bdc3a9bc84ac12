#pragma once
// The characters a user may type into the editor and, unless a field says otherwise, into the
// input fields: the space, 33..122 without the double quote, and the umlauts of code page 437.
#include "base/strings.h"

namespace vx {

inline constexpr CharSet TypeableChars = [] {
  CharSet set;
  set.Add(' ');
  for (int c = 33; c <= 122; ++c) {
    if (c != '"') set.Add(static_cast<char>(c));
  }
  for (int umlaut : {129, 132, 142, 148, 153, 154}) set.Add(static_cast<char>(umlaut));  // üäÄöÖÜ
  return set;
}();

}  // namespace vx
