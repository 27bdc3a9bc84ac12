#pragma once
// DOS file names: the 8.3 rules, upper-casing, the code page 437 <-> UTF-8 mapping of host names,
// and the wildcard template of find first / find next.
//
// A DOS name is a byte string in code page 437: a base of 1-8 characters, optionally a dot and an
// extension of 1-3 characters, without control characters, blanks or any of . " / \ [ ] : | < > +
// = ; , * ?. Host names are UTF-8; a host entry is visible to the program only when its UTF-8 name
// converts to code page 437 and the result is such a name.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dos::internal {

// The 11-character form of a name as DOS compares it: base padded to 8, extension padded to 3.
using FcbName = std::array<char, 11>;

// Upper case for one code page 437 character: ASCII letters and the country case map.
uint8_t UpperChar(uint8_t ch);

// A name the program gave, checked and brought to the form DOS stores: upper case, and a trailing
// dot without extension dropped ("NAME." is "NAME"). Empty when the name is not a valid DOS name.
std::string NormalizeDosName(std::string_view name);

// The DOS name of a host entry, or nothing when the host name is not a valid 8.3 name in code
// page 437 (long names, blanks, dot-files, characters outside code page 437).
std::optional<std::string> DosNameOfHostName(std::string_view hostName);

// The UTF-8 host name under which a (normalized) DOS name is created.
std::string HostNameOfDosName(std::string_view dosName);

// CON, PRN, AUX, NUL, COMn, LPTn, CLOCK$ with any extension: DOS reserved these in every folder.
bool IsDeviceName(std::string_view dosName);

FcbName ToFcbName(std::string_view dosName);

// Builds the search template of a find-first pattern's last component by the DOS rules: '?'
// matches any character including padding, '*' fills the rest of its field (and, in the base of a
// pattern without a dot, the extension too), text after '*' in the same field is ignored. Nothing
// when the pattern holds characters no DOS name can contain or a field is too long before any '*'.
std::optional<FcbName> BuildSearchTemplate(std::string_view pattern);

bool MatchesTemplate(const FcbName& searchTemplate, const FcbName& name);

// Host text (UTF-8) to code page 437, with '_' for characters code page 437 lacks and for control
// characters; for volume labels and other texts that come from the host's settings.
std::string Cp437OfUtf8Lossy(std::string_view text);

// Packed DOS date and time of a host time stamp, in local time; clamped to 1980..2107.
void PackDosDateTime(int64_t unixSeconds, uint16_t& time, uint16_t& date);

}  // namespace dos::internal
