#include "tools/vxdbf/csv_output.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "db/index_file.h"
#include "tools/vxdbf/json_text.h"

namespace vxdbf {

namespace {

using namespace csv_bytes;

// What a code page makes of a byte it has no character for: U+FFFD, or the C1 control of the
// same number, which no text means.
bool StartsWithNoCharacter(std::string_view utf8) {
  return utf8.starts_with("\xEF\xBF\xBD") ||
         (utf8.size() >= 2 && utf8[0] == '\xC2' && static_cast<unsigned char>(utf8[1]) < 0xA0);
}

// Whether byte b has no character in codePage, alone or as the first byte of a pair (the lead byte
// of a double-byte page has none alone): a stored text holding it is no text of the page.
bool HasNoCharacter(const CodePage& codePage, unsigned b) {
  for (const int trail : {-1, 0x41, 0xA1, 0x80}) {
    std::string bytes(1, static_cast<char>(b));
    if (trail >= 0) bytes.push_back(static_cast<char>(trail));
    if (!StartsWithNoCharacter(codePage.ToUtf8(bytes))) return false;
  }
  return true;
}

// The needs of every byte for text in codePage: the bytes without a character are found once
// here, so a text costs no more to check than to copy. UTF-8 is checked text by text.
std::array<uint8_t, 256> ByteNeedsIn(const CodePage& codePage) {
  std::array<uint8_t, 256> needs = kByteNeeds;
  if (codePage.IsUtf8()) return needs;
  for (unsigned b = 0x80; b < 256; ++b) {
    if (HasNoCharacter(codePage, b)) needs[b] |= kNoCharacter;
  }
  return needs;
}

bool NeedsQuotes(std::string_view utf8) { return NeedsOf(utf8, kQuotes) != 0; }

// The text between quotes, a quote inside doubled; the runs between quotes are copied whole.
void AppendQuoted(OutputBuffer& out, std::string_view text) {
  out.push_back('"');
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos;
       text.remove_prefix(quote + 1)) {
    out.append(text.substr(0, quote + 1));
    out.push_back('"');
  }
  out.append(text);
  out.push_back('"');
}

}  // namespace

CsvOutput::CsvOutput(const CodePage& codePage, RowFormat format, bool typed)
    : format_(format),
      typed_(typed && (format == RowFormat::kJson || format == RowFormat::kNdjson)),
      codePage_(codePage),
      byteNeeds_(ByteNeedsIn(codePage)),
      buffer_(kFlushAt + 4096) {}

CsvOutput::~CsvOutput() { Flush(); }

void CsvOutput::JsonField(std::string_view utf8) {
  if (namesRow_) {
    names_.push_back(JsonString(utf8));
    return;
  }
  JsonKey();
  AppendJsonString(buffer_, utf8);
}

void CsvOutput::JsonToken(std::string_view token) {
  JsonKey();
  buffer_.append(token);
}

