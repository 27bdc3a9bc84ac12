#include "db/indexed_table.h"

#include <algorithm>
#include <cstring>

#include "db/dbf_format.h"

namespace vx {

namespace {

// The table's memo file reports through the table, so one error reaction (the work areas' hook,
// a test's recorder) sees every failure of the table, its memo included.
class TableMemo : public MemoFile {
 public:
  TableMemo(IndexedTable& owner, std::string_view tableName, uint8_t kind)
      : MemoFile(tableName, kind), owner_(owner) {}
  void Error(uint16_t code, uint16_t where) override { owner_.Error(code, where); }

 private:
  IndexedTable& owner_;
};

bool IsMoveCode(int64_t n) { return n >= goBottom && n <= goNext; }

uint64_t NextOrderStamp() {
  static uint64_t last = 0;
  return ++last;
}

}  // namespace

IndexedTable::IndexedTable(std::string_view name)
    : DbfTable(name), tableName_(name), orderStamp_(NextOrderStamp()) {}

void IndexedTable::NoteOrderChange() { orderStamp_ = NextOrderStamp(); }

// Closing here, while the object is still an IndexedTable, lets the close reach the indexes, the
// memo and the cache; the DbfTable destructor would only see its own part.
IndexedTable::~IndexedTable() { IndexedTable::Close(); }

bool IndexedTable::Start() {
  if (!DbfTable::Start()) return false;
  if (HasMemo() && dbf::KeepsMemoInDbt(Version())) {
    memo_ = Create<TableMemo>(*this, tableName_, Version());
  }
  return true;
}

void IndexedTable::Open() {
  DbfTable::Open();
  cacheStart_ = -1;
  if (memo_) memo_->Open();
}

void IndexedTable::Close() {
  ReleaseIndexLocks();
  if (memo_) memo_->Close();
  for (std::unique_ptr<IndexFile>& index : indexes_) index.reset();
  master_ = nullptr;
  indexCount_ = -1;
  SetReadCache(false);
  DbfTable::Close();
}

// --- Indexes -------------------------------------------------------------------------------------

int IndexedTable::AttachIndex(std::unique_ptr<IndexFile> index) {
  if (!index || index->Owner() != this) return 0;
  auto free = std::find(indexes_.begin(), indexes_.end(), nullptr);
  if (free == indexes_.end()) return 0;
  *free = std::move(index);
  indexCount_ = static_cast<int16_t>(std::count_if(
      indexes_.begin(), indexes_.end(), [](const auto& entry) { return entry != nullptr; }));
  return static_cast<int>(free - indexes_.begin()) + 1;
}

IndexFile* IndexedTable::Index(int slot) const {
  if (slot < 1 || slot > kMaxIndexes) return nullptr;
  return indexes_[static_cast<std::size_t>(slot - 1)].get();
}

bool IndexedTable::SetMasterIndex(int slot) {
  if (slot == 0) {
    master_ = nullptr;
    NoteOrderChange();
    return true;
  }
  IndexFile* index = Index(slot);
  if (!index) return false;
  master_ = index;
  NoteOrderChange();
  return true;
}

bool IndexedTable::IndexOnRecord() {
  if (!master_) return false;
  // Already there: under a key many records share, looking it up again would walk them all.
  if (RecNo() != 0 && master_->Navigate(inCurrent) == RecNo()) return true;
  uint32_t r = master_->Find(KeyValue(master_->Key()));
  while (r != RecNo() && r != 0) r = master_->Navigate(inNext);
  return r != 0;
}

void IndexedTable::UpdateIndexes(bool isNew) {
  if (indexCount_ <= 0) return;
  for (const std::unique_ptr<IndexFile>& index : indexes_) {
    if (index) index->UpdateKey(RecNo(), KeyValue(index->Key()), isNew);
  }
}

void IndexedTable::ParseKey(std::string_view expression, KeyDescriptor& d) {
  ParseKeyExpression(*this, expression, d);
}

std::string IndexedTable::KeyValue(const KeyDescriptor& d) { return KeyText(*this, d); }

// --- Writing -------------------------------------------------------------------------------------

bool IndexedTable::LockAppend() {
  ReleaseIndexLocks();
  return DbfTable::LockAppend();
}

bool IndexedTable::LockTable() {
  ReleaseIndexLocks();
  return DbfTable::LockTable();
}

bool IndexedTable::LockRecord() {
  ReleaseIndexLocks();
  return DbfTable::LockRecord();
}

void IndexedTable::Append() {
  ReleaseIndexLocks();
  // A failed append (no lock, unusable table) leaves RecNo where it was; the indexes must then
  // not receive a key for a record that was never written.
  const uint32_t before = RecNo();
  DbfTable::Append();
  if (RecNo() != before) UpdateIndexes(true);
}

void IndexedTable::WriteRecord(int64_t n) {
  ReleaseIndexLocks();
  if (!HoldsRecord(n)) {
    DbfTable::WriteRecord(n);  // appends, and Append above keeps the indexes
    return;
  }
  DbfTable::WriteRecord(n);
  // A write that failed (its lock refused, the disk) leaves the indexes describing the file.
  if (LastError() == dos::kOk) UpdateIndexes(false);
}

void IndexedTable::MemoInsertLine(int n, std::string_view text) {
  if (!memo_) return;
  ReleaseIndexLocks();
  memo_->PutLine(n <= 0 ? -1 : n - 1, text);
}

// --- Positioning ---------------------------------------------------------------------------------

void IndexedTable::Go(int64_t n) {
  SetEof(false);
  SetBof(false);
  // A record number goes straight to its record, accepted or not; 0 and codes below bottom are
  // the table's to refuse.
  if (!IsMoveCode(n)) {
    DbfTable::Go(n);
    return;
  }
  const bool cacheWasOn = cacheOn_;
  // Records in index order lie anywhere in the file: a run read ahead would only be thrown away.
  if (master_) cacheOn_ = false;
  GoInOrder(n);
  cacheOn_ = cacheWasOn;
}

void IndexedTable::GoInOrder(int64_t code) {
  const int64_t step = code == goTop ? goNext : code == goBottom ? goPrevious : code;
  while (true) {
    int64_t target = code;
    if (master_) {
      target = master_->Navigate(code);
      SetEof(master_->AtEnd());
      SetBof(master_->AtBegin());
      // An index that gives no record must say which end it reached; take the end if it does not.
      if (target <= 0 && !Eof() && !Bof()) SetEof(true);
    }
    if (Eof() || Bof()) return;
    DbfTable::Go(target);
    if (Eof() || Bof() || Accept()) return;
    code = step;
  }
}

void IndexedTable::StepInIndex(int32_t n, int64_t& pos, bool& eof, bool& bof) {
  const int64_t dir = n > 0 ? inNext : inPrevious;
  const int64_t edge = n > 0 ? inLast : inFirst;
  for (int64_t left = n > 0 ? int64_t{n} : -int64_t{n}; left > 0; --left) {
    const uint32_t r = master_->Navigate(dir);
    if (r > 0) {
      pos = r;
      eof = master_->AtEnd();
      bof = master_->AtBegin();
      continue;
    }
    pos = master_->Navigate(edge);
    eof = n > 0;
    bof = n < 0;
    return;
  }
}

void IndexedTable::StepInRecords(int32_t n, int64_t& pos, bool& eof, bool& bof) {
  pos = int64_t{RecNo()} + n;
  eof = pos > RecCount();
  bof = pos < 1;
  pos = std::clamp<int64_t>(pos, 1, std::max<int64_t>(1, RecCount()));
}

void IndexedTable::Skip(int32_t n) {
  if (n == 0) return;
  int64_t pos = RecNo();
  bool eof = false;
  bool bof = false;
  if (master_) {
    StepInIndex(n, pos, eof, bof);
  } else {
    StepInRecords(n, pos, eof, bof);
  }
  if (eof || bof) {
    if (pos > 0) Go(pos);
    if (eof) SetEof(true);
    if (bof) SetBof(true);
    return;
  }
  const int64_t dir = n > 0 ? goNext : goPrevious;
  Go(pos);
  while (!Accept() && !Eof() && !Bof()) Go(dir);
}

void IndexedTable::PositionAtBottomEof() {
  Go(goBottom);
  SetEof(true);
}

bool IndexedTable::Seek(std::string_view key) {
  found_ = false;
  if (!master_) return false;
  const uint32_t r = master_->Find(key);
  if (r == 0) {
    PositionAtBottomEof();
    return false;
  }
  Go(r);
  found_ = !Eof();  // an entry whose record is gone from the file is no find
  return found_;
}

bool IndexedTable::SoftSeek(std::string_view key) {
  found_ = false;
  if (!master_) return false;
  const uint32_t r = master_->Find(key);
  if (r > 0) {
    Go(r);
    found_ = !Eof();
    return found_;
  }
  const uint32_t next = master_->AtEnd() ? 0 : master_->Navigate(inCurrent);
  if (next == 0) {
    PositionAtBottomEof();
  } else {
    Go(next);
  }
  return false;
}

bool IndexedTable::Accept() { return !Deleted() || kShowDeleted; }

void IndexedTable::Progress(const ProgressValues& /*values*/) {}

// --- Read cache ----------------------------------------------------------------------------------

void IndexedTable::SetReadCache(bool on) {
  if (!on) {
    cache_.Release();
    cacheOn_ = false;
    cacheSize_ = cacheRecords_ = 0;
    cacheStart_ = cacheEnd_ = -1;
    return;
  }
  if (cacheOn_ || RecordLength() == 0) return;
  const int64_t largest = rt::MaxAvail();
  int64_t size = largest > kReadCacheLimit ? kReadCacheLimit : largest - kReadCacheReserve;
  size = std::max<int64_t>(size / RecordLength(), 1) * RecordLength();
  cache_ = rt::HeapBlock::Allocate(static_cast<std::size_t>(size));
  if (!cache_) return;  // no memory for even one record: reads keep going to the file
  cacheSize_ = static_cast<uint16_t>(size);
  cacheRecords_ = static_cast<uint16_t>(size / RecordLength());
  cacheStart_ = cacheEnd_ = -1;
  cacheOn_ = true;
}

// Only whole-record reads are served: a read of another size (a caller reading the header or a
// part of a record) would not fit what the cache hands out.
bool IndexedTable::IsCachedRead(int64_t position, uint32_t count) const {
  return cacheOn_ && cache_ && position >= HeaderLength() && count == RecordLength();
}

bool IndexedTable::InCache(int64_t position) const {
  return cacheStart_ >= 0 && position >= cacheStart_ && position <= cacheEnd_ &&
         (position - cacheStart_) % RecordLength() == 0;
}

void IndexedTable::FillCache(int64_t position) {
  DbfTable::ReadAt(position, cache_.data(), cacheSize_);
  const uint32_t wholeRecords = BytesDone() / RecordLength();
  if (wholeRecords == 0) {
    cacheStart_ = cacheEnd_ = -1;
    return;
  }
  cacheStart_ = position;
  cacheEnd_ = position + int64_t{wholeRecords - 1} * RecordLength();
}

void IndexedTable::ReadAt(int64_t position, void* buffer, uint32_t count) {
  if (!IsCachedRead(position, count)) {
    DbfTable::ReadAt(position, buffer, count);
    return;
  }
  if (!InCache(position)) FillCache(position);
  if (!InCache(position)) {
    SetBytesDone(0);  // the end of the file
    return;
  }
  std::memcpy(buffer, cache_.data() + (position - cacheStart_), RecordLength());
  SetBytesDone(RecordLength());
}

void IndexedTable::WriteAt(int64_t position, const void* buffer, uint32_t count) {
  ReleaseIndexLocks();
  DbfTable::WriteAt(position, buffer, count);
  cacheStart_ = cacheEnd_ = -1;
  NoteOrderChange();
}

}  // namespace vx
