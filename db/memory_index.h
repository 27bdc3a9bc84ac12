#pragma once
// MemoryIndex: an index held entirely in memory, built from a table and a key expression. It
// needs no file, so seeks, ordered navigation and filters work on any table; it lives as long as
// the table keeps it attached (until the table closes) and is rebuilt when wanted again.
//
// It is the tree of the index files with its pages in memory: built from the sorted keys in one
// pass, so the build grows with the number of records (and the sort), a key takes about its own
// length plus 12 bytes, and every step in order is a step within a page.
//
// Order: by key text, byte by byte; a key of a single numeric field ('N' or 'F') by its value,
// so negative numbers come first. Equal keys keep record order. Character keys shorter than the
// key length are compared as if padded with spaces, the form in which fields store them, so a
// seek for "SMITH" finds "SMITH" in a 20-character field; longer ones are cut to it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "db/tree_index.h"

namespace vx {

class MemoryIndex : public TreeIndex {
 public:
  // Keys a page holds: pages of this size keep a step in order within one page most of the time.
  static constexpr uint16_t kKeysPerPage = 64;

  // An index without entries; UpdateKey fills it.
  MemoryIndex(IndexedTable& owner, const KeyDescriptor& key);

  // An index of every record of table (deleted ones too) on expression, parsed and computed by the
  // table's own ParseKey and KeyValue. The records pass through the table's record buffer: what
  // the buffer held is replaced, as by any move, and the table returns to the record it stood on.
  static std::unique_ptr<MemoryIndex> Build(IndexedTable& table, std::string_view expression);

  std::size_t Count() const { return EntryCount(); }

  std::string FileKey(std::string_view keyValue) const override;

 protected:
  std::string PlanKeys(const KeyDescriptor& d, Header& h) const override;
  // Nothing of these is read or written: the pages never leave memory.
  std::string ParseHeader(const uint8_t*, uint32_t, Header&) const override { return {}; }
  void FormatHeader(const Header&, uint8_t*) const override {}
  std::string DecodePage(const uint8_t*, IndexPage&) const override { return {}; }
  void EncodePage(const IndexPage&, uint8_t*) const override {}
};

// Builds a MemoryIndex on expression, attaches it to table and, when controlling, makes it the
// controlling index. The table keeps the index; null when the table refused it.
MemoryIndex* AttachMemoryIndex(IndexedTable& table, std::string_view expression, bool controlling);

}  // namespace vx
