#include "tools/vxdbf/append_table.h"

#include <sys/stat.h>

#include "db/dbf_format.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/open_file.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

namespace {

std::function<void()>& AppendLockedHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

AppendTable::AppendTable(std::string_view dosName, std::string subject)
    : ToolIndexedTable(dosName, subject), subject_(std::move(subject)) {
  StayOpenAfterStart();
}

void AppendTable::KeepIndex(const std::string& typed) {
  IndexLocation location;
  std::string problem;
  if (!LocateIndex(typed, location, problem)) Fail(typed, problem);
  // The same file twice would get two entries for the record.
  for (const IndexLocation& kept : kept_) {
    std::error_code error;
    if (std::filesystem::equivalent(kept.hostFile, location.hostFile, error)) return;
  }
  kept_.push_back(std::move(location));
  // Opened at once: the next index of the folder takes over the DOS name this one is reached by.
  const vx::TreeIndex& index = UseIndex(kept_.back());
  indexNames_.emplace_back(&index, typed);
}

void AppendTable::Open() { vx::DbfTable::Open(); }

void AppendTable::Append() {
  appending_ = true;
  recNoBefore_ = RecNo();
  ToolIndexedTable::Append();
  appending_ = false;
}

void AppendTable::Error(uint16_t code, uint16_t where) {
  // The table's own memo object is never written through (the append writes memos with its own);
  // what it meets is the base class's to pass over.
  const bool fromMemo = where >= vx::elMemoMissing && where <= vx::elMemoMark;
  const bool recordWritten = appending_ && RecNo() != recNoBefore_;
  if (undo_ && !recordWritten && !fromMemo) {
    const std::function<void()> undo = std::move(undo_);
    undo_ = nullptr;
    undo();
  }
  if (!recordWritten || fromMemo) {
    ToolIndexedTable::Error(code, where);
    return;
  }
  const std::string written = "record " + std::to_string(RecNo()) + " was appended to the table, ";
  for (const auto& [index, typed] : indexNames_) {
    if (index->Damaged()) {
      std::string problem = index->Problem();
      if (const std::size_t colon = problem.find(": "); colon != std::string::npos)
        problem.erase(0, colon + 2);
      Fail(typed, problem + "; " + written +
                      "but this index lacks it; rebuild it with: vxdbf reindex " + subject_ + " " +
                      typed);
    }
  }
  Fail(subject_, DescribeEngineError(code, where) + "; " + written +
                     "but the indexes given may lack it; rebuild them with: vxdbf reindex");
}

// Looked up in the folder the command holds open for the table's drive, where it is held: one
// step on a network file system, where the whole path costs a round trip for each of its folders.
bool StillAtPath(const vx::DataFile& file, const TableLocation& location) {
  const std::shared_ptr<dos::internal::OpenFile> open = dos::internal::FileOfHandle(file.Handle());
  if (!open) return false;
  const dos::internal::Drive* drive =
      location.dosName.size() > 1 && location.dosName[1] == ':'
          ? dos::internal::DriveAt(
                dos::internal::UpperChar(static_cast<uint8_t>(location.dosName[0])) - 'A')
          : nullptr;
  const std::string name = location.hostFile.filename().string();
  struct stat atPath {};
  const int found = drive && drive->heldRoot && drive->root == location.hostFile.parent_path()
                        ? ::fstatat(drive->heldRoot->Get(), name.c_str(), &atPath, 0)
                        : ::stat(location.hostFile.c_str(), &atPath);
  return found == 0 && atPath.st_dev == open->device && atPath.st_ino == open->inode;
}

void SetAppendLockedHook(std::function<void()> hook) { AppendLockedHook() = std::move(hook); }

void RunAppendLockedHook() {
  if (AppendLockedHook()) AppendLockedHook()();
}

}  // namespace vxdbf
