#pragma once
// NdxIndex: the classic single-key index file of dBase III, read and written so that other xBase
// programs share it.
//
// Pages of 512 bytes, page 0 the header. A B+ tree: records only in the leaves, an inner entry's
// key a copy of the highest key below its child, pointers as page numbers. Keys: character keys
// blank-padded to the key length and compared byte by byte; a key that is one numeric field is
// the field's value as an 8-byte double, and one date field its day number as a double, both
// compared as numbers. Equal keys stand in record order; with the unique flag only the first
// record of a key has an entry.
//
// Header bytes 8-11 are unused by the format and ignored by every reader; this engine keeps a
// change counter there, which tells another program using it that its cached pages are stale.
#include <string>
#include <string_view>

#include "db/tree_index.h"

namespace vx {

class NdxIndex : public TreeIndex {
 public:
  static constexpr uint32_t kPageSize = 512;
  // dBase keeps key values to 100 bytes.
  static constexpr uint16_t kMaxKeyLength = 100;

  NdxIndex(IndexedTable& owner, const KeyDescriptor& key, std::string_view fileName);

  std::string FileKey(std::string_view keyValue) const override;

 protected:
  std::string PlanKeys(const KeyDescriptor& d, Header& h) const override;
  std::string ParseHeader(const uint8_t* bytes, uint32_t fileBytes, Header& h) const override;
  void FormatHeader(const Header& h, uint8_t* bytes) const override;
  std::string DecodePage(const uint8_t* bytes, IndexPage& page) const override;
  void EncodePage(const IndexPage& page, uint8_t* bytes) const override;
};

}  // namespace vx
