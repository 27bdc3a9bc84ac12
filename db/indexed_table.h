#pragma once
// IndexedTable: a DbfTable that can be navigated. It owns the table's memo file and up to 64
// attached indexes, one of which may control the order; it computes keys from key expressions,
// seeks on the controlling index, moves in its order past records that Accept refuses, keeps
// every attached index current after appends and record writes, and can read records through a
// cache for sequential work.
//
// Positioning: Go with a record number goes straight to that record (the controlling index is not
// moved); Go with a code (next, previous, top, bottom) and Skip follow the controlling index when
// there is one. MarkDeleted and Recall change only the deletion byte and touch no index.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "db/dbf_table.h"
#include "db/index_file.h"
#include "db/key_expression.h"
#include "db/memo_file.h"
#include "platform/rt/heap.h"

namespace vx {

using ProgressValues = std::array<uint16_t, 6>;

class IndexedTable : public DbfTable {
 public:
  static constexpr uint32_t kReadCacheLimit = 32768;
  // Memory left to other uses when the heap is too small for a full cache.
  static constexpr uint32_t kReadCacheReserve = 16384;
  // Deleted records are not skipped; a fixed setting.
  static constexpr bool kShowDeleted = true;
  static constexpr int kMaxIndexes = 64;

  explicit IndexedTable(std::string_view name);
  ~IndexedTable() override;

  // The table's construction steps, then its memo file when the version byte announces one that
  // the engine can read.
  bool Start() override;

  void Close() override;
  void ReadAt(int64_t position, void* buffer, uint32_t count) override;
  void WriteAt(int64_t position, const void* buffer, uint32_t count) override;
  void Append() override;
  void Go(int64_t n) override;
  void Open() override;
  void WriteRecord(int64_t n) override;
  // The table's locks, taken after the index locks kept between lookups went back (a program
  // waiting for one of those may hold the lock asked for).
  bool LockAppend() override;
  bool LockTable() override;
  bool LockRecord() override;

  // Positions on the record of key in the controlling index. Without a controlling index Found is
  // false and nothing moves; an absent key leaves the table on the last record with Eof set.
  virtual bool Seek(std::string_view key);
  // As Seek, but an absent key positions on the record with the next greater key (Eof only when
  // no key is greater).
  virtual bool SoftSeek(std::string_view key);
  virtual void ParseKey(std::string_view expression, KeyDescriptor& d);
  virtual std::string KeyValue(const KeyDescriptor& d);
  // n = 0 appends a line to the memo lines, n >= 1 inserts before line n; nothing without a memo.
  virtual void MemoInsertLine(int n, std::string_view text);
  virtual void SetReadCache(bool on);
  // Moves n records in the current order; Eof or Bof when the move ran past an end, which leaves
  // the table on the last or first record.
  virtual void Skip(int32_t n);
  virtual void Progress(const ProgressValues& values);
  // Whether navigation may stop on the record in the buffer.
  virtual bool Accept();

  // Attaching indexes. The table owns an attached index and destroys it when it closes; from then
  // on every append and record write updates it. Returns the entry (1..64), 0 when the index
  // belongs to another table or every entry is taken.
  int AttachIndex(std::unique_ptr<IndexFile> index);
  // Makes the index of entry slot the controlling one; 0 returns to record order. False for an
  // empty entry.
  bool SetMasterIndex(int slot);
  IndexFile* Index(int slot) const;
  // Puts the controlling index on the record in the buffer, so that ordered moves go on from it
  // (a move by record number leaves the index where it was). False when there is no controlling
  // index or it does not hold the record.
  bool IndexOnRecord();

  int16_t IndexCount() const { return indexCount_; }
  IndexFile* MasterIndex() const { return master_; }
  MemoFile* Memo() const { return memo_.get(); }
  int64_t CacheStart() const { return cacheStart_; }
  int64_t CacheEnd() const { return cacheEnd_; }
  uint16_t CacheRecords() const { return cacheRecords_; }
  uint16_t CacheSize() const { return cacheSize_; }
  bool CacheOn() const { return cacheOn_; }
  bool Found() const { return found_; }
  // Changes whenever something may have moved records in the order navigation follows: a write
  // to the table file through this object, another controlling index, a new record filter. No two
  // tables share a value, so a reader that kept where rows were can tell whether that still holds.
  uint64_t OrderStamp() const { return orderStamp_; }

 protected:
  void NoteOrderChange();

 private:
  void UpdateIndexes(bool isNew);
  void GoInOrder(int64_t code);
  void StepInIndex(int32_t n, int64_t& pos, bool& eof, bool& bof);
  void StepInRecords(int32_t n, int64_t& pos, bool& eof, bool& bof);
  void PositionAtBottomEof();
  bool IsCachedRead(int64_t position, uint32_t count) const;
  bool InCache(int64_t position) const;
  void FillCache(int64_t position);

  std::string tableName_;
  int16_t indexCount_ = -1;
  IndexFile* master_ = nullptr;
  std::array<std::unique_ptr<IndexFile>, kMaxIndexes> indexes_;
  std::unique_ptr<MemoFile> memo_;
  int64_t cacheStart_ = -1;
  int64_t cacheEnd_ = -1;
  rt::HeapBlock cache_;
  uint16_t cacheRecords_ = 0;
  uint16_t cacheSize_ = 0;
  bool cacheOn_ = false;
  bool found_ = false;
  uint64_t orderStamp_ = 0;
};

}  // namespace vx
