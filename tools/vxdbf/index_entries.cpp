#include "tools/vxdbf/index_entries.h"

#include <cstring>

#include "db/index_formats.h"

namespace vxdbf {

namespace {

// The keys a format keeps as doubles: one number or date field.
bool KeysAreDoubles(const vx::TreeIndex& index) {
  const char type = index.Key().KeyType;
  const vx::IndexFormat* format = vx::IndexFormatOf(index.FileName());
  return format && format->numbersAsDoubles && type != 'C' && type != 'L';
}

double DoubleOf(const std::string& key) {
  double value = 0;
  if (key.size() >= sizeof value) std::memcpy(&value, key.data(), sizeof value);
  return value;
}

std::string EntryText(const vx::TreeIndex& index, const uint8_t* key) {
  return std::string(reinterpret_cast<const char*>(key), index.KeyLength());
}

std::string PastEndFault(uint32_t recNo) {
  return "an entry names record " + std::to_string(recNo) + ", which the table does not have";
}

std::string OtherKeyFault(uint32_t recNo) {
  return "the entry of record " + std::to_string(recNo) +
         " holds another key than the record gives";
}

// Puts the table on recNo; the fault when the table has no such record or the record gives
// another key than entryKey.
std::string VisitEntry(vx::IndexedTable& table, const vx::TreeIndex& index, uint32_t recNo,
                       const std::string& entryKey) {
  if (recNo == 0) return PastEndFault(recNo);
  table.Go(recNo);
  if (table.Eof() || table.RecNo() != recNo) return PastEndFault(recNo);
  if (!SameEntryKey(index, RecordEntryKey(table, index), entryKey)) return OtherKeyFault(recNo);
  return {};
}

// The records of the entries whose key is sought, in the index's order.
std::vector<uint32_t> RecordsOfKey(vx::TreeIndex& index, const std::string& sought) {
  std::vector<uint32_t> records;
  index.ForEachEntry([&](const uint8_t* key, uint32_t recNo) {
    if (SameEntryKey(index, EntryText(index, key), sought)) {
      records.push_back(recNo);
      return true;
    }
    return records.empty();  // past the run of equal keys: done
  });
  return records;
}

}  // namespace

std::string RecordEntryKey(vx::IndexedTable& table, const vx::TreeIndex& index) {
  return index.EntryKeyOf(table.KeyValue(index.Key()));
}

bool SameEntryKey(const vx::TreeIndex& index, const std::string& a, const std::string& b) {
  if (KeysAreDoubles(index)) return DoubleOf(a) == DoubleOf(b);
  return a == b;
}

IndexWalk WalkIndex(vx::IndexedTable& table, vx::TreeIndex& index) {
  IndexWalk walk;
  const uint32_t records = table.RecCount();
  std::vector<bool> seen(std::size_t{records} + 1, false);
  index.ForEachEntry([&](const uint8_t* key, uint32_t recNo) {
    const std::string fault = VisitEntry(table, index, recNo, EntryText(index, key));
    if (!fault.empty()) walk.faults.push_back(fault);
    if (fault == PastEndFault(recNo)) return true;
    if (recNo >= seen.size())
      seen.resize(std::size_t{recNo} + 1, false);  // appended since the walk began
    if (seen[recNo])
      walk.faults.push_back("record " + std::to_string(recNo) + " is in the index more than once");
    seen[recNo] = true;
    walk.records.push_back(recNo);
    return true;
  });
  // A unique index keeps only the first record of a key; the others are rightly absent.
  if (!index.Unique()) {
    for (uint32_t n = 1; n <= records; ++n) {
      if (!seen[n])
        walk.faults.push_back("record " + std::to_string(n) + " is missing from the index");
    }
  }
  return walk;
}

SeekResult SeekRecord(vx::IndexedTable& table, vx::TreeIndex& index, const std::string& keyValue,
                      bool withDeleted, std::string& fault) {
  const uint32_t first = index.Find(keyValue);
  if (first == 0) return SeekResult::kAbsent;
  const std::string sought = index.EntryKeyOf(keyValue);
  fault = VisitEntry(table, index, first, sought);
  if (!fault.empty()) return SeekResult::kAbsent;
  if (withDeleted || !table.Deleted()) return SeekResult::kFound;
  // The first record of the key is deleted: the others of the key, as the index orders them.
  for (uint32_t recNo : RecordsOfKey(index, sought)) {
    fault = VisitEntry(table, index, recNo, sought);
    if (!fault.empty()) return SeekResult::kAbsent;
    if (!table.Deleted()) return SeekResult::kFound;
  }
  return SeekResult::kOnlyDeleted;
}

}  // namespace vxdbf
