#pragma once
// The table an append writes: the record also goes into every index file given, as the engine's
// programs keep their indexes, and what was written for the record before it (its memos) is given
// back when the record cannot be written after all. Once the record is in the file a failure
// says so, and which index may now lack it.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/data_file.h"
#include "tools/vxdbf/index_table.h"
#include "tools/vxdbf/table_location.h"

namespace vxdbf {

class AppendTable : public ToolIndexedTable {
 public:
  AppendTable(std::string_view dosName, std::string subject);

  // Opens the index file typed and enters every appended record in it; ends the tool when the file
  // cannot be used with this table.
  void KeepIndex(const std::string& typed);
  // Runs before the tool ends for an error that came before the record was written.
  void SetUndo(std::function<void()> undo) { undo_ = std::move(undo); }

  // The table file alone: the append writes memos through a memo object of its own, which opens
  // the memo file only when a value needs it and names what is wrong with it.
  void Open() override;
  void Append() override;
  void Error(uint16_t code, uint16_t where) override;

 private:
  std::string subject_;
  std::deque<IndexLocation> kept_;  // stable addresses: the table's messages refer to them
  std::vector<std::pair<const vx::TreeIndex*, std::string>> indexNames_;
  std::function<void()> undo_;
  bool appending_ = false;
  uint32_t recNoBefore_ = 0;
};

// Whether file, open, is still the file at the table's path: another program may have put a new
// table in its place (written it aside and renamed it over the old one), and records written to
// the old one then reach nobody.
bool StillAtPath(const vx::DataFile& file, const TableLocation& location);

// A procedure run once an append holds its table's append lock, before it looks whether the table
// is still the one at its path: lets a test replace the table at exactly that moment.
void SetAppendLockedHook(std::function<void()> hook);
void RunAppendLockedHook();

}  // namespace vxdbf
