#pragma once
// Rows of RFC 4180 CSV on standard output: fields separated by commas, records ended by CRLF,
// a field quoted when it holds a comma, a quote, CR or LF, quotes inside doubled. Output is
// collected in a large buffer, so a dump costs a handful of writes, not one per field.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tools/vxdbf/cell_text.h"
#include "tools/vxdbf/code_page.h"
#include "tools/vxdbf/output_buffer.h"

namespace vxdbf {

// The other layouts a dump can take: tab-separated values (tab, LF, CR and backslash written as
// \t, \n, \r and \\), or a JSON object per record named by the header row's fields - one per line
// (ndjson) or all in one array (json).
enum class RowFormat { kCsv, kTsv, kJson, kNdjson };

// What each stored byte asks of a CSV field, told eight bytes at a time where they ask nothing.
namespace csv_bytes {

// Quotes (comma, quote, CR, LF), conversion (NUL and the upper half), both, or nothing; and
// whether it is a control character no text should hold. One look-up a byte, where a test per
// special character took six.
enum ByteNeed : uint8_t { kAsIs = 0, kQuotes = 1, kConversion = 2, kControl = 4, kNoCharacter = 8 };
inline constexpr uint8_t kEveryNeed = kQuotes | kConversion | kControl | kNoCharacter;

inline constexpr std::array<uint8_t, 256> kByteNeeds = [] {
  std::array<uint8_t, 256> needs{};
  for (unsigned b = 0x80; b < 256; ++b) needs[b] = kConversion;
  for (unsigned b = 1; b < 0x20; ++b) needs[b] = kControl;
  needs[0x7F] = kControl;
  needs[0] = kConversion;
  needs['\t'] = kAsIs;
  for (unsigned char c : {',', '"', '\r', '\n'}) needs[c] = kQuotes;
  return needs;
}();

inline constexpr uint64_t kEveryByte = 0x0101010101010101ull;
inline constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Whether some byte of word is zero (the bit trick that finds one without a loop).
constexpr bool HasZeroByte(uint64_t word) { return ((word - kEveryByte) & ~word & kHighBits) != 0; }

// Whether all eight bytes of word are printable ASCII but a comma or quote: bytes that ask for
// nothing, told without a look-up each.
constexpr bool AllAsIs(uint64_t word) {
  if ((word & kHighBits) != 0) return false;
  const bool control =
      ((word - 0x20 * kEveryByte) & kHighBits) != 0 || HasZeroByte(word ^ (0x7F * kEveryByte));
  return !control && !HasZeroByte(word ^ (',' * kEveryByte)) &&
         !HasZeroByte(word ^ ('"' * kEveryByte));
}

inline uint64_t WordAt(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Eight bytes, each a byte of a text of at most eight (some of them twice), the rest as-is: the
// whole text looked at in one word without a byte outside it read.
inline uint64_t CoveringWord(const char* text, std::size_t size) {
  constexpr uint64_t kAsIsWord = 'a' * kEveryByte;
  if (size == 8) return WordAt(text);
  if (size >= 4) {
    uint32_t low, high;
    std::memcpy(&low, text, sizeof low);
    std::memcpy(&high, text + size - 4, sizeof high);
    return low | uint64_t{high} << 32;
  }
  if (size == 0) return kAsIsWord;
  const auto byte = [&](std::size_t at) { return uint64_t{static_cast<unsigned char>(text[at])}; };
  return byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16 | (kAsIsWord & ~0xFFFFFFull);
}

// Whether test holds for every eight bytes of text: a short text in one covering word, a longer
// one word by word with the last word overlapping the one before it.
template <typename Test>
inline bool EveryWord(std::string_view text, Test test) {
  if (text.size() <= 8) return test(CoveringWord(text.data(), text.size()));
  bool all = test(WordAt(text.data() + text.size() - 8));
  for (std::size_t at = 0; at + 8 < text.size(); at += 8)
    all = all && test(WordAt(text.data() + at));
  return all;
}

inline bool AllBytesAsIs(std::string_view text) { return EveryWord(text, AllAsIs); }

// What the bytes of text ask for, of what mask names.
inline uint8_t NeedsOf(std::string_view text, uint8_t mask,
                       const std::array<uint8_t, 256>& byteNeeds = kByteNeeds) {
  if (AllBytesAsIs(text)) return 0;
  uint8_t found = 0;
  for (char c : text) found |= byteNeeds[static_cast<unsigned char>(c)];
  return found & mask;
}

}  // namespace csv_bytes

class CsvOutput {
 public:
  // typed: JSON values by their kind (numbers, true and false, null for no value); else every
  // value is text.
  explicit CsvOutput(const CodePage& codePage, RowFormat format = RowFormat::kCsv,
                     bool typed = false);
  ~CsvOutput();
  CsvOutput(const CsvOutput&) = delete;
  CsvOutput& operator=(const CsvOutput&) = delete;

