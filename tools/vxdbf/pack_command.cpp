// pack and zap: the table rewritten without its deleted records (zap: without any), its memo file
// holding only the memos of the records kept, and the indexes given written anew; the old set is
// replaced as one only once the new one is whole (FileSwitch), so a kill at any moment leaves one
// of the two.
#include <cstdio>
#include <string>
#include <vector>

#include "db/dbf_format.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/keeping_table.h"
#include "tools/vxdbf/output_file.h"
#include "tools/vxdbf/stored_memo.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

namespace {

// The memo fields' block numbers in record (a copy of the current one) moved to the memos' new
// places: each memo is copied as its bytes are into memos.
void MoveMemos(const TableLocation& location, vx::DbfTable& table, StagedMemos& memos,
               std::vector<uint8_t>& record) {
  for (int n = 1; n <= table.FieldCount(); ++n) {
    const vx::FieldDescriptor& field = *table.Field(n);
    if (field.type != 'M') continue;
    char* stored = reinterpret_cast<char*>(record.data()) + field.offset;
    uint32_t block = 0;
    const std::string where =
        "record " + std::to_string(table.RecNo()) + ", field " + field.name + ": ";
    if (!MemoBlockNumber(std::string_view(stored, field.length), block)) {
      Fail(location.hostFile.string(),
           where + "holds no memo block number; nothing was changed (the table is damaged)");
    }
    if (block == 0) continue;
    std::string bytes, problem;
    if (!ReadStoredMemo(location.memoFile, table.Version(), block, bytes, problem))
      Fail(location.memoFile.string(), where + problem + "; nothing was changed");
    const std::string moved = std::to_string(memos.Add(bytes));
    if (moved.size() > field.length) {
      Fail(location.hostFile.string(), where +
                                           "the memo's new block number does not fit the "
                                           "field; nothing was changed");
    }
    std::string text(field.length - moved.size(), ' ');
    text += moved;
    std::copy(text.begin(), text.end(), stored);
  }
}

}  // namespace

int PackCommand(const TableLocation& location, const std::vector<std::string>& indexes, bool zap) {
  KeepingSet set(location, indexes, false);
  vx::DbfTable& old = set.Held();
  const std::string subject = location.hostFile.string();
  StagedRecords records(set.Staged().hostFile, subject, old.HeaderLength());
  std::unique_ptr<StagedMemos> memos;
  if (set.HasMemoFile())
    memos = std::make_unique<StagedMemos>(set.Staged().memoFile, subject, old.Version());
  uint32_t kept = 0, removed = 0;
  std::vector<uint8_t> record(old.RecordLength());
  old.SetReadAhead(true);
  for (old.Go(vx::goTop); !old.Eof(); old.Go(vx::goNext)) {
    if (zap || old.Deleted()) {
      ++removed;
      continue;
    }
    std::copy(old.RecordBuffer(), old.RecordBuffer() + old.RecordLength(), record.begin());
    if (memos) MoveMemos(location, old, *memos, record);
    records.Add(record.data(), record.size());
    ++kept;
  }
  records.Finish(kept);
  if (memos) memos->Finish();
  set.RebuildIndexes();
  set.Commit();
  std::printf("%u records kept, %u removed\n", kept, removed);
  return EndOfChange();
}

}  // namespace vxdbf
