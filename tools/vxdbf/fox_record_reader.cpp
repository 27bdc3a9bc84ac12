/*
 * Turns the fields of a FoxPro table's current record into cells for the dump. OpenFoxReader
 * decides whether the table needs this reader and whether a memo file comes with it; Cell then
 * takes a field through the null flag, the memo path, the Visual FoxPro types and last CellOf. The
 * reader keeps no record of its own, so the table must stand on the wanted one. The text returned
 * may lie in the record buffer, the caller's scratch or the memo reader, and has to be used before
 * these change.
 */
#include "tools/vxdbf/fox_record_reader.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>

#include "db/day_number.h"
#include "db/field_conversions.h"
#include "db/fox_fields.h"
#include "tools/vxdbf/cell_text.h"
#include "tools/vxdbf/stored_memo.h"
#include "tools/vxdbf/table_kind.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

namespace {

std::string_view Stored(const vx::FieldDescriptor& field, const uint8_t* record) {
  return {reinterpret_cast<const char*>(record) + field.offset, field.length};
}

std::string_view Hex(const uint8_t* p, std::size_t n, std::string& scratch) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  scratch.clear();
  for (std::size_t i = 0; i < n; ++i) {
    scratch.push_back(kDigits[p[i] >> 4]);
    scratch.push_back(kDigits[p[i] & 15]);
  }
  return scratch;
}

template <class Number>
std::string_view Decimal(Number value, std::string& scratch) {
  char text[32];
  // A 64-bit integer needs at most 20 characters and a double 24, so the result is not tested for
  // lack of room. A double gets the shortest digits that read back to the same value, whatever the
  // locale.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  scratch.assign(text, end);
  return scratch;
}

// Ten-thousandths as a decimal with four places.
std::string_view Currency(int64_t value, std::string& scratch) {
  // Negated as unsigned, because the lowest int64_t has no positive counterpart. The sign is
  // printed apart, or -5 would lose it: 5 / 10000 is 0, and the text is "-0.0005".
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%s%" PRIu64 ".%04" PRIu64,
                                   value < 0 ? "-" : "", magnitude / 10000, magnitude % 10000);
  scratch.assign(text, static_cast<std::size_t>(length));
  return scratch;
}

// Blank or impossible values have no time to show.
std::string_view DateTime(const uint8_t* p, const DateStyle& style, std::string& scratch) {
  vx::DayNumber day = 0;
  uint32_t milliseconds = 0;
  if (!vx::FoxDateTime(p, day, milliseconds)) return {};
  const vx::CalendarDate date = vx::DayToDate(day);
  // Fractions of a second are dropped: 45296789 ms gives 45296 s, shown as 12:34:56.
  const uint32_t seconds = milliseconds / 1000;
  char time[16];
  std::snprintf(time, sizeof time, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  if (style.format != kIsoDates) {
    scratch = vx::DayToText(day) + " " + time;
    return scratch;
  }
  char text[40];
  const int length =
      std::snprintf(text, sizeof text, "%04d-%02d-%02dT%s", date.year, date.month, date.day, time);
  scratch.assign(text, static_cast<std::size_t>(length));
  return scratch;
}

}  // namespace

FoxRecordReader::FoxRecordReader(vx::DbfTable& table, std::unique_ptr<ToolFoxMemo> memo,
                                 bool memoTrouble)
    : table_(table),
      visual_(vx::dbf::IsVisualFoxPro(table.Version())),
      memo_(std::move(memo)),
      memoTrouble_(memoTrouble),
      flags_(table) {}

// Lines end in LF in a dump's memos, as the .DBT memos' paragraphs do.
std::string_view FoxRecordReader::WithLineFeeds(const std::string& text, std::string& scratch) {
  if (text.find('\r') == std::string::npos) return text;
  scratch.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR right before an LF goes: "a\r\nb\rc" becomes "a\nb\rc".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    scratch.push_back(text[i]);
  }
  return scratch;
}

// Bad block pointers count too, since MemoBlock reports them through the memo reader; without a
// memo reader they are not counted.
bool FoxRecordReader::Damaged() const { return memoTrouble_ || (memo_ && memo_->ErrorCount() > 0); }

bool FoxRecordReader::MemoBlock(const vx::FieldDescriptor& field, const uint8_t* record,
                                uint32_t& block) {
  if (vx::FoxBinaryMemoBlock(table_.Version(), field, record + field.offset, block)) return true;
  if (MemoBlockNumber(Stored(field, record), block)) return true;
  if (memo_) {
    memo_->SetContext("record " + std::to_string(table_.RecNo()) + ", field " + field.name);
    memo_->Error(vx::erBadMemoBlock, vx::elMemoPointer);
  }
  return false;
}

const std::string* FoxRecordReader::StoredMemo(const vx::FieldDescriptor& field, uint32_t* type) {
  uint32_t block = 0;
  if (!MemoBlock(field, table_.RecordBuffer(), block) || block == 0 ||
      flags_.IsNull(table_.RecordBuffer(), field) || !memo_ || !memo_->Readable()) {
    return nullptr;
  }
  memo_->SetContext("record " + std::to_string(table_.RecNo()) + ", field " + field.name);
  // The count adds up over earlier reads, so only a rise during this one matters. A memo read in
  // part is still returned, and an empty one read without error gives a pointer to empty text, not
  // null.
  const int errorsBefore = memo_->ErrorCount();
  const std::string& bytes = memo_->ReadMemo(block);
  if (type) *type = memo_->LastType();
  return memo_->ErrorCount() > errorsBefore && bytes.empty() ? nullptr : &bytes;
}

