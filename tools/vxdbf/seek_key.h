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
// A decimal number as a number field stores it, the way dBase writes one: right-aligned in the
// field's length, with exactly its decimals ("  15.00" for 15 in N(7,2)), a zero without sign.
enum class NumberMisfit { kNone, kNoNumber, kTooManyDecimals, kTooWide };
struct StoredNumber {
  std::string text;  // length characters when misfit is kNone
  NumberMisfit misfit = NumberMisfit::kNone;
  std::size_t decimalsGiven = 0;  // the decimals text has, for kTooManyDecimals
  std::size_t widthNeeded = 0;    // the characters the number takes, for kTooWide
};
// text as [+|-]digits[.digits] (digits on at least one side of the point), nothing else.
StoredNumber FieldNumber(std::string_view text, std::size_t length, std::size_t decimals);

}  // namespace vxdbf