void CsvOutput::JsonKey() {
  if (column_ == 0) {
    if (format_ == RowFormat::kJson) buffer_.append(records_ == 0 ? "[\n" : ",\n");
    buffer_.push_back('{');
  } else {
    buffer_.append(", ");
  }
  buffer_.append(column_ < names_.size() ? names_[column_]
                                         : JsonString(std::to_string(column_ + 1)));
  buffer_.append(": ");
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

CellFault CsvOutput::Converted(uint8_t needs, std::string_view bytes) {
  converted_.clear();
  const std::size_t replaced = codePage_.AppendAsUtf8(converted_, bytes);
  // A multi-byte page's bytes without a character are known from byteNeeds_; UTF-8 is checked
  // text by text, by the conversion itself.
  if ((needs & kNoCharacter) != 0 || (codePage_.IsUtf8() && replaced > 0)) {
    return CellFault::kBadText;
  }
  return (needs & kControl) != 0 ? CellFault::kControlText : CellFault::kNone;
}

// Converting never makes a byte that needs quotes (UTF-8 forms lie above 0x7F, NUL becomes a
// space), so one look at the stored bytes tells both what a CSV field needs.
CellFault CsvOutput::CsvTextNeeding(uint8_t needs, std::string_view bytes) {
  CellFault fault = (needs & kControl) != 0 ? CellFault::kControlText : CellFault::kNone;
  if ((needs & (kConversion | kQuotes)) == kConversion && !codePage_.IsMultiByte()) {
    // The common case, converted in place: no bytes of a single-byte page are no text but those
    // byteNeeds_ knows.
    char* to = buffer_.Room(bytes.size() * CodePage::kLongestForm + CodePage::kLongestForm);
    buffer_.Used(codePage_.PutSingleByteAsUtf8(to, bytes));
    return (needs & kNoCharacter) != 0 ? CellFault::kBadText : fault;
  }
  if ((needs & kConversion) != 0) {
    fault = Converted(needs, bytes);
    bytes = converted_;
  }
  if ((needs & kQuotes) != 0) {
    AppendQuoted(buffer_, bytes);
  } else {
    buffer_.append(bytes);
  }
  return fault;
}

CellFault CsvOutput::TextField(std::string_view bytes) {
  if (format_ == RowFormat::kCsv) return CsvText(bytes);
  const uint8_t needs = NeedsOf(bytes, kConversion | kControl | kNoCharacter, byteNeeds_);
  if ((needs & kConversion) == 0) {
    Field(bytes);
    return (needs & kControl) != 0 ? CellFault::kControlText : CellFault::kNone;
  }
  const CellFault fault = Converted(needs, bytes);
  Field(converted_);
  return fault;
}

CellFault CsvOutput::TypedOrTextValue(const Cell& cell) {
  return typed_ && !namesRow_ ? TypedValue(cell) : TextField(cell.text);
}

// No value is null in every kind but text, whose empty value is the empty string.
CellFault CsvOutput::TypedValue(const Cell& cell) {
  if (cell.null || (cell.text.empty() && cell.kind != CellKind::kText)) {
    JsonToken("null");
    return CellFault::kNone;
  }
  switch (cell.kind) {
    case CellKind::kNumber:
      scratch_.clear();
      JsonToken(AppendJsonNumber(scratch_, cell.text) ? std::string_view(scratch_) : "null");
      return CellFault::kNone;
    case CellKind::kLogical:
      JsonToken(cell.text == "T" ? "true" : "false");
      return CellFault::kNone;
    default: return TextField(cell.text);
  }
}

void CsvOutput::EndOtherRow() {
  if (format_ == RowFormat::kJson || format_ == RowFormat::kNdjson) {
    if (!namesRow_) {
      if (column_ == 0) buffer_.push_back('{');
      buffer_.push_back('}');
      if (format_ == RowFormat::kNdjson) buffer_.push_back('\n');
      ++records_;
    }
    namesRow_ = false;
    column_ = 0;
  } else if (format_ == RowFormat::kTsv) {
    buffer_.push_back('\n');
    column_ = 0;
  } else {
    // A row of one empty field would be an empty line, which CSV readers skip as no row at all.
    if (rowStarted_ && buffer_.size() == rowStart_) buffer_.append("\"\"");
    buffer_.append("\r\n");
    rowStarted_ = false;
  }
  if (buffer_.size() >= kFlushAt) Flush();
  rowStart_ = buffer_.size();
}

bool CsvOutput::Finish() {
  if (format_ == RowFormat::kJson) buffer_.append(records_ == 0 ? "[]\n" : "\n]\n");
  format_ = RowFormat::kCsv;  // the bracket once, whatever comes after
  return Flush();
}

bool CsvOutput::Flush() {
  // A reader of the output may keep it waiting: no index lock is kept meanwhile.
  vx::ReleaseIndexLocks();
  const bool written = std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) == buffer_.size();
  buffer_.clear();
  rowStart_ = 0;
  return std::fflush(stdout) == 0 && written;
}

}  // namespace vxdbf