std::string_view FoxRecordReader::MemoCell(const vx::FieldDescriptor& field, const uint8_t* record,
                                           std::string& scratch) {
  uint32_t block = 0;
  // A bad pointer ends here, so StoredMemo, which looks the block up again, does not name it a
  // second time. A field with no block is shown empty, not as a placeholder.
  if (!MemoBlock(field, record, block) || block == 0) return {};
  // Pictures and objects are no text to show; neither is any memo of a file that cannot be read.
  if (!memo_ || !memo_->Readable() || field.type != 'M') return kMemoPlaceholder;
  uint32_t type = 0;
  const std::string* bytes = StoredMemo(field, &type);
  if (!bytes) return {};
  // The type comes from the memo itself, so even an M field may turn out to hold something other
  // than text. An empty memo stays empty whatever its type.
  if (type != vx::dbf::kFoxMemoText && !bytes->empty()) return kMemoPlaceholder;
  return WithLineFeeds(*bytes, scratch);
}

Cell FoxRecordReader::Cell(const vx::FieldDescriptor& field, const DumpOptions& options,
                           std::string& scratch) {
  const uint8_t* record = table_.RecordBuffer();
  // Tested first, so the bytes of a null field are not decoded; the final true marks the cell as
  // null.
  if (flags_.IsNull(record, field)) return {{}, KindOfType(field.type), CellFault::kNone, true};
  if (vx::IsFoxMemoType(table_.Version(), field.type)) {
    // --raw alone keeps a FoxPro 2 memo's stored block number, as it does for dBase memos.
    if (options.raw && !memo_ && !visual_) return {Stored(field, record)};
    return {MemoCell(field, record, scratch), CellKind::kMemo};
  }
  if (visual_) return VisualFoxProCell(field, record, options, scratch);
  // Qualified because plain Cell names this method inside the class.
  return options.raw ? vxdbf::Cell{Stored(field, record)}
                     : CellOf(field, record, options.dateStyle, scratch);
}

Cell FoxRecordReader::VisualFoxProCell(const vx::FieldDescriptor& field, const uint8_t* record,
                                       const DumpOptions& options, std::string& scratch) const {
  const uint8_t* stored = record + field.offset;
  // The decoders below take a fixed 4 or 8 bytes and would run past a shorter field; such a field
  // breaks out to the empty cell at the end.
  const auto sized = [&](std::size_t wanted) { return field.length >= wanted; };
  // The types with a case of their own are shown decoded even with --raw; only the default case
  // looks at it.
  switch (field.type) {
    case 'I':
      if (sized(4)) return {Decimal(vx::FoxInteger(stored), scratch), CellKind::kNumber};
      break;
    case 'Y':
      if (sized(8)) return {Currency(vx::FoxCurrency(stored), scratch), CellKind::kNumber};
      break;
    case 'T':
      if (sized(8)) return {DateTime(stored, options.dateStyle, scratch), CellKind::kDate};
      break;
    case 'B':
      if (sized(8)) return {Decimal(vx::FoxDouble(stored), scratch), CellKind::kNumber};
      break;
    case 'V':
    case 'Q': {
      // The value may be shorter than the field, so its length comes from the record's flags and
      // the filler is not shown.
      const std::size_t length = flags_.ValueLength(record, field);
      if (field.type == 'Q') return {Hex(stored, length, scratch)};
      return {std::string_view(reinterpret_cast<const char*>(stored), length)};
    }
    case '0': return {Hex(stored, field.length, scratch)};
    default:
      return options.raw ? vxdbf::Cell{Stored(field, record)}
                         : CellOf(field, record, options.dateStyle, scratch);
  }
  return {{}, KindOfType(field.type)};  // a field too short for its type holds no value
}

std::unique_ptr<FoxRecordReader> OpenFoxReader(const TableLocation& location, vx::DbfTable& table,
                                               bool memoWanted) {
  const vx::TableKind* tableKind = vx::TableKindOf(table.Version());
  if (!tableKind || tableKind->family == vx::TableFamily::kDbase) return nullptr;
  if (!memoWanted || !table.HasMemo())
    return std::make_unique<FoxRecordReader>(table, nullptr, false);
  const std::filesystem::path& memoFile = location.foxMemoFile;
  if (const std::string kind = SpecialFileKind(memoFile); !kind.empty()) {
    Warn(location.hostFile.string(), "its memo file " + memoFile.string() + " is " + kind +
                                         ", not a plain file; memo fields are shown as ---MEMO---");
    // The true makes Damaged report the loss although no memo is read.
    return std::make_unique<FoxRecordReader>(table, nullptr, true);
  }
  auto memo = vx::Create<ToolFoxMemo>(location.dosName);
  // The outcome is not tested here: each memo cell asks Readable and falls back to the
  // placeholder.
  memo->Open();
  return std::make_unique<FoxRecordReader>(table, std::move(memo), false);
}

}  // namespace vxdbf
