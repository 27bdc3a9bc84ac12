#pragma once
// Rows of RFC 4180 CSV on standard output: fields separated by commas, records ended by CRLF,
// a field quoted when it holds a comma, a quote, CR or LF, quotes inside doubled. Output is
// collected in a large buffer, so a dump costs a handful of writes, not one per field.
#include <array>
#include <cstdint>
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
  // A record's cell; its text's fault as TextField gives it.
  CellFault Value(const Cell& cell);
  void EndRow();
  // Writes what is buffered; false when standard output refused it.
  bool Flush();
  // Ends the output (the JSON array's bracket) and writes it; false as Flush.
  bool Finish();

 private:
  void Separate();
  void JsonField(std::string_view utf8);
  void JsonKey();
  void JsonToken(std::string_view token);
  CellFault TypedValue(const Cell& cell);
  CellFault TextFault(uint8_t needs, std::string_view bytes);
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
