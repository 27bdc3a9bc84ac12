#include "db/dbf_table.h"

#include <algorithm>
#include <cstring>

#include "db/field_conversions.h"
#include "platform/rt/test_reset.h"

namespace vx {

namespace {

// A function-local static gives one value shared by every table in the program, initialized on
// first use, so tables built during static initialization can read it too.
uint16_t& RetryLimitSetting() {
  static uint16_t limit = 1000;
  return limit;
}

bool& ReadsVisualFoxProSetting() {
  static bool on = false;
  return on;
}

// Serves both as the length of the header lock and as the number of bytes WriteHeader writes, so
// the locked and the written range stay the same.
constexpr uint32_t kHeaderLockLength = 8;  // date and record count
constexpr std::size_t kReadAheadBytes = 64 * 1024;

bool LeftAligned(char type) { return type == 'C' || type == 'D' || type == 'L'; }

// Repeats a lock attempt the configured number of times plus one, without waiting in between:
// the DOS sharing retry setting does the waiting inside each attempt.
template <class Attempt>
bool Retry(Attempt attempt) {
  // The counter is wider than the 16-bit limit on purpose: with a limit of 65535 a 16-bit counter
  // would wrap to 0 and the loop would never end. A limit of 0 still makes one attempt.
  for (uint32_t i = 0; i <= DbfTable::RetryLimit(); ++i) {
    if (attempt()) return true;
  }
  return false;
}

}  // namespace

uint16_t DbfTable::RetryLimit() { return RetryLimitSetting(); }
void DbfTable::SetRetryLimit(uint16_t limit) { RetryLimitSetting() = limit; }
bool DbfTable::ReadsVisualFoxPro() { return ReadsVisualFoxProSetting(); }
// The setting is consulted while Start reads the header, so changing it does not affect a table
// that has already been started.
void DbfTable::SetReadsVisualFoxPro(bool on) { ReadsVisualFoxProSetting() = on; }

const rt::TestReset kTestReset(rt::kDbLevel, [] {
  RetryLimitSetting() = 1000;
  ReadsVisualFoxProSetting() = false;
});

DbfTable::DbfTable(std::string_view name)
    : DataFile(std::string(name) + ".DBF", kSharedReadWrite) {}

// Closing here writes a header update that is still pending before the object goes away.
DbfTable::~DbfTable() { Close(); }

// --- Construction --------------------------------------------------------------------------------

bool DbfTable::Start() {
  tableState_ = tsUnusable;
  if (!Exists()) {
    Error(dos::kFileNotFound, elTableOpen);
    return true;
  }
  if (!Reset(1)) return false;
  if (!ReadHeader() || !ReadDescriptors()) {
    // Nothing of a rejected structure survives to size a buffer or a position.
    fields_.clear();
    descriptorBytes_.clear();
    headerLength_ = recordLength_ = 0;
    recCount_ = 0;
    DataFile::Close();
    return true;
  }
  recNo_ = 0;
  eof_ = bof_ = false;
  if (!staysOpenAfterStart_) DataFile::Close();
  record_.assign(std::size_t{recordLength_} + 1, ' ');
  record_[recordLength_] = dbf::kEndOfFile;
  tableLocked_ = false;
  lockCount_ = 0;
  hasMemo_ = dbf::TableHasMemo(version_, fields_);
  deleted_ = false;
  tableState_ = tsClosed;
  return true;
}

bool DbfTable::ReadHeader() {
  // A short read is tested before anything is decoded, so a file under 32 bytes is reported as
  // damaged and not judged by leftover bytes in header_.
  ReadAt(0, header_, dbf::kHeaderSize);
  if (BytesDone() < dbf::kHeaderSize) {
    Error(erDamagedTable, elTableOpen);
    return false;
  }
  const dbf::HeaderInfo info = dbf::ReadHeaderInfo(header_);
  const bool readOnly = ReadsVisualFoxPro() && dbf::IsVisualFoxPro(info.version);
  if (!dbf::IsAcceptedVersion(info.version) && !readOnly) {
    version_ = 0;
    Error(erBadVersion, elTableOpen);
    return false;
  }
  version_ = info.version;
  headerLength_ = info.headerLength;
  recordLength_ = info.recordLength;
  // ReadDescriptors subtracts 33 from the header length and CountRecords divides by the record
  // length, so both must be checked before either is used.
  if (!dbf::HeaderLengthsUsable(info)) {
    Error(erDamagedTable, elTableOpen);
    return false;
  }
  return true;
}

// The descriptors are found by walking them up to their end mark: a header length that ends
// before the mark would put the first record over the descriptors, so a write there would
// change a field's name.
bool DbfTable::ReadDescriptors() {
  recCount_ = CountRecords();
  descriptorBytes_.assign(headerLength_ - dbf::kHeaderSize, 0);
  ReadAt(-1, descriptorBytes_.data(), static_cast<uint32_t>(descriptorBytes_.size()));
  if (BytesDone() + 1 < descriptorBytes_.size()) {
    Error(erDamagedTable, elTableOpen);
    return false;
  }
  const uint16_t fault =
      dbf::LayFields(descriptorBytes_.data(), BytesDone(), recordLength_, fields_);
  if (fault == 0) return true;
  Error(erDamagedTable, fault);
  if (!ReadsDamagedTables()) return false;
  layoutFault_ = fault;
  return true;
}

// --- Opening and closing ------------------------------------------------------------------------

void DbfTable::Open() {
  if (tableState_ != tsClosed) return;
  const bool stayedOpen = IsOpen();  // counted at start-up, a moment ago
  if (!stayedOpen && !Reset(1)) return;
  tableState_ = tsOpen;
  if (!stayedOpen) recCount_ = CountRecords();  // the table may have been made long before
  recNo_ = 0;
  lockCount_ = 0;
  readAheadStart_ = -1;
}

void DbfTable::Close() {
  if (tableState_ == tsUnusable) {
    DataFile::Close();
    return;
  }
  if (tableState_ == tsClosed) return;
  // The header must be written while the file is still open. Tables that were only read skip this,
  // so their date of last update does not change.
  if (tableState_ == tsModified) WriteHeader();
  DataFile::Close();
  tableState_ = tsClosed;
  readAheadStart_ = -1;
}

void DbfTable::Commit() {
  const uint8_t mode = LockMode();
  SetLockMode(lmNoCommit);
  // Written before the file's own commit, so that the commit covers the new date and record count
  // as well.
  WriteHeader();
  SetLockMode(mode);
  DataFile::Commit();
}

// Derives the count from the file size, not from the header, so appends by other programs are
// seen. With a header of 97 bytes and records of 20, a size of 158 gives 61 / 20 = 3; the
// remainder of 1 is the end mark.
uint32_t DbfTable::CountRecords() {
  if (recordLength_ == 0) return 0;
  const uint32_t size = FileSize();
  return size < headerLength_ ? 0 : (size - headerLength_) / recordLength_;
}

// --- Positioning ---------------------------------------------------------------------------------

int64_t DbfTable::RecordOffset(uint32_t n) const {
  // Record numbers start at 1, so record 1 lies directly behind the header. The 64-bit arithmetic
  // keeps a large record number from overflowing.
  return int64_t{headerLength_} + (int64_t{n} - 1) * recordLength_;
}

void DbfTable::Go(int64_t n) {
  if (!HoldsRecord(1)) {  // counted again first: another program may have appended
    eof_ = bof_ = true;
    return;
  }
  eof_ = bof_ = false;
  int64_t target = 0;
  switch (n) {
    case goNext: target = int64_t{recNo_} + 1; break;
    case goPrevious:
      // Without a current record there is nothing before it either.
      if (recNo_ <= 1) {
        bof_ = true;
        return;
      }
      target = int64_t{recNo_} - 1;
      break;
    case goTop: target = 1; break;
    case goBottom:
      recCount_ = CountRecords();
      target = recCount_;
      break;
    default:
      if (n < 1) {
        Error(erBadRecordNumber, elGo);
        return;
      }
      if (!HoldsRecord(n)) {
        eof_ = true;
        return;
      }
      target = n;
  }
  if (target < 1 || target > UINT32_MAX) {
    eof_ = true;
    return;
  }
  if (!ReadRecord(static_cast<uint32_t>(target))) {
    eof_ = true;
    return;
  }
  recNo_ = static_cast<uint32_t>(target);
  deleted_ = record_[0] == dbf::kDeletedMark;
}

bool DbfTable::ReadRecord(uint32_t target) {
  const int64_t offset = RecordOffset(target);
  // A non-empty read-ahead buffer is itself the switch for reading ahead; there is no separate
  // flag.
  if (!readAhead_.empty()) return ReadRecordAhead(offset);
  ReadAt(offset, record_.data(), recordLength_);
  return BytesDone() >= recordLength_;
}

bool DbfTable::ReadRecordAhead(int64_t offset) {
  // The whole record must lie in the buffer, since the last read may have ended in the middle of
  // one.
  const bool inBuffer = readAheadStart_ >= 0 && offset >= readAheadStart_ &&
                        offset + recordLength_ <= readAheadStart_ + readAheadBytes_;
  if (!inBuffer) {
    // The refill starts at the wanted record, so reading forward is served from memory, while each
    // step backward past the buffer's start costs a new read.
    DataFile::ReadAt(offset, readAhead_.data(), static_cast<uint32_t>(readAhead_.size()));
    readAheadStart_ = offset;
    readAheadBytes_ = BytesDone();
    if (readAheadBytes_ < recordLength_) {
      // Too few bytes for even one record: the buffer is marked empty so that a later call reads
      // the file again.
      readAheadStart_ = -1;
      return false;
    }
  }
  std::memcpy(record_.data(), readAhead_.data() + (offset - readAheadStart_), recordLength_);
  return true;
}

void DbfTable::SetReadAhead(bool on) {
  readAheadStart_ = -1;
  if (!on || recordLength_ == 0) {
    readAhead_.clear();
    readAhead_.shrink_to_fit();
    return;
  }
  // Whole records only: for records of 100 bytes, 65536 / 100 = 655 records, a buffer of 65500
  // bytes.
  const std::size_t records = std::max<std::size_t>(1, kReadAheadBytes / recordLength_);
  readAhead_.assign(records * recordLength_, 0);
}

// --- Writing -------------------------------------------------------------------------------------

bool DbfTable::SizeFitsLayout(uint32_t& size) {
  size = HoldsAppendLock() ? appendLockedSize_ : FileBytes();
  if (recordLength_ == 0 || size < headerLength_) return false;
  return (size - headerLength_) % recordLength_ <= 1;
}

bool DbfTable::AcquireAppendLock() {
  // LockAppend looks up the file size anew on each attempt, so a retry aims at the current end
  // even if the file has grown meanwhile.
  if (Retry([this] { return LockAppend(); })) return true;
  Error(dos::kAccessDenied, elAppendLock);
  return false;
}

// Undoes an append that came up short: the file back to its old size, its end mark back in place.
// The old last byte was the end mark, as the file's size fitted the layout with one byte over.
void DbfTable::GiveBackEnd(uint32_t size, uint32_t rest) {
  CutBackTo(size);
  // The failed append started on top of the old end mark, so cutting the file back to its size
  // alone would leave the record's first byte in that place.
  if (rest == 1) DataFile::WriteAt(size - 1, &dbf::kEndOfFile, 1);
}

bool DbfTable::HoldsRecord(int64_t n) {
  if (n < 1) return false;
  if (n > recCount_ && IsOpen()) recCount_ = CountRecords();
  return n <= recCount_;
}

// A table the engine only reads, and one whose layout is damaged, keep every byte: the fields of
// the one are not the engine's to store, the records of the other are not where its header says.
bool DbfTable::WritesBarred() const {
  return layoutFault_ != 0 || !dbf::IsAcceptedVersion(version_);
}

bool DbfTable::RefusesWrites() {
  if (!WritesBarred()) return false;
  // Check leaves the code in LastError, which tells the index level that nothing was written.
  if (layoutFault_ != 0) {
    Check(erDamagedTable, layoutFault_);
  } else {
    Check(erBadVersion, elReadOnlyVersion);
  }
  return true;
}

void DbfTable::Append() {
  if (tableState_ == tsUnusable || RefusesWrites()) return;
  if (IsNetwork() && !AcquireAppendLock()) return;
  uint32_t size = 0;
  if (!SizeFitsLayout(size)) {
    UnlockRecord();
    Error(erDamagedTable, elAppendSize);
    return;
  }
  readAheadStart_ = -1;
  const uint32_t rest = (size - headerLength_) % recordLength_;
  const uint32_t bytes = uint32_t{recordLength_} + 1;
  WriteAtEndOf(size, record_.data(), bytes, rest);  // a table's records are bytes: size counts them
  if (BytesTransferred() < bytes) {
    const bool reported = LastError() != dos::kOk;
    GiveBackEnd(size, rest);
    UnlockRecord();
    if (!reported) Error(erDiskFull, flWriteAtEnd);
    return;
  }
  tableState_ = tsModified;
  UnlockRecord();
  // The number of the record just written, from where it went: the count known before may be
  // stale when other programs appended since this table last looked.
  recNo_ = (size - rest - headerLength_) / recordLength_ + 1;
  WriteHeader();
}

void DbfTable::WriteRecord(int64_t n) {
  if (tableState_ == tsUnusable || RefusesWrites()) return;
  if (!HoldsRecord(n)) {
    Append();
    return;
  }
  const uint32_t remembered = recNo_;
  recNo_ = static_cast<uint32_t>(n);
  if (IsNetwork() && !Retry([this] { return LockRecord(); })) {
    Error(dos::kAccessDenied, elRecordLock);
    recNo_ = remembered;
    return;
  }
  uint32_t size = 0;
  if (!SizeFitsLayout(size) || RecordOffset(recNo_) + recordLength_ > size) {
    UnlockRecord();
    recNo_ = remembered;
    Check(erDamagedTable,
          elRecordWriteSize);  // LastError tells the index level nothing was written
    return;
  }
  tableState_ = tsModified;
  readAheadStart_ = -1;
  WriteAt(RecordOffset(recNo_), record_.data(), recordLength_);
  UnlockRecord();
}

void DbfTable::Post() { WriteRecord(recNo_); }

bool DbfTable::LockHeaderBytes() {
  return Retry([this] { return LockRegion(Handle(), 0, kHeaderLockLength) == dos::kOk; });
}

void DbfTable::WriteHeader() {
  // Nothing was written to a read-only table, so its header has nothing to record.
  if (tableState_ == tsUnusable || WritesBarred()) return;
  const bool lockHere = Shared() && !tableLocked_;
  if (lockHere && !LockHeaderBytes()) {
    Error(dos::kAccessDenied, elHeaderLock);
    return;
  }
  const dos::Date today = dos::GetDate();
  header_[1] = static_cast<uint8_t>(today.year - 1900);
  header_[2] = today.month;
  header_[3] = today.day;
  recCount_ = CountRecords();
  dbf::Put32(header_ + 4, recCount_);
  WriteAt(0, header_, kHeaderLockLength);
  if (lockHere) UnlockRegion(Handle(), 0, kHeaderLockLength);
  tableState_ = tsOpen;
}

void DbfTable::BlankRecord() {
  // Leaves out the last byte, the end-of-file mark that Append writes behind the record.
  if (!record_.empty()) std::fill(record_.begin(), record_.end() - 1, ' ');
}

void DbfTable::WriteDeletionMark(bool deleted) {
  if (record_.empty()) return;
  deleted_ = deleted;
  record_[0] = deleted ? dbf::kDeletedMark : dbf::kActiveMark;
  // Writes the whole buffer, so field changes not yet posted go to the file along with the mark.
  // The qualified name keeps the call in this class even if a derived class overrides WriteRecord.
  DbfTable::WriteRecord(recNo_);
}

void DbfTable::MarkDeleted() { WriteDeletionMark(true); }
void DbfTable::Recall() { WriteDeletionMark(false); }

// --- Locks ---------------------------------------------------------------------------------------

bool DbfTable::LockRequest(uint32_t offset, uint32_t length) {
  if (!Shared()) return true;
  if (!Locked()) lockCount_ = 0;
  const bool granted = tableLocked_ || Lock(offset, length) == dos::kOk;
  if (granted) ++lockCount_;
  return granted;
}

bool DbfTable::LockRecord() {
  // The region is the record's own byte range moved up by kLockBase, so different records never
  // share a locked byte.
  return LockRequest(static_cast<uint32_t>(kLockBase + RecordOffset(recNo_)), recordLength_);
}

bool DbfTable::HoldsAppendLock() const {
  return Shared() && Locked() && !tableLocked_ && LockOffset() == kLockBase + appendLockedSize_ &&
         LockLength() == uint32_t{recordLength_} + 1;
}

bool DbfTable::LockAppend() {
  if (!Shared()) return true;  // every lock request succeeds at once on a file that is not shared
  // Taken again (Append inside a caller's hold): the end is where it was found under the lock.
  if (HoldsAppendLock()) {
    ++lockCount_;
    return true;
  }
  const uint32_t size = FileSize();
  if (!LockRequest(kLockBase + size, uint32_t{recordLength_} + 1)) return false;
  if (!Shared() || tableLocked_ || lockCount_ > 1) return true;
  // Another program may have appended between the look at the size and the lock; its region is
  // then already free again, and holding it would let two programs write at the same end.
  if (FileSize() == size) {
    appendLockedSize_ = size * RecordSize();
    return true;
  }
  Unlock();
  lockCount_ = 0;
  return false;
}

bool DbfTable::LockTable() {
  // Starts at the base that record and append locks are counted from, so it spans their regions
  // and conflicts with those held by other programs.
  tableLocked_ = LockRequest(kLockBase, kLockBase - 1);
  return tableLocked_;
}

void DbfTable::UnlockRecord() {
  if (!Locked()) {
    lockCount_ = 0;
    return;
  }
  if (lockCount_ > 0) --lockCount_;
  // An outer caller still holds the lock, so neither the release nor the header update happens
  // yet.
  if (lockCount_ > 0) return;
  Unlock();
  if (LockMode() == lmCommitOnUnlock) WriteHeader();
  tableLocked_ = false;
}

// --- Fields --------------------------------------------------------------------------------------

const FieldDescriptor* DbfTable::Field(int n) const {
  if (n < 1 || n > static_cast<int>(fields_.size())) return nullptr;
  return &fields_[static_cast<std::size_t>(n - 1)];
}

// Trailing blanks and case in the requested name do not matter. lastField_ is cleared first, so a
// failed search leaves it null, whereas NumberedField keeps the previous field when the number is
// out of range.
const FieldDescriptor* DbfTable::FieldByName(std::string_view name) {
  const std::string wanted = UpperStr(TrimRight(name));
  lastField_ = nullptr;
  for (const FieldDescriptor& field : fields_) {
    if (field.name == wanted) {
      lastField_ = &field;
      break;
    }
  }
  return lastField_;
}

const FieldDescriptor* DbfTable::NumberedField(int n) {
  const FieldDescriptor* field = Field(n);
  if (field) lastField_ = field;
  return field;
}

// Only an unknown name gives null. A field of another type is reported but still returned, so the
// caller's access goes ahead after the error.
const FieldDescriptor* DbfTable::TypedField(std::string_view name, char type) {
  const FieldDescriptor* field = FieldByName(name);
  if (!field) {
    Error(erNoSuchField, elTypedAccess);
  } else if (field->type != type) {
    Error(erWrongFieldType, elTypedAccess);
  }
  return field;
}

std::string DbfTable::RawText(const FieldDescriptor* field) const {
  if (!field) return {};
  return std::string(reinterpret_cast<const char*>(record_.data()) + field->offset, field->length);
}

void DbfTable::Store(const FieldDescriptor* field, std::string_view text) {
  if (!field) return;
  if (field->length > kShortStringMax) return StoreLong(field, text);
  const ShortString padded = LeftAligned(field->type) ? PadRightBlank(text, field->length)
                                                      : PadLeftBlank(text, field->length);
  std::memcpy(record_.data() + field->offset, padded.data(), field->length);
}

// A character field past 255 bytes (the length's high byte kept in the decimals byte) takes the
// text left-aligned as every character field does, blank-padded over its whole length.
void DbfTable::StoreLong(const FieldDescriptor* field, std::string_view text) {
  uint8_t* to = record_.data() + field->offset;
  const std::size_t taken = std::min<std::size_t>(text.size(), field->length);
  std::memcpy(to, text.data(), taken);
  std::memset(to + taken, ' ', field->length - taken);
}

std::string DbfTable::GetRaw(std::string_view name) { return RawText(FieldByName(name)); }
std::string DbfTable::GetRawN(int n) { return RawText(NumberedField(n)); }
void DbfTable::PutRaw(std::string_view name, std::string_view text) {
  Store(FieldByName(name), text);
}
void DbfTable::PutRawN(int n, std::string_view text) { Store(NumberedField(n), text); }

uint8_t DbfTable::FieldDecimals(int n) {
  const FieldDescriptor* field = NumberedField(n);
  return field ? field->decimals : 0;
}

uint16_t DbfTable::FieldLength(int n) {
  const FieldDescriptor* field = NumberedField(n);
  return field ? field->length : 0;
}

std::string DbfTable::FieldName(int n) {
  const FieldDescriptor* field = NumberedField(n);
  return field ? field->name.substr(0, 10) : std::string();
}

char DbfTable::FieldType(int n) {
  const FieldDescriptor* field = NumberedField(n);
  return field ? field->type : '\0';
}

DayNumber DbfTable::GetDate(std::string_view name) {
  const FieldDescriptor* field = TypedField(name, 'D');
  return field ? FieldDate(RawText(field)) : 0;
}

// The access by number makes no type check, unlike GetDate; a number out of range gives 0 without
// an error.
DayNumber DbfTable::GetDateN(int n) {
  const FieldDescriptor* field = NumberedField(n);
  return field ? FieldDate(RawText(field)) : 0;
}

void DbfTable::PutDate(std::string_view name, DayNumber day) {
  Store(TypedField(name, 'D'), DayToDTOS(day));
}
void DbfTable::PutDateN(int n, DayNumber day) { Store(NumberedField(n), DayToDTOS(day)); }

bool DbfTable::GetLogical(std::string_view name) {
  return TextToBool(RawText(TypedField(name, 'L')));
}
bool DbfTable::GetLogicalN(int n) { return TextToBool(RawText(NumberedField(n))); }
void DbfTable::PutLogical(std::string_view name, bool value) {
  Store(TypedField(name, 'L'), BoolToText(value));
}
void DbfTable::PutLogicalN(int n, bool value) { Store(NumberedField(n), BoolToText(value)); }

long double DbfTable::GetNumber(std::string_view name) {
  return TextToReal(RawText(TypedField(name, 'N')));
}
long double DbfTable::GetNumberN(int n) { return TextToReal(RawText(NumberedField(n))); }

void DbfTable::PutNumber(std::string_view name, long double value) {
  const FieldDescriptor* field = TypedField(name, 'N');
  // The field's own length and decimal count shape the text, so the same value may be stored
  // differently in two fields.
  if (field) Store(field, RealToText(value, field->length, field->decimals));
}

void DbfTable::PutNumberN(int n, long double value) {
  const FieldDescriptor* field = NumberedField(n);
  if (field) Store(field, RealToText(value, field->length, field->decimals));
}

std::string DbfTable::DisplayText(const FieldDescriptor* field) const {
  if (!field) return {};
  // Views into the record buffer: a dump asks for every field of every record.
  std::string_view text(reinterpret_cast<const char*>(record_.data()) + field->offset,
                        field->length);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const auto withoutLeadingSpaces = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
  };
  switch (field->type) {
    case 'D': {
      const DayNumber day = FieldDate(text);
      if (day > 0) return DayToText(day);
      return CenturyOn() ? "00/00/0000" : "00/00/00";
    }
    case 'L': return BoolToText(TextToBool(text));
    case 'M': return withoutLeadingSpaces(text) > "0" ? "---MEMO---" : "---memo---";
    case 'N':
    case 'F': return std::string(withoutLeadingSpaces(text));
    default: return std::string(text);
  }
}

// The counterpart of DisplayText for dates: typed text is turned into a day number and stored as
// YYYYMMDD. Other types are stored as given, with Store's padding.
void DbfTable::StoreDisplayText(const FieldDescriptor* field, std::string_view text) {
  if (!field) return;
  if (field->type == 'D') {
    Store(field, DayToDTOS(TextToDay(text)));
  } else {
    Store(field, text);
  }
}

std::string DbfTable::GetText(std::string_view name) { return DisplayText(FieldByName(name)); }
std::string DbfTable::GetTextN(int n) { return DisplayText(NumberedField(n)); }
void DbfTable::PutText(std::string_view name, std::string_view text) {
  StoreDisplayText(FieldByName(name), text);
}
void DbfTable::PutTextN(int n, std::string_view text) { StoreDisplayText(NumberedField(n), text); }

}  // namespace vx
