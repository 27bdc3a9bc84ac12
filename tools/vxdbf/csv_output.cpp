#include "tools/vxdbf/csv_output.h"

#include <cstdio>


namespace vxdbf {

namespace {

constexpr std::size_t kFlushAt = 1 << 20;

// One pass over the text, where a search per special character would take four.
bool NeedsQuotes(std::string_view text) {
  for (char c : text) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// Plain text needs neither quotes nor conversion: no CSV specials, no NUL, no byte above 0x7F.
bool IsPlain(std::string_view bytes) {
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 || b == 0 || c == ',' || c == '"' || c == '\r' || c == '\n') return false;
  }
  return true;
}

}  // namespace

CsvOutput::CsvOutput(const CodePage& codePage) : codePage_(codePage) { buffer_.reserve(kFlushAt + 4096); }

CsvOutput::~CsvOutput() { Flush(); }

void CsvOutput::Separate() {
  if (rowStarted_) buffer_.push_back(',');
  rowStarted_ = true;
}

void CsvOutput::Field(std::string_view utf8) {
  Separate();
  if (!NeedsQuotes(utf8)) {
    buffer_.append(utf8);
    return;
  }
  buffer_.push_back('"');
  for (char c : utf8) {
    if (c == '"') buffer_.push_back('"');
    buffer_.push_back(c);
  }
  buffer_.push_back('"');
}

void CsvOutput::TextField(std::string_view bytes) {
  if (IsPlain(bytes)) {
    Separate();
    buffer_.append(bytes);
    return;
  }
  scratch_.clear();
  codePage_.AppendAsUtf8(scratch_, bytes);
  Field(scratch_);
}

void CsvOutput::EndRow() {
  // A row of one empty field would be an empty line, which CSV readers skip as no row at all.
  if (rowStarted_ && buffer_.size() == rowStart_) buffer_.append("\"\"");
  buffer_.append("\r\n");
  rowStarted_ = false;
  if (buffer_.size() >= kFlushAt) Flush();
  rowStart_ = buffer_.size();
}

bool CsvOutput::Flush() {
  const bool written = std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) == buffer_.size();
  buffer_.clear();
  rowStart_ = 0;
  return std::fflush(stdout) == 0 && written;
}

}  // namespace vxdbf
