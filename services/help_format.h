#pragma once
// The two files of the online help, byte by byte: the help source a writer edits and the indexed
// help file the compiler makes of it. The rules here work on lines and byte buffers only, so the
// compiler, the viewer's reader and their tests and fuzz targets share one definition.
//
// Help source (NAME.TXT), a text file read line by line
// - Lines end with CR LF, LF or a lone CR; a Ctrl-Z (0x1A) ends the text. Every line is cut to
//   kHelpLineMax characters before anything looks at it.
// - A start line contains "@START@". Its words are the runs of characters other than "@": word 1
//   is the topic number in decimal (blanks around it allowed, -32768..32767), word 3 the title
//   (blanks at both ends dropped; empty gives "Topic# " and the number).
// - The body is every line after the start line up to the next line containing "@END@" (not
//   included) or the end of the text; trailing blanks are dropped and an empty line is kept as
//   one blank. "@START@" inside a body is text.
// - Lines outside topics are comments.
//
// Help file (NAME.HLP), integers little-endian
// | offset | size     | meaning                                                              |
// |--------|----------|----------------------------------------------------------------------|
// | 0      | 4        | stamp 19940801 (0x013045C1)                                          |
// | 4      | 2000     | topic index: 250 entries of 8 bytes, entry k at 4 + 8 * (k - 1)      |
// | 2004   | variable | topic data, topics in source order                                   |
//
// Index entry (8 bytes); entries after the last topic are all zero
// | offset | size | meaning                                                                  |
// |--------|------|--------------------------------------------------------------------------|
// | 0      | 2    | topic number, 16-bit signed                                              |
// | 2      | 4    | file offset of the topic's data                                          |
// | 6      | 2    | number of body lines                                                     |
//
// Topic data: the title, then each body line, as length-prefixed strings (a length byte 0..80,
// then that many characters; nothing between them, no terminator). The file is 2004 bytes plus,
// for every topic, title length + 1 plus the sum of (body line length + 1).
//
// What the reader refuses (a damaged or hostile file must never make it read outside the file,
// loop or crash; files the compiler writes never meet these checks):
// - a file shorter than its header, or without the stamp, counts as no help file;
// - an entry whose data offset lies inside the header or whose title runs past the end of the
//   file counts as empty (so topic 0 never finds the zero entries);
// - body lines are read up to the first string that runs past the end of the file: the topic
//   ends there.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/short_string.h"

namespace vx {

inline constexpr uint32_t kHelpStamp = 19940801;
inline constexpr int kHelpIndexEntries = 250;
inline constexpr std::size_t kHelpIndexEntrySize = 8;
inline constexpr uint32_t kHelpHeaderSize = 4 + kHelpIndexEntries * kHelpIndexEntrySize;  // 2004
inline constexpr std::size_t kHelpLineMax = 80;

inline constexpr std::string_view kHelpStartMark = "@START@";
inline constexpr std::string_view kHelpEndMark = "@END@";

// A line of a help source, or a string of a help file as the compiler writes it.
using HelpLine = BoundedString<kHelpLineMax>;

struct HelpIndexEntry {
  int16_t Topic = 0;
  uint32_t Offset = 0;
  uint16_t BodyLines = 0;
  friend bool operator==(const HelpIndexEntry&, const HelpIndexEntry&) = default;
};

using HelpIndex = std::array<HelpIndexEntry, kHelpIndexEntries>;
using HelpHeaderBytes = std::array<uint8_t, kHelpHeaderSize>;

// --- The source ----------------------------------------------------------------------------------

// The lines of a source text, each cut to kHelpLineMax characters.
std::vector<HelpLine> SplitHelpSource(std::string_view text);

bool IsHelpStartLine(std::string_view line);
bool IsHelpEndLine(std::string_view line);

struct HelpStartLine {
  int16_t Topic = 0;
  HelpLine Title;
};
// The topic number and title of a start line; nothing when word 1 is not a decimal number that
// fits the index's 16-bit field.
std::optional<HelpStartLine> ParseHelpStartLine(std::string_view line);
// Word 1 of a start line as written, for reporting a bad number.
ShortString HelpTopicWord(std::string_view line);

// A body line as it is stored: trailing blanks dropped, an empty line as one blank.
HelpLine HelpBodyLine(std::string_view line);

// --- The help file -------------------------------------------------------------------------------

HelpHeaderBytes EncodeHelpHeader(const HelpIndex& index);
// The index of a file's first bytes; nothing when they are too few or lack the stamp.
std::optional<HelpIndex> DecodeHelpHeader(const uint8_t* bytes, std::size_t size);

// Appends s as a length-prefixed string (cut to 255 characters, the most a length byte holds).
void AppendHelpString(std::vector<uint8_t>& out, std::string_view s);

}  // namespace vx
