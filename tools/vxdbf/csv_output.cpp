#include "tools/vxdbf/csv_output.h"

#include <array>
#include <cstdio>

#include "tools/vxdbf/json_text.h"


namespace vxdbf {

namespace {

constexpr std::size_t kFlushAt = 1 << 20;

// What each byte asks of a CSV field: quotes (comma, quote, CR, LF), conversion (NUL and the
// upper half), both, or nothing. One look-up a byte, where a test per special character took six.
enum ByteNeed : uint8_t { kAsIs = 0, kQuotes = 1, kConversion = 2 };

constexpr std::array<uint8_t, 256> kByteNeeds = [] {
  std::array<uint8_t, 256> needs{};
  for (unsigned b = 0x80; b < 256; ++b) needs[b] = kConversion;
  needs[0] = kConversion;
  for (unsigned char c : {',', '"', '\r', '\n'}) needs[c] = kQuotes;
  return needs;
}();

uint8_t NeedsOf(std::string_view text, uint8_t mask) {
  uint8_t found = 0;
  for (char c : text) found |= kByteNeeds[static_cast<unsigned char>(c)];
  return found & mask;
}

bool NeedsQuotes(std::string_view utf8) { return NeedsOf(utf8, kQuotes) != 0; }

// The text between quotes, a quote inside doubled; the runs between quotes are copied whole.
void AppendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos; text.remove_prefix(quote + 1)) {
    out.append(text.substr(0, quote + 1));
    out.push_back('"');
  }
  out.append(text);
  out.push_back('"');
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
  AppendQuoted(buffer_, utf8);
}

// Converting never makes a byte that needs quotes (UTF-8 forms lie above 0x7F, NUL becomes a
// space), so one look at the stored bytes tells both what a CSV field needs.
void CsvOutput::TextField(std::string_view bytes) {
  if (format_ != RowFormat::kCsv) {
    scratch_.clear();
    codePage_.AppendAsUtf8(scratch_, bytes);
    Field(scratch_);
    return;
  }
  const uint8_t needs = NeedsOf(bytes, kQuotes | kConversion);
  Separate();
  if (needs == kAsIs) {
    buffer_.append(bytes);
  } else if (needs == kConversion) {
    codePage_.AppendAsUtf8(buffer_, bytes);
  } else if (needs == kQuotes) {
    AppendQuoted(buffer_, bytes);
  } else {
    scratch_.clear();
    codePage_.AppendAsUtf8(scratch_, bytes);
    AppendQuoted(buffer_, scratch_);
  }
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
