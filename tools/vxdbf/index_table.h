#pragma once
// The table of vxdbf's index commands: a navigable table whose errors end the tool with a message
// that names the file at fault, the index file when an index is damaged or does not fit the
// table, and says how to repair it.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/indexed_table.h"
#include "db/tree_index.h"
#include "tools/vxdbf/table_location.h"

namespace vxdbf {

// An index file as the user typed it, as it lies on the host, and the DOS name the engine opens.
struct IndexLocation {
  std::string typed;
  std::filesystem::path hostFile;
  std::string dosName;
};

// False with a message when the path cannot name an index file (.NDX or .NTX in any case; any
// host name, a symbolic link followed). An index to be written anew is matched kExact: a file
// whose name differs only in case is another file, maybe another table's index.
bool LocateIndex(const std::string& typed, IndexLocation& location, std::string& problem,
                 NameMatch match = NameMatch::kAnyCase);

class ToolIndexedTable : public vx::IndexedTable {
 public:
  // subject names the table in messages.
  ToolIndexedTable(std::string_view dosName, std::string subject);
  void Error(uint16_t code, uint16_t where) override;

  // Opens the index (or writes it anew) and makes it the controlling index; ends the tool with a
  // message when the file cannot be used.
  vx::TreeIndex& UseIndex(const IndexLocation& index);
  vx::TreeIndex& CreateIndex(const IndexLocation& index, std::string_view expression, bool unique);
  // Opens the index without attaching it; null (and the engine's problem text) when it cannot be
  // used.
  std::unique_ptr<vx::TreeIndex> TryOpen(const IndexLocation& index, std::string& problem);
  // The index's faults against this table (its Check), the damage it met included.
  std::vector<std::string> CheckIndex(vx::TreeIndex& index);

 private:
  vx::TreeIndex& Attach(const IndexLocation& index, std::unique_ptr<vx::TreeIndex> opened,
                        const std::string& problem);
  [[noreturn]] void FailOnIndex(const std::string& problem, const std::string& typed);

  std::string subject_;
  const IndexLocation* current_ = nullptr;
  bool opening_ = false;
  uint16_t openingCode_ = 0;
};

// Opens the table of location for an index command; ends the tool when it cannot be read.
std::unique_ptr<ToolIndexedTable> OpenIndexedTable(const TableLocation& location);

}  // namespace vxdbf
