#pragma once
// The records an import reads: CSV (RFC 4180: a header row of names, fields separated by commas,
// quoted with doubled quotes inside, rows ended by CRLF or LF), TSV (tab-separated, with \t \n
// \r \\ as dump writes them) or NDJSON (a JSON object a line, named values). Text is UTF-8; a
// byte order mark at the start is passed over. Values are kept in one buffer, not a string each,
// so a million rows cost a handful of allocations.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vxdbf {

enum class ImportFormat { kCsv, kTsv, kNdjson };

class ImportRows {
 public:
  static constexpr uint32_t kAbsent = UINT32_MAX;  // NDJSON: no such key, or null

  // The column names: the header row, or every key of the NDJSON objects in order of appearance.
  const std::vector<std::string>& Names() const { return names_; }
  std::size_t RowCount() const { return lines_.size(); }
  // The input line row r starts on (from 1).
  uint64_t LineOf(std::size_t r) const { return lines_[r]; }
  // Whether row r gives column c a value (NDJSON may leave keys out).
  bool Has(std::size_t r, std::size_t c) const { return Span(r, c).length != kAbsent; }
  std::string_view Value(std::size_t r, std::size_t c) const {
    const Cell cell = Span(r, c);
    return cell.length == kAbsent ? std::string_view()
                                  : std::string_view(text_).substr(cell.start, cell.length);
  }
  // Lines that could not be read as a row ("line 7: 3 values, the header names 4 fields").
  const std::vector<std::string>& BadLines() const { return badLines_; }

  // Reads input; false with problem when it cannot be read at all (no header row, a quote
  // never closed, a name given twice).
  bool Parse(std::string_view input, ImportFormat format, std::string& problem);

 private:
  struct Cell {
    uint32_t start = 0;
    uint32_t length = kAbsent;
  };
  Cell Span(std::size_t r, std::size_t c) const {
    const std::size_t at = r * names_.size() + c;
    return at < cells_.size() ? cells_[at] : Cell{};
  }
  bool ParseDelimited(std::string_view input, char separator, std::string& problem);
  bool ParseNdjson(std::string_view input, std::string& problem);
  bool SetNames(std::vector<std::string> names, std::string& problem);

  std::vector<std::string> names_;
  std::vector<uint64_t> lines_;
  std::vector<Cell> cells_;  // row after row, one a name
  std::string text_;         // the values, unescaped, one after another
  std::vector<std::string> badLines_;
};

}  // namespace vxdbf
