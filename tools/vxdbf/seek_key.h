#pragma once
// A key typed for a seek, read by the type of the index's key: what a record holding that value
// stores, so that every index format receives the same text and a typing mistake is named
// instead of being read as some other value (a word as 0, a ninth date digit dropped).
#include <string>
#include <string_view>
#include <vector>

#include "db/key_expression.h"

namespace vxdbf {

struct SeekKey {
  // The key values to look for: one, or for a logical key every way a record may store its value
  // (T, t, Y, y), since an index of the raw bytes keeps them apart.
  std::vector<std::string> values;
  // Why the text is no key of this type; empty when values holds the key.
  std::string problem;
};

// typed is in the table's code page. A character key is taken as typed. A number key is a decimal
// number ([+|-]digits[.digits]) with no more decimals than the key field and no more characters
// than it holds; a date key a real calendar date as YYYYMMDD, YYYY-MM-DD or MM/DD/YYYY; a logical
// key one of T, F, Y, N in any case. Blanks around the text do not count.
SeekKey ParseSeekKey(const vx::KeyDescriptor& key, std::string_view typed);

// The eight digits YYYYMMDD a date field stores for text written YYYYMMDD, YYYY-MM-DD or
// MM/DD/YYYY; why it is no such date otherwise (digits then stays empty).
std::string CalendarDate(std::string_view text, std::string& digits);
// The decimals a decimal number ([+|-]digits[.digits]) is written with; -1 for other texts.
int DecimalsWritten(std::string_view text);

}  // namespace vxdbf
