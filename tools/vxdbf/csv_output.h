#pragma once
// Rows of RFC 4180 CSV on standard output: fields separated by commas, records ended by CRLF,
// a field quoted when it holds a comma, a quote, CR or LF, quotes inside doubled. Output is
// collected in a large buffer, so a dump costs a handful of writes, not one per field.
#include <string>
#include <string_view>

#include "tools/vxdbf/code_page.h"

namespace vxdbf {

class CsvOutput {
 public:
  explicit CsvOutput(const CodePage& codePage);
  ~CsvOutput();
  CsvOutput(const CsvOutput&) = delete;
  CsvOutput& operator=(const CsvOutput&) = delete;

  // Field text already in UTF-8, or bytes in the table's code page to convert on the way.
  void Field(std::string_view utf8);
  void TextField(std::string_view bytes);
  void EndRow();
  // Writes what is buffered; false when standard output refused it.
  bool Flush();

 private:
  void Separate();
  const CodePage& codePage_;
  std::string buffer_;
  std::string scratch_;
  bool rowStarted_ = false;
  std::size_t rowStart_ = 0;  // where the current row begins in buffer_
};

}  // namespace vxdbf
