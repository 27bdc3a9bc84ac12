#include "tools/vxdbf/csv_output.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "tools/vxdbf/json_text.h"

namespace vxdbf {

namespace {

constexpr std::size_t kFlushAt = 1 << 20;

// What each byte asks of a CSV field: quotes (comma, quote, CR, LF), conversion (NUL and the
// upper half), both, or nothing; and whether it is a control character no text should hold. One
// look-up a byte, where a test per special character took six.
enum ByteNeed : uint8_t { kAsIs = 0, kQuotes = 1, kConversion = 2, kControl = 4, kNoCharacter = 8 };

constexpr std::array<uint8_t, 256> kByteNeeds = [] {
  std::array<uint8_t, 256> needs{};
  for (unsigned b = 0x80; b < 256; ++b) needs[b] = kConversion;
  for (unsigned b = 1; b < 0x20; ++b) needs[b] = kControl;
  needs[0x7F] = kControl;
  needs[0] = kConversion;
  needs['\t'] = kAsIs;
  for (unsigned char c : {',', '"', '\r', '\n'}) needs[c] = kQuotes;
  return needs;
}();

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

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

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

uint8_t NeedsOf(std::string_view text, uint8_t mask,
                const std::array<uint8_t, 256>& byteNeeds = kByteNeeds) {
  uint8_t found = 0;
  for (uint64_t word; text.size() >= 8; text.remove_prefix(8)) {
    std::memcpy(&word, text.data(), sizeof word);
    if (AllAsIs(word)) continue;
    for (char c : text.substr(0, 8)) found |= byteNeeds[static_cast<unsigned char>(c)];
  }
  for (char c : text) found |= byteNeeds[static_cast<unsigned char>(c)];
  return found & mask;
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

void CsvOutput::Separate() {
  if (rowStarted_) buffer_.push_back(',');
  rowStarted_ = true;
}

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

CellFault CsvOutput::TextFault(uint8_t needs, std::string_view bytes) {
  if ((needs & kNoCharacter) != 0) return CellFault::kBadText;
  if ((needs & kConversion) != 0 && codePage_.IsUtf8() && !codePage_.Holds(bytes)) {
    return CellFault::kBadText;
  }
  return (needs & kControl) != 0 ? CellFault::kControlText : CellFault::kNone;
}

// Converting never makes a byte that needs quotes (UTF-8 forms lie above 0x7F, NUL becomes a
// space), so one look at the stored bytes tells both what a CSV field needs.
CellFault CsvOutput::TextField(std::string_view bytes) {
  const uint8_t needs = NeedsOf(bytes, kQuotes | kConversion | kControl | kNoCharacter, byteNeeds_);
  if ((needs & kConversion) == 0) {
    if (format_ != RowFormat::kCsv) {
      Field(bytes);
    } else if ((needs & kQuotes) == 0) {
      Separate();
      buffer_.append(bytes);
    } else {
      Separate();
      AppendQuoted(buffer_, bytes);
    }
    return (needs & kControl) != 0 ? CellFault::kControlText : CellFault::kNone;
  }
  if (format_ == RowFormat::kCsv &&
      (needs & kQuotes) == 0) {  // the common case, converted in place
    Separate();
    converted_.clear();
    codePage_.AppendAsUtf8(converted_, bytes);
    buffer_.append(converted_);
    return TextFault(needs, bytes);
  }
  converted_.clear();
  codePage_.AppendAsUtf8(converted_, bytes);
  const CellFault fault = TextFault(needs, bytes);
  if (format_ != RowFormat::kCsv) {
    Field(converted_);
    return fault;
  }
  Separate();
  AppendQuoted(buffer_, converted_);
  return fault;
}

CellFault CsvOutput::Value(const Cell& cell) {
  if (cell.plain && format_ == RowFormat::kCsv) {
    Separate();
    buffer_.append(cell.text);
    return CellFault::kNone;
  }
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