  // Field text already in UTF-8, or bytes in the table's code page to convert on the way.
  void Field(std::string_view utf8);
  // The fault of text that holds what no text should (written all the same, as converted).
  CellFault TextField(std::string_view bytes);
  // A record's cell; its text's fault as TextField gives it. Inline with the CSV field of stored
  // text, the cells a dump writes most.
  CellFault Value(const Cell& cell) {
    if (format_ != RowFormat::kCsv) return TypedOrTextValue(cell);
    if (cell.plain) {
      Separate();
      buffer_.append(cell.text);
      return CellFault::kNone;
    }
    return CsvText(cell.text);
  }
  // A whole CSV row of n cells, cellAt(i) giving the i-th (its text at most room bytes in all
  // once written, separators and quotes included) and note(i, fault) hearing of each cell's
  // faults. The row's end is kept in a local, out of the buffer, while its cells are written.
  template <class CellAt, class Note>
  void CsvRow(std::size_t n, std::size_t room, CellAt cellAt, Note note) {
    const std::size_t start = buffer_.size();
    char* to = buffer_.Room(room);
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) *to++ = ',';
      const Cell cell = cellAt(i);
      note(i, cell.fault);
      const uint8_t needs =
          cell.plain ? 0 : csv_bytes::NeedsOf(cell.text, csv_bytes::kEveryNeed, byteNeeds_);
      if (needs == 0) {
        to = OutputBuffer::Put(to, cell.text);
        continue;
      }
      buffer_.Used(to);
      note(i, CsvTextNeeding(needs, cell.text));
      to = buffer_.Room(room);
    }
    buffer_.Used(to);
    // A row of one empty field would be an empty line, which CSV readers skip as no row at all.
    if (n > 0 && buffer_.size() == start) buffer_.append("\"\"");
    buffer_.append("\r\n");
    if (buffer_.size() >= kFlushAt) Flush();
    rowStart_ = buffer_.size();
  }
  // The most bytes a CSV cell of a text of length bytes takes: each byte its longest UTF-8 form
  // (a quote doubled is shorter), the quotes around it and the separator.
  static constexpr std::size_t CsvRoom(std::size_t length) { return length * 4 + 3; }
  RowFormat Format() const { return format_; }
  void EndRow() {
    // A row of one empty field would be an empty line, which CSV readers skip as no row at all.
    if (format_ != RowFormat::kCsv || buffer_.size() == rowStart_ || buffer_.size() >= kFlushAt)
      return EndOtherRow();
    buffer_.append("\r\n");
    rowStarted_ = false;
    rowStart_ = buffer_.size();
  }
  // Writes what is buffered; false when standard output refused it.
  bool Flush();
  // Ends the output (the JSON array's bracket) and writes it; false as Flush.
  bool Finish();

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;
  void Separate() {
    if (rowStarted_) buffer_.push_back(',');
    rowStarted_ = true;
  }
  // Stored text as a CSV field: copied when none of its bytes asks for more.
  CellFault CsvText(std::string_view bytes) {
    const uint8_t needs = csv_bytes::NeedsOf(bytes, csv_bytes::kEveryNeed, byteNeeds_);
    Separate();
    if (needs == 0) {
      buffer_.append(bytes);
      return CellFault::kNone;
    }
    return CsvTextNeeding(needs, bytes);
  }
  CellFault CsvTextNeeding(uint8_t needs, std::string_view bytes);
  // Into converted_, text in UTF-8; the text's fault.
  CellFault Converted(uint8_t needs, std::string_view bytes);
  CellFault TypedOrTextValue(const Cell& cell);
  void EndOtherRow();
  void JsonField(std::string_view utf8);
  void JsonKey();
  void JsonToken(std::string_view token);
  CellFault TypedValue(const Cell& cell);
  void TsvField(std::string_view utf8);
  RowFormat format_;
  bool typed_;
  bool namesRow_ = true;            // JSON: the first row names the fields
  std::vector<std::string> names_;  // their names as JSON strings
  std::size_t column_ = 0;
  uint64_t records_ = 0;
  const CodePage& codePage_;
  std::array<uint8_t, 256> byteNeeds_;  // what each stored byte asks of a field
  OutputBuffer buffer_;
  std::string scratch_;
  std::string converted_;
  bool rowStarted_ = false;
  std::size_t rowStart_ = 0;  // where the current row begins in buffer_
};

}  // namespace vxdbf
