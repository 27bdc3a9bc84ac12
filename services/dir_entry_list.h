#pragma once
// The entries a directory search found, kept sorted by name for the file dialog's lists. Each
// entry is a heap record of its own owned by the list; a name that is already present is refused,
// so a listing never shows a name twice however the search reported it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/short_string.h"

namespace dos {
struct SearchRec;
}

namespace vx {

// The directory-search record as DOS hands it back: 21 bytes of search state (unused here), the
// attribute byte, the packed time and date, the size and a name of up to 12 characters.
struct DirEntry {
  std::array<uint8_t, 21> Reserved{};
  uint8_t Attr = 0;
  uint16_t Time = 0;
  uint16_t Date = 0;
  uint32_t Size = 0;
  BoundedString<12> Name;

  static DirEntry FromSearch(const dos::SearchRec& rec);
};

class DirEntryList {
 public:
  DirEntryList();

  // Puts the entry in its place by plain character-code order of the names; false (and the
  // entry is dropped) when its name is already listed.
  bool Insert(std::unique_ptr<DirEntry> entry);
  void Clear() { entries_.clear(); }

  std::size_t Count() const { return entries_.size(); }
  // index from 1; nullptr outside 1..Count().
  const DirEntry* At(std::size_t index) const;
  // Fills s with the name of entry index, or a single blank beyond the end (the lists ask for
  // every row they show), cut to maxLength.
  void ItemText(std::size_t index, ShortString& s, uint16_t maxLength) const;

 private:
  std::vector<std::unique_ptr<DirEntry>> entries_;
};

}  // namespace vx
