#include "db/memory_index.h"

#include <algorithm>
#include <iterator>

#include "db/field_conversions.h"
#include "db/indexed_table.h"

namespace vx {

namespace {

bool IsNumericKey(const KeyDescriptor& d) { return d.KeyType == 'N' || d.KeyType == 'F'; }

}  // namespace

bool MemoryIndex::Order::operator()(const Entry& a, const Entry& b) const {
  if (numeric) {
    if (a.value != b.value) return a.value < b.value;
  } else if (const int c = a.key.compare(b.key); c != 0) {
    return c < 0;  // std::string compares as unsigned bytes: umlauts sort after 'z'
  }
  return a.recNo < b.recNo;
}

MemoryIndex::MemoryIndex(IndexedTable& owner, const KeyDescriptor& key)
    : IndexFile(owner, key), entries_(Order{IsNumericKey(key)}), current_(entries_.end()) {}

std::unique_ptr<MemoryIndex> MemoryIndex::Build(IndexedTable& table, std::string_view expression) {
  KeyDescriptor d;
  table.ParseKey(expression, d);
  auto index = std::make_unique<MemoryIndex>(table, d);
  const uint32_t standing = table.RecNo();
  const bool cacheWasOn = table.CacheOn();
  table.SetReadCache(true);
  for (int64_t n = 1;; ++n) {
    table.Go(n);
    if (table.Eof() || table.RecNo() != n) break;
    index->UpdateKey(static_cast<uint32_t>(n), table.KeyValue(d), true);
  }
  if (!cacheWasOn) table.SetReadCache(false);
  if (standing > 0) table.Go(standing);
  index->Navigate(inFirst);
  return index;
}

MemoryIndex::Entry MemoryIndex::MakeEntry(std::string_view key, uint32_t recNo) const {
  Entry entry{std::string(key), 0, recNo};
  if (IsNumericKey(Key())) {
    entry.value = TextToReal(TrimRight(key));
  } else {
    const std::size_t length = std::min<std::size_t>(Key().KeyLength, kMaxKeyText);
    if (entry.key.size() < length) entry.key.resize(length, ' ');
  }
  return entry;
}

bool MemoryIndex::SameKey(const Entry& a, const Entry& b) const {
  return IsNumericKey(Key()) ? a.value == b.value : a.key == b.key;
}

uint32_t MemoryIndex::Stay(bool atBegin, bool atEnd) {
  // An empty index is at both ends at once, as an empty table is.
  if (entries_.empty()) atBegin = atEnd = true;
  SetEdges(atBegin, atEnd);
  return 0;
}

uint32_t MemoryIndex::Land(Entries::iterator at) {
  current_ = at;
  SetEdges(false, false);
  return at->recNo;
}

uint32_t MemoryIndex::Find(std::string_view key) {
  const Entry probe = MakeEntry(key, 0);  // record 0 sorts before every entry of an equal key
  current_ = entries_.lower_bound(probe);
  if (current_ == entries_.end()) return Stay(false, true);
  SetEdges(false, false);
  return SameKey(*current_, probe) ? current_->recNo : 0;
}

// Running past an end keeps the position on the end entry, as the table keeps its last record
// when it runs past the end of the file.
uint32_t MemoryIndex::Next() {
  if (current_ == entries_.end() || std::next(current_) == entries_.end()) return Stay(false, true);
  return Land(std::next(current_));
}

uint32_t MemoryIndex::Previous() {
  if (current_ == entries_.begin()) return Stay(true, false);
  return Land(std::prev(current_));  // from past the last key this is the last entry
}

uint32_t MemoryIndex::Navigate(int64_t code) {
  switch (code) {
    case inNext:
      return Next();
    case inPrevious:
      return Previous();
    case inFirst:
      return entries_.empty() ? Stay(true, true) : Land(entries_.begin());
    case inLast:
      return entries_.empty() ? Stay(true, true) : Land(std::prev(entries_.end()));
    case inCurrent:
      return current_ == entries_.end() ? Stay(false, true) : Land(current_);
    default:
      return Stay(false, true);
  }
}

void MemoryIndex::UpdateKey(uint32_t recNo, std::string_view key, bool /*isNew*/) {
  if (recNo == 0) return;
  // A new record that already has an entry, or a rewritten one that has none yet (appended by
  // another program), both end with exactly one entry carrying the record's present key.
  Entry entry = MakeEntry(key, recNo);
  bool wasCurrent = false;
  if (auto known = byRecord_.find(recNo); known != byRecord_.end()) {
    if (SameKey(*known->second, entry)) return;
    wasCurrent = known->second == current_;
    entries_.erase(known->second);
    byRecord_.erase(known);
  }
  const Entries::iterator placed = entries_.insert(std::move(entry)).first;
  byRecord_.emplace(recNo, placed);
  // The position follows a record whose key moved it elsewhere in the order.
  if (wasCurrent) current_ = placed;
}

MemoryIndex* AttachMemoryIndex(IndexedTable& table, std::string_view expression, bool controlling) {
  std::unique_ptr<MemoryIndex> index = MemoryIndex::Build(table, expression);
  MemoryIndex* kept = index.get();
  const int slot = table.AttachIndex(std::move(index));
  if (slot == 0) return nullptr;
  if (controlling) table.SetMasterIndex(slot);
  return kept;
}

}  // namespace vx
