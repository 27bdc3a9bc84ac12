#include "tools/vxdbf/csv_output.h"

#include <cstdio>

#include "tools/vxdbf/cp437.h"

namespace vxdbf {

namespace {

constexpr std::size_t kFlushAt = 1 << 20;

bool NeedsQuotes(std::string_view text) { return text.find_first_of(",\"\r\n") != std::string_view::npos; }

}  // namespace

CsvOutput::CsvOutput() { buffer_.reserve(kFlushAt + 4096); }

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

void CsvOutput::Cp437Field(std::string_view bytes) {
  scratch_.clear();
  AppendCp437AsUtf8(scratch_, bytes);
  Field(scratch_);
}

void CsvOutput::EndRow() {
  buffer_.append("\r\n");
  rowStarted_ = false;
  if (buffer_.size() >= kFlushAt) Flush();
}

bool CsvOutput::Flush() {
  const bool written = std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) == buffer_.size();
  buffer_.clear();
  return std::fflush(stdout) == 0 && written;
}

}  // namespace vxdbf
