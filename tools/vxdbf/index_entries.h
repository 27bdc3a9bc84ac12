#pragma once
// An index's entries held against the table's records: an index file is another file's word
// about the table, and a program that changed the table without it (or a damaged file) makes
// that word wrong. The seek and the ordered dump look at every entry they use, so a stale or
// damaged index is named instead of giving the wrong record or leaving one out.
#include <cstdint>
#include <string>
#include <vector>

#include "db/indexed_table.h"
#include "db/tree_index.h"

namespace vxdbf {

// The entry key the index gives the record in the table's buffer.
std::string RecordEntryKey(vx::IndexedTable& table, const vx::TreeIndex& index);
// Whether two entry keys (the index's form) are the same key: number keys by value, so that
// -0 and 0 are one key, as the index compares them.
bool SameEntryKey(const vx::TreeIndex& index, const std::string& a, const std::string& b);

// The records of an index in its order, and what does not fit the table.
struct IndexWalk {
  std::vector<uint32_t> records;    // records the index names that the table has, in its order
  std::vector<std::string> faults;  // entries past the table's end, keys their records do not give,
                                    // records twice or missing
};
// Walks every entry (deleted records included); leaves the table on no particular record.
IndexWalk WalkIndex(vx::IndexedTable& table, vx::TreeIndex& index);

// What a seek found for one key value.
enum class SeekResult { kFound, kAbsent, kOnlyDeleted };
// Positions table on the first record of keyValue in index, passing over deleted records unless
// withDeleted. An entry past the table's end or one whose record gives another key is a fault:
// its text goes into fault and the result is kAbsent.
SeekResult SeekRecord(vx::IndexedTable& table, vx::TreeIndex& index, const std::string& keyValue,
                      bool withDeleted, std::string& fault);

}  // namespace vxdbf
