#pragma once
// What the commands that rewrite a table share (import, pack, zap): the table held exclusively
// for the whole command, so no other program sees it half changed, and staged copies of its
// files - the table, its memo file, the index files given - that replace the old set as one.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/vxdbf/file_switch.h"
#include "tools/vxdbf/table_location.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

// A table opened so that no other program may open it meanwhile: refused, with the reason,
// while another has it open.
class ExclusiveTable : public ToolTable {
 public:
  ExclusiveTable(std::string_view dosName, std::string subject);
};

// Records gathered in memory and written behind a staged table's last record in large writes;
// a write that fails (a full disk) ends the tool, and the staged set goes with it.
class StagedRecords {
 public:
  // end: the byte the first record goes to.
  StagedRecords(const std::filesystem::path& file, const std::string& subject, uint64_t end);
  ~StagedRecords();
  StagedRecords(const StagedRecords&) = delete;
  StagedRecords& operator=(const StagedRecords&) = delete;
  void Add(const uint8_t* record, std::size_t length);
  void Flush();
  // The end-of-file byte behind the records, and the count and the day in the header.
  void Finish(uint32_t count);

 private:
  void Write(uint64_t at, const void* bytes, std::size_t size);

  std::string subject_;
  uint64_t end_;
  int fd_ = -1;
  std::vector<uint8_t> buffer_;
};

// Memos written one after another into a staged memo file that holds only its header block, in
// the layout of the table's version, their bytes as they were.
class StagedMemos {
 public:
  StagedMemos(const std::filesystem::path& file, const std::string& subject, uint8_t version);
  ~StagedMemos();
  StagedMemos(const StagedMemos&) = delete;
  StagedMemos& operator=(const StagedMemos&) = delete;
  // Writes a memo; its first block.
  uint32_t Add(const std::string& bytes);
  // Sets the header's next free block behind the last memo.
  void Finish();

 private:
  std::string subject_;
  bool secondLayout_;
  uint32_t next_ = 1;
  int fd_ = -1;
};

class KeepingSet {
 public:
  // withRecords: the staged table and memo file start as copies of the old ones (import); else
  // as the header alone and an empty memo file (pack, zap). Ends the tool when the table is not
  // one the tool writes or cannot be held.
  KeepingSet(const TableLocation& location, const std::vector<std::string>& indexes,
             bool withRecords);
  ~KeepingSet();

  // The old table, held.
  vx::DbfTable& Held() { return *held_; }
  const TableLocation& Staged() const { return staged_; }
  // Whether the set has a memo file (staged beside the staged table).
  bool HasMemoFile() const { return !stagedMemo_.empty(); }
  // Writes each staged index anew on its key, from the staged table's records.
  void RebuildIndexes();
  // Puts the staged set in place of the old one.
  void Commit();

 private:
  void StageEmptyTable();
  void StageEmptyMemo();

  const TableLocation& location_;
  std::unique_ptr<ExclusiveTable> held_;
  FileSwitch switch_;
  TableLocation staged_;
  std::filesystem::path stagedTable_, stagedMemo_;
  std::vector<std::pair<std::filesystem::path, std::string>> stagedIndexes_;  // and as typed
  std::vector<char> stagingDrives_;
};

}  // namespace vxdbf
