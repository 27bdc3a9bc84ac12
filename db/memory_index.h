#pragma once
// MemoryIndex: an index held entirely in memory, built from a table and a key expression. It
// needs no file, so seeks, ordered navigation and filters work on any table; it lives as long as
// the table keeps it attached (until the table closes) and is rebuilt when wanted again.
//
// Order: by key text, byte by byte; a key of a single numeric field ('N' or 'F') by its value,
// so negative numbers come first. Equal keys keep record order. Character keys shorter than the
// key length are compared as if padded with spaces, the form in which fields store them, so a
// seek for "SMITH" finds "SMITH" in a 20-character field.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "db/index_file.h"

namespace vx {

class MemoryIndex : public IndexFile {
 public:
  MemoryIndex(IndexedTable& owner, const KeyDescriptor& key);

  // An index of every record of table (deleted ones too) on expression, parsed and computed by the
  // table's own ParseKey and KeyValue. The records pass through the table's record buffer: what
  // the buffer held is replaced, as by any move, and the table returns to the record it stood on.
  static std::unique_ptr<MemoryIndex> Build(IndexedTable& table, std::string_view expression);

  uint32_t Find(std::string_view key) override;
  uint32_t Navigate(int64_t code) override;
  void UpdateKey(uint32_t recNo, std::string_view key, bool isNew) override;

  std::size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    std::string key;
    long double value = 0;  // numeric keys only
    uint32_t recNo = 0;
  };
  struct Order {
    bool numeric = false;
    bool operator()(const Entry& a, const Entry& b) const;
  };
  using Entries = std::set<Entry, Order>;

  Entry MakeEntry(std::string_view key, uint32_t recNo) const;
  bool SameKey(const Entry& a, const Entry& b) const;
  uint32_t Stay(bool atBegin, bool atEnd);
  uint32_t Land(Entries::iterator at);
  uint32_t Next();
  uint32_t Previous();

  Entries entries_;
  std::unordered_map<uint32_t, Entries::iterator> byRecord_;
  Entries::iterator current_;
};

// Builds a MemoryIndex on expression, attaches it to table and, when controlling, makes it the
// controlling index. The table keeps the index; null when the table refused it.
MemoryIndex* AttachMemoryIndex(IndexedTable& table, std::string_view expression, bool controlling);

}  // namespace vx
