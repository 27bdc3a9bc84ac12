/*
 * Turns help source text into lines and topics, and the topic index into file bytes and back.
 * SplitHelpSource supplies the lines; its caller uses the start and end tests to choose between
 * ParseHelpStartLine and HelpBodyLine. EncodeHelpHeader and DecodeHelpHeader must keep the same
 * field positions, or an index written by one is misread by the other.
 */
#include "services/help_format.h"

#include <charconv>

#include "base/strings.h"

namespace vx {

namespace {

constexpr char kEndOfText = 0x1A;
// In "202@START@Printing" the words are 202, START and Printing, which is why the title is word 3.
const CharSet kWordDelimiters("@");

void PutLittleEndian(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLittleEndian(const uint8_t* at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

}  // namespace

std::vector<HelpLine> SplitHelpSource(std::string_view text) {
  text = text.substr(0, text.find(kEndOfText));
  std::vector<HelpLine> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // When no line end follows, find_first_of gives npos, and min turns that into the end of the
    // text.
    const std::size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end;
    if (pos == text.size()) break;
    // CR LF has to count as one line end, or its LF would add an empty line after every line.
    const bool crlf = text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n';
    pos += crlf ? 2 : 1;
  }
  return lines;
}

bool IsHelpStartLine(std::string_view line) {
  return line.find(kHelpStartMark) != std::string_view::npos;
}

bool IsHelpEndLine(std::string_view line) {
  return line.find(kHelpEndMark) != std::string_view::npos;
}

ShortString HelpTopicWord(std::string_view line) { return ExtractWord(1, line, kWordDelimiters); }

std::optional<HelpStartLine> ParseHelpStartLine(std::string_view line) {
  const ShortString word = Trim(HelpTopicWord(line));
  std::string_view digits = word.view();
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The number must fill the whole word, so "12x" is refused; 40000 parses as an int but fails the
  // range check, so the cast below never changes a value.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
      value < INT16_MIN || value > INT16_MAX) {
    return std::nullopt;
  }
  HelpStartLine start;
  start.Topic = static_cast<int16_t>(value);
  start.Title = Trim(ExtractWord(3, line, kWordDelimiters));
  if (start.Title.empty()) start.Title = ShortString("Topic# ").append(IntToStr(value));
  return start;
}

HelpLine HelpBodyLine(std::string_view line) {
  const ShortString trimmed = TrimRight(line);
  return trimmed.empty() ? HelpLine(" ") : HelpLine(trimmed);
}

HelpHeaderBytes EncodeHelpHeader(const HelpIndex& index) {
  HelpHeaderBytes bytes{};
  PutLittleEndian(bytes.data(), kHelpStamp, 4);
  for (std::size_t k = 0; k < index.size(); ++k) {
    uint8_t* entry = bytes.data() + 4 + kHelpIndexEntrySize * k;
    PutLittleEndian(entry, static_cast<uint16_t>(index[k].Topic), 2);
    PutLittleEndian(entry + 2, index[k].Offset, 4);
    PutLittleEndian(entry + 6, index[k].BodyLines, 2);
  }
  return bytes;
}

std::optional<HelpIndex> DecodeHelpHeader(const uint8_t* bytes, std::size_t size) {
  // The size is tested first, so the stamp is not read from a buffer too short to hold it.
  if (size < kHelpHeaderSize || GetLittleEndian(bytes, 4) != kHelpStamp) return std::nullopt;
  HelpIndex index;
  for (std::size_t k = 0; k < index.size(); ++k) {
    const uint8_t* entry = bytes + 4 + kHelpIndexEntrySize * k;
    index[k].Topic = static_cast<int16_t>(GetLittleEndian(entry, 2));
    index[k].Offset = GetLittleEndian(entry + 2, 4);
    index[k].BodyLines = static_cast<uint16_t>(GetLittleEndian(entry + 6, 2));
  }
  return index;
}

void AppendHelpString(std::vector<uint8_t>& out, std::string_view s) {
  // Cutting first keeps the length byte and the characters in step: 300 characters are stored as
  // 255 and the first 255.
  s = s.substr(0, kShortStringMax);
  out.push_back(static_cast<uint8_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

}  // namespace vx
