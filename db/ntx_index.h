#pragma once
// NtxIndex: the single-key index file of Clipper, read and written so that other xBase programs
// share it.
//
// Pages of 1024 bytes, page 0 the header. A B tree: every entry, inner or leaf, is a key with
// its record; pointers are byte offsets; a page lists its item slots through an offset table.
// Keys are text compared byte by byte: character keys blank-padded, dates as YYYYMMDD, logicals
// as T or F, and numbers as their fixed-point text with leading zeros, negative numbers with
// their digits mirrored so that they sort below the positive ones. Equal keys stand in record
// order; with the unique flag only the first record of a key has an entry. The header's version
// word counts changes, so another program sees that its cached pages are stale.
#include <string>
#include <string_view>

#include "db/tree_index.h"

namespace vx {

class NtxIndex : public TreeIndex {
 public:
  static constexpr uint32_t kPageSize = 1024;
  static constexpr uint16_t kMaxKeyLength = 256;

  NtxIndex(IndexedTable& owner, const KeyDescriptor& key, std::string_view fileName);

  std::string FileKey(std::string_view keyValue) const override;
  // The key of a number key value: the fixed-point text with zeros for the leading blanks (stars
  // when it needs more room); a negative number's digits turned into 44 - digit, so that it sorts
  // below every positive number and a greater magnitude lower. Text that is no number is zero.
  static std::string NumberKey(std::string_view keyValue, uint16_t length, uint8_t decimals);

 protected:
  std::string PlanKeys(const KeyDescriptor& d, Header& h) const override;
  std::string ParseHeader(const uint8_t* bytes, uint32_t fileBytes, Header& h) const override;
  void FormatHeader(const Header& h, uint8_t* bytes) const override;
  std::string DecodePage(const uint8_t* bytes, IndexPage& page) const override;
  void EncodePage(const IndexPage& page, uint8_t* bytes) const override;
};

}  // namespace vx
