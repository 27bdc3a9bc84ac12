/*
 * Reads and writes fixed-size records through host file calls, with one region lock per file and a
 * registry of all DataFile objects. Reset or Rewrite must come before any transfer, since they set
 * the handle and the record size by which positions and counts are turned into bytes. Most host
 * results go through Check, which keeps the code and reports a failure. A lock state shared by the
 * whole program decides whether lock requests reach the host, and a step at program end walks the
 * registry to release the locks still held.
 */
#include "db/data_file.h"

#include "db/engine_exit.h"
#include "platform/rt/test_reset.h"

namespace vx {

namespace {

struct LockState {
  bool setUp = false;
  bool shareAvailable = false;
  bool networkPresent = false;
  bool noLocking = false;
  bool retryCountChanged = false;
};

LockState& RawLockState() {
  static LockState& state = *new LockState;  // read by the end-of-program lock release
  return state;
}

// The first look at the locking state finds sharing and a network present, as they always were
// on the machines the engine was written for; only SetExclusive changes that afterwards.
LockState& Locking() {
  LockState& state = RawLockState();
  if (!state.setUp) {
    state.setUp = true;
    state.shareAvailable = true;
    state.networkPresent = true;
    state.noLocking = false;
  }
  return state;
}

// The registry refers to its files without owning them: a file leaves it in its destructor.
class FileRegistry : public PointerList {
 public:
  FileRegistry() : PointerList(32, 16) {}
  void FreeItem(ListItem*) override {}
};

// The locks go first, while the exclusive setting is still as the program left it. That setting is
// then cleared because SetSharingRetry would otherwise return without calling the host.
void ProgramEndStep() {
  ReleaseAllLocks();
  LockState& state = RawLockState();
  if (state.retryCountChanged) {
    state.noLocking = false;
    SetSharingRetry(1, 3);
  }
}

// Never destroyed: the end-of-program step walks it after static objects may be gone.
FileRegistry& Registry() {
  static FileRegistry* registry = [] {
    // Runs once, at the first use of the registry, so the end step is in place before any file can
    // be entered.
    AtProgramEnd(ProgramEndStep);
    return new FileRegistry;
  }();
  return *registry;
}

constexpr uint8_t kAccessBits = 0x07;
constexpr uint8_t kReadOnlyShared = dos::omRead | dos::omDenyWrite;  // 0x20
constexpr uint8_t kReadOnlyCompat = dos::omRead;                     // 0x00

}  // namespace

// --- DataFile ------------------------------------------------------------------------------------

DataFile::DataFile(std::string_view name, uint8_t openMode) {
  // Exclusive mode strips the sharing bits: 0x42 becomes 0x02, which is not above 8, so the file
  // counts as unshared. This must precede AssignName, which picks the read-only mode by shared_.
  openMode_ = Locking().noLocking ? (openMode & kAccessBits) : openMode;
  shared_ = openMode_ > 8;
  AssignName(name);
  Registry().Insert(this);
}

DataFile::~DataFile() {
  Close();
  Registry().Delete(this);
}

void DataFile::Error(uint16_t code, uint16_t where) { ReportEngineError(code, where); }

bool DataFile::Check(uint16_t code, uint16_t where) {
  // Success is stored too, so an earlier error does not linger.
  lastError_ = code;
  if (code != dos::kOk) Error(code, where);
  return code == dos::kOk;
}

void DataFile::AssignName(std::string_view name) {
  fileName_ = std::string(name.substr(0, kMaxFileName));
  exists_ = FindFileEntry(fileName_, foundEntry_);
  // A file that was not found has a cleared entry with no attributes, so the requested mode
  // stands.
  if (foundEntry_.attr & dos::faReadOnly) openMode_ = shared_ ? kReadOnlyShared : kReadOnlyCompat;
  position_ = 0;
}

bool DataFile::SeekRecord(int64_t position, uint16_t where) {
  uint32_t reached = 0;
  return Check(dos::Seek(handle_, position * recordSize_, dos::SeekOrigin::Begin, reached), where);
}

// A position of -1 means going on where the last transfer ended. With position_ at 10, a count of
// 4 returns 10 and moves position_ to 14 before the host is called, so the move does not depend on
// how much is transferred.
int64_t DataFile::StartTransfer(int64_t position, uint32_t count) {
  if (position == -1) position = position_;
  bytesDone_ = bytesTransferred_ = 0;
  position_ = position + count;
  return position;
}

void DataFile::CountTransferred(std::size_t bytes) {
  bytesTransferred_ = static_cast<uint32_t>(bytes);
  // Counts whole records only: 250 bytes in records of 100 make 2. The division needs the record
  // size of at least 1 that Reset and Rewrite set.
  bytesDone_ = bytesTransferred_ / recordSize_;
}

// A positioned read: the file pointer is not needed afterwards (every transfer names its place),
// and one host call serves where a seek and a read took two.
void DataFile::ReadAt(int64_t position, void* buffer, uint32_t count) {
  position = StartTransfer(position, count);
  std::size_t done = 0;
  // Any negative position other than -1 fails here without a host call; the unsigned cast would
  // turn it into a huge offset.
  const uint16_t code = position < 0
                            ? uint16_t{dos::kSeekError}
                            : dos::ReadAt(handle_, static_cast<uint64_t>(position) * recordSize_,
                                          buffer, std::size_t{count} * recordSize_, done);
  CountTransferred(done);
  Check(code, flReadAt);
}

// Positioned like ReadAt: one host call for the write, the file pointer left alone.
uint16_t DataFile::TransferOut(int64_t position, const void* buffer, uint32_t count) {
  position = StartTransfer(position, count);
  std::size_t done = 0;
  const uint16_t code = position < 0
                            ? uint16_t{dos::kSeekError}
                            : dos::WriteAt(handle_, static_cast<uint64_t>(position) * recordSize_,
                                           buffer, std::size_t{count} * recordSize_, done);
  CountTransferred(done);
  return code;
}

void DataFile::WriteAt(int64_t position, const void* buffer, uint32_t count) {
  if (Check(TransferOut(position, buffer, count), flWriteAt) && lockMode_ == lmCommitWrites)
    Commit();
}

void DataFile::WriteAtEnd(const void* buffer, uint32_t count, uint32_t back) {
  WriteAtEndOf(FileSize(), buffer, count, back);
}

void DataFile::WriteAtEndOf(uint32_t size, const void* buffer, uint32_t count, uint32_t back) {
  // With 10 records, back 0 appends at 10, back 1 overwrites record 9, and back 10 or more starts
  // at 0. The caller passes the size, which spares a second query when it is already known.
  const int64_t position = back < size ? int64_t{size} - back : 0;
  if (Check(TransferOut(position, buffer, count), flWriteAtEnd) &&
      (lockMode_ == lmCommitWrites || lockMode_ == lmCommitAppends)) {
    Commit();
  }
}

uint32_t DataFile::FileBytes() {
  uint32_t size = 0;
  if (!Check(dos::FileSize(handle_, size), flFileSize)) return 0;
  return size;
}

void DataFile::CutBackTo(uint32_t bytes) {
  uint32_t reached = 0;
  std::size_t done = 0;
  // A write of zero bytes makes DOS end the file at the file pointer, hence the seek first.
  // Failures are neither reported nor kept in lastError_.
  if (dos::Seek(handle_, bytes, dos::SeekOrigin::Begin, reached) == dos::kOk)
    dos::Write(handle_, nullptr, 0, done);
}

// An incomplete record at the end is not counted, and a failed size query gives 0.
uint32_t DataFile::FileSize() { return recordSize_ == 0 ? 0 : FileBytes() / recordSize_; }

void DataFile::ProbeSharing() {
  if (!shared_) return;
  // A trial lock on the first byte. Only kInvalidFunction, the answer of a host without sharing,
  // makes the file unshared; a region locked by someone else still proves sharing. In that case
  // Unlock has nothing to release and returns kOk, which clears the lock error.
  if (Lock(0, 1) == dos::kInvalidFunction) {
    shared_ = false;
  } else {
    lastError_ = Unlock();
  }
}

bool DataFile::Reset(uint16_t recordSize) {
  Close();
  dos::Handle handle = 0;
  if (!Check(dos::Open(fileName_, openMode_, handle), flReset)) return false;
  open_ = true;
  position_ = 0;
  recordSize_ = recordSize == 0 ? 1 : recordSize;
  handle_ = handle;
  // Has to follow the handle, through which the probe locks.
  ProbeSharing();
  return true;
}

void DataFile::Rewrite(uint16_t recordSize) {
  Close();
  dos::Handle handle = 0;
  const uint16_t code = dos::Create(fileName_, 0, handle);
  open_ = code == dos::kOk;
  Check(code, flRewrite);
  position_ = 0;
  recordSize_ = recordSize == 0 ? 1 : recordSize;
  handle_ = handle;
  if (open_) ProbeSharing();
}

void DataFile::Close() {
  if (!open_) return;
  // Unlocking, and the commit it may bring, needs the handle still open. open_ is cleared before
  // the host call and the result checked last, so the object already counts as closed when an
  // error is reported.
  if (locked_) Unlock();
  open_ = false;
  const uint16_t code = dos::Close(handle_);
  handle_ = 0;
  Check(code, flClose);
}

void DataFile::Commit() { Check(CommitHandle(handle_), flCommit); }

void DataFile::Erase() {
  // Erase, Rename and Truncate are refused on a shared file. A file opened with sharing bits
  // passes once ProbeSharing has found no sharing.
  if (shared_) {
    Check(dos::kAccessDenied, flErase);
    return;
  }
  Check(dos::Delete(fileName_), flErase);
}

void DataFile::Rename(std::string_view newName) {
  if (shared_) {
    Check(dos::kAccessDenied, flRename);
    return;
  }
  const std::string name(newName.substr(0, kMaxFileName));
  if (Check(dos::Rename(fileName_, name), flRename)) fileName_ = name;
}

void DataFile::Truncate(int64_t position) {
  if (shared_) {
    Check(dos::kAccessDenied, flTruncate);
    return;
  }
  if (position == -1) position = position_;
  // The zero-byte write below cuts at the file pointer, so a failed seek must stop here.
  if (!SeekRecord(position, flTruncate)) return;
  std::size_t done = 0;
  Check(dos::Write(handle_, nullptr, 0, done), flTruncate);
}

uint16_t DataFile::Lock(uint32_t offset, uint32_t length) {
  if (!shared_) return lastError_ = dos::kInvalidFunction;
  // A file holds one region at a time. Asking for the same one again succeeds without a host call
  // and is not counted, so a single Unlock releases it; a different one is a violation until then.
  if (locked_) {
    return lastError_ =
               (offset == lockOffset_ && length == lockLength_) ? dos::kOk : dos::kLockViolation;
  }
  lockOffset_ = offset;
  lockLength_ = length;
  lastError_ = LockRegion(handle_, offset, length);
  locked_ = lastError_ == dos::kOk;
  return lastError_;
}

uint16_t DataFile::LockFile() { return Lock(0, FileSize() * recordSize_); }

uint16_t DataFile::Unlock() {
  if (!locked_) return dos::kOk;
  const uint16_t result = UnlockRegion(handle_, lockOffset_, lockLength_);
  // A failed release leaves the lock on record, so Unlock can be tried again and ReleaseAllLocks
  // still finds it.
  locked_ = result != dos::kOk;
  if (lockMode_ == lmCommitOnUnlock) Commit();
  return result;
}

void DataFile::SetLockMode(uint8_t mode) { lockMode_ = mode; }

// --- Module routines -----------------------------------------------------------------------------

bool FindFileEntry(std::string_view name, dos::SearchRec& found) {
  // Cleared before anything can fail, as AssignName reads the attributes even when no file was
  // found.
  found = dos::SearchRec{};
  if (name.empty()) return false;
  constexpr uint8_t kFilesOfEveryKind =
      dos::faReadOnly | dos::faHidden | dos::faSystem | dos::faArchive;
  dos::SearchRec entry;
  if (dos::FindFirst(name, kFilesOfEveryKind, entry) != dos::kOk) return false;
  dos::FindClose(entry);
  found = entry;
  // The search is already closed, so the copy handed out must not carry its number.
  found.searchId = 0;
  return true;
}

// Closing a duplicate handle makes DOS write the file's buffers and directory entry while the
// original stays open. The result 1 or 2 names the step that failed.
uint16_t CommitHandle(dos::Handle handle) {
  dos::Handle duplicate = 0;
  if (dos::Duplicate(handle, duplicate) != dos::kOk) return 1;
  if (dos::Close(duplicate) != dos::kOk) return 2;
  return 0;
}

uint16_t LockRegion(dos::Handle handle, uint32_t offset, uint32_t length) {
  const LockState& state = Locking();
  // In exclusive mode the request is answered without the host: success as long as sharing is
  // available.
  if (state.noLocking) return state.shareAvailable ? dos::kOk : dos::kInvalidFunction;
  return dos::LockRegion(handle, offset, length);
}

uint16_t UnlockRegion(dos::Handle handle, uint32_t offset, uint32_t length) {
  const LockState& state = Locking();
  if (state.noLocking) return state.shareAvailable ? dos::kOk : dos::kInvalidFunction;
  return dos::UnlockRegion(handle, offset, length);
}

uint16_t SetSharingRetry(uint16_t delayLoops, uint16_t retries) {
  LockState& state = Locking();
  if (state.noLocking) return state.shareAvailable ? dos::kOk : dos::kInvalidFunction;
  // The host call takes the two numbers in the opposite order.
  dos::SetSharingRetry(retries, delayLoops);
  state.retryCountChanged = true;
  return dos::kOk;
}

// Affects lock calls at once, but a DataFile reads the setting for its open mode only in its
// constructor, so existing objects keep theirs.
void SetExclusive(bool on) {
  LockState& state = Locking();
  if (on || state.shareAvailable) state.noLocking = on;
}

bool IsExclusive() { return Locking().noLocking; }

bool IsNetwork() { return Locking().networkPresent; }

int OpenFileCount() { return Registry().Count(); }

DataFile* OpenFileAt(int index) {
  if (index < 0 || index >= Registry().Count()) return nullptr;
  return static_cast<DataFile*>(Registry().At(index));
}

void StartFileModule() { Registry(); }

void ReleaseAllLocks() {
  FileRegistry& registry = Registry();
  for (int i = 0; i < registry.Count(); ++i) {
    const auto* file = static_cast<const DataFile*>(registry.At(i));
    // Goes past DataFile::Unlock, so no commit follows and the object's own lock flag stays set.
    if (file->Locked()) UnlockRegion(file->Handle(), file->LockOffset(), file->LockLength());
  }
}

// Clears setUp as well, so the next call of Locking fills in the starting values again. The
// registry keeps its files.
void ResetFileModuleForTests() { RawLockState() = LockState{}; }

const rt::TestReset kTestReset(rt::kDbLevel, &ResetFileModuleForTests);

}  // namespace vx
