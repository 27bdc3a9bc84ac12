#pragma once
// What a vxdbf write that succeeded may have changed, judged from the files' bytes before and
// after it: the tool fuzz target's checks beyond "a refused write changes nothing".
#include <map>
#include <string>

namespace vx::fuzz {

// Every file of a folder by name, with its bytes.
using FolderImage = std::map<std::string, std::string>;

// Empty when the change is one a delete or recall may make: the deletion mark of one record, in
// the table's records (past the end mark of its field descriptors, or past the header length the
// table gives when there is no mark), the date of the last update and a count of records put
// right; else what else changed.
std::string WrongMarkChange(const FolderImage& before, const FolderImage& after,
                            const std::string& table);

// Empty when an append that succeeded left every live memo of a dBase memo file (memo) in place:
// the new record's memos start on no block an earlier record's memo starts on, and in the first
// layout (tables 0x83, no free list) nothing before the old end of the file changed but the
// header block; else what was overwritten.
std::string OverwrittenMemo(const FolderImage& before, const FolderImage& after,
                            const std::string& table, const std::string& memo);

}  // namespace vx::fuzz
