#pragma once
// DataFile: one DOS file of the database engine, addressed in fixed-size records, with one locked
// byte region, a commit that forces the data to disk and a single virtual Error through which
// every failure is reported. The module also keeps the registry of live file objects (so their
// locks are released when the program ends) and the program-wide choice between shared and
// exclusive use.
//
// Construction only names the file. Work that can fail while an object starts up belongs in
// Start, which Create runs once the object is complete, so the failure reaches the Error of the
// most derived class (C++ would call the base Error from inside a constructor).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "db/pointer_list.h"
#include "platform/dos/dos.h"

namespace vx {

// Where a file operation failed, for Error(code, where).
enum FileLocation : uint16_t {
  flReadAt = 1101,
  flWriteAt = 1102,
  flClose = 1103,
  flErase = 1104,
  flFileSize = 1105,
  flRename = 1106,
  flReset = 1107,
  flRewrite = 1108,
  flTruncate = 1109,
  flCommit = 1111,
  flWriteAtEnd = 1112,
};

// Automatic commits (SetLockMode).
enum LockModeCode : uint8_t {
  lmNoCommit = 0,
  lmCommitWrites = 1,    // after every WriteAt and WriteAtEnd
  lmCommitAppends = 2,   // after WriteAtEnd only
  lmCommitOnUnlock = 3,  // after Unlock (tables also refresh their header then)
};

class DataFile : public ListItem {
 public:
  static constexpr std::size_t kMaxFileName = 80;
  static constexpr uint8_t kSharedReadWrite = dos::omReadWrite | dos::omDenyNone;  // 0x42

  DataFile(std::string_view name, uint8_t openMode);
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // The default reaction is the engine's (engine_exit.h): the error is kept, and the program
  // ends with the code as its exit status unless an error hook lets the call return.
  virtual void Error(uint16_t code, uint16_t where);
  ~DataFile() override;
  // Writes count records at FileSize - back (heirs overwrite a trailing end-of-file byte).
  virtual void WriteAtEnd(const void* buffer, uint32_t count, uint32_t back);
  virtual void AssignName(std::string_view name);
  virtual void Close();
  virtual void Erase();
  virtual uint32_t FileSize();
  virtual void Commit();
  virtual uint16_t LockFile();
  virtual uint16_t Lock(uint32_t offset, uint32_t length);
  // position -1 continues at Position.
  virtual void ReadAt(int64_t position, void* buffer, uint32_t count);
  virtual void Rename(std::string_view newName);
  virtual bool Reset(uint16_t recordSize);
  virtual void Rewrite(uint16_t recordSize);
  virtual void SetLockMode(uint8_t mode);
  virtual void Truncate(int64_t position);
  virtual uint16_t Unlock();
  virtual void WriteAt(int64_t position, const void* buffer, uint32_t count);

  // The start-up step Create runs after construction; false means "no object".
  virtual bool Start() { return true; }

  uint16_t LastError() const { return lastError_; }
  bool Exists() const { return exists_; }
  const std::string& FileName() const { return fileName_; }
  int64_t Position() const { return position_; }
  uint16_t RecordSize() const { return recordSize_; }
  bool Shared() const { return shared_; }
  uint8_t OpenMode() const { return openMode_; }
  const dos::SearchRec& FoundEntry() const { return foundEntry_; }
  uint8_t LockMode() const { return lockMode_; }
  uint32_t BytesDone() const { return bytesDone_; }
  bool Locked() const { return locked_; }
  uint32_t LockOffset() const { return lockOffset_; }
  uint32_t LockLength() const { return lockLength_; }
  bool IsOpen() const { return open_; }
  dos::Handle Handle() const { return handle_; }

 protected:
  // Bytes of the last transfer, including a trailing part record that BytesDone does not count.
  uint32_t BytesTransferred() const { return bytesTransferred_; }
  // The file's length in bytes (FileSize counts whole records).
  uint32_t FileBytes();
  // WriteAtEnd on a file whose size in records the caller has just taken (under its lock).
  void WriteAtEndOf(uint32_t size, const void* buffer, uint32_t count, uint32_t back);
  // Cuts the file back to bytes: the undoing of the caller's own write that could not be
  // completed, so it is allowed on a shared file too (the caller holds the region it wrote).
  void CutBackTo(uint32_t bytes);
  // Stores code in LastError and reports it when it is not 0.
  bool Check(uint16_t code, uint16_t where);
  void SetOpenMode(uint8_t mode) { openMode_ = mode; }
  // For heirs that answer a read from memory: the counts the file read would have left.
  void SetBytesDone(uint32_t records) {
    bytesDone_ = records;
    bytesTransferred_ = records * recordSize_;
  }

 private:
  void ProbeSharing();
  bool SeekRecord(int64_t position, uint16_t where);
  // The common start of every transfer: resolves -1 to the current position, clears the counts
  // and moves past the records; the place of the first record.
  int64_t StartTransfer(int64_t position, uint32_t count);
  // The write of WriteAt and WriteAtEndOf; the DOS result.
  uint16_t TransferOut(int64_t position, const void* buffer, uint32_t count);
  void CountTransferred(std::size_t bytes);

  dos::Handle handle_ = 0;
  uint16_t lastError_ = 0;
  bool exists_ = false;
  std::string fileName_;
  int64_t position_ = 0;
  uint16_t recordSize_ = 0;
  bool shared_ = false;
  uint8_t openMode_ = 0;
  bool open_ = false;
  dos::SearchRec foundEntry_;
  uint8_t lockMode_ = lmNoCommit;
  uint32_t bytesDone_ = 0;
  uint32_t bytesTransferred_ = 0;
  bool locked_ = false;
  uint32_t lockOffset_ = 0;
  uint32_t lockLength_ = 0;
};

// Builds a database object and runs its start-up step; empty when the object could not start.
template <class T, class... Args>
std::unique_ptr<T> Create(Args&&... args) {
  auto object = std::make_unique<T>(std::forward<Args>(args)...);
  if (!object->Start()) return nullptr;
  return object;
}

// --- Module routines ---------------------------------------------------------------------------
// False for an empty name; otherwise the DOS find-first result, entry in found (zeroed on failure).
bool FindFileEntry(std::string_view name, dos::SearchRec& found);
// Forces a handle's data to disk by closing a duplicate: 0, 1 (duplicate failed), 2 (close failed).
uint16_t CommitHandle(dos::Handle handle);
// DOS region locks; with exclusive use on they succeed without asking DOS.
uint16_t LockRegion(dos::Handle handle, uint32_t offset, uint32_t length);
uint16_t UnlockRegion(dos::Handle handle, uint32_t offset, uint32_t length);
// The DOS sharing retry setting: delay loops between retries, and the number of retries.
uint16_t SetSharingRetry(uint16_t delayLoops, uint16_t retries);
// Exclusive use: new file objects open without sharing bits and take no locks.
void SetExclusive(bool on);
bool IsExclusive();
bool IsNetwork();
// The registered file objects (for the end-of-program step and tests).
int OpenFileCount();
DataFile* OpenFileAt(int index);
// Releases every region still locked by a registered object, as the program's end does.
void ReleaseAllLocks();
// Chains the end-of-program lock release (otherwise chained when the first file registers). Modules
// whose end steps close files start after this, so their steps run before the release.
void StartFileModule();
// Lock state flags back to their first-use values (tests).
void ResetFileModuleForTests();

}  // namespace vx
