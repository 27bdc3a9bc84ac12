#pragma once
// Case conversion for code page 437 text. Plain letters convert as in ASCII; the accented letters
// 0x80..0xA5 go through two tables: a fixed lower-case one and an upper-case one that starts with
// a built-in map (accents dropped where code page 437 has no capital) and is replaced at start-up
// by the country case map DOS provides, so sorting and comparing follow the user's country.
#include <string_view>

#include "base/short_string.h"

namespace vx {

// Country-aware.
char UpCase(char c);
char LoCase(char c);
ShortString StUpcase(std::string_view s);

// a-z to A-Z and the three German umlauts (ä Ä, ö Ö, ü Ü) whatever the country: the form names
// and file names and patterns are compared in.
ShortString UpperGerman(std::string_view s);

// Start-up step: takes the upper-case entries for 0x80..0xA5 from DOS's country case map when the
// DOS version is above 2.
void InitCaseTables();
// Back to the built-in upper-case map (for tests).
void ResetCaseTablesForTests();

}  // namespace vx
