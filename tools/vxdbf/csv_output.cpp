#include "tools/vxdbf/csv_output.h"

#include <cstdio>

#include "tools/vxdbf/json_text.h"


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

CsvOutput::CsvOutput(const CodePage& codePage, RowFormat format) : format_(format), codePage_(codePage) {
  buffer_.reserve(kFlushAt + 4096);
}

CsvOutput::~CsvOutput() { Flush(); }

void CsvOutput::Separate() {
  if (rowStarted_) buffer_.push_back(',');
  rowStarted_ = true;
}

void CsvOutput::JsonField(std::string_view utf8) {
  if (namesRow_) {
    names_.push_back(JsonString(utf8));
    return;
  }
  if (column_ == 0) {
    if (format_ == RowFormat::kJson) buffer_.append(records_ == 0 ? "[\n" : ",\n");
    buffer_.push_back('{');
  } else {
    buffer_.append(", ");
  }
  buffer_.append(column_ < names_.size() ? names_[column_] : JsonString(std::to_string(column_ + 1)));
  buffer_.append(": ");
  AppendJsonString(buffer_, utf8);
  ++column_;
}

void CsvOutput::TsvField(std::string_view utf8) {
  if (column_++ > 0) buffer_.push_back('\t');
  for (char c : utf8) {
    switch (c) {
      case '\t': buffer_.append("\\t"); break;
      case '\n': buffer_.append("\\n"); break;
      case '\r': buffer_.append("\\r"); break;
      case '\\': buffer_.append("\\\\"); break;
      default: buffer_.push_back(c);
    }
  }
}

void CsvOutput::Field(std::string_view utf8) {
  if (format_ == RowFormat::kTsv) return TsvField(utf8);
  if (format_ != RowFormat::kCsv) return JsonField(utf8);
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
  if (format_ == RowFormat::kCsv && IsPlain(bytes)) {
    Separate();
    buffer_.append(bytes);
    return;
  }
  scratch_.clear();
  codePage_.AppendAsUtf8(scratch_, bytes);
  Field(scratch_);
}

void CsvOutput::EndRow() {
  if (format_ == RowFormat::kJson || format_ == RowFormat::kNdjson) {
    if (!namesRow_) {
      buffer_.append(column_ == 0 ? "{}" : "}");
      if (format_ == RowFormat::kNdjson) buffer_.push_back('\n');
      ++records_;
    }
    namesRow_ = false;
    column_ = 0;
    if (buffer_.size() >= kFlushAt) Flush();
    return;
  }
  if (format_ == RowFormat::kTsv) {
    buffer_.push_back('\n');
    column_ = 0;
    if (buffer_.size() >= kFlushAt) Flush();
    return;
  }
  // A row of one empty field would be an empty line, which CSV readers skip as no row at all.
  if (rowStarted_ && buffer_.size() == rowStart_) buffer_.append("\"\"");
  buffer_.append("\r\n");
  rowStarted_ = false;
  if (buffer_.size() >= kFlushAt) Flush();
  rowStart_ = buffer_.size();
}

bool CsvOutput::Finish() {
  if (format_ == RowFormat::kJson) buffer_.append(records_ == 0 ? "[]\n" : "\n]\n");
  format_ = RowFormat::kCsv;  // the bracket once, whatever comes after
  return Flush();
}

bool CsvOutput::Flush() {
  const bool written = std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) == buffer_.size();
  buffer_.clear();
  rowStart_ = 0;
  return std::fflush(stdout) == 0 && written;
}

}  // namespace vxdbf
