#include "services/dir_entry_list.h"

#include <algorithm>
#include <utility>

#include "platform/dos/dos.h"

namespace vx {

namespace {

// A directory rarely holds more than a handful of subdirectories.
constexpr std::size_t kInitialCapacity = 5;

}  // namespace

DirEntry DirEntry::FromSearch(const dos::SearchRec& rec) {
  DirEntry entry;
  entry.Attr = rec.attr;
  entry.Time = rec.time;
  entry.Date = rec.date;
  entry.Size = rec.size;
  entry.Name = rec.name;
  return entry;
}

DirEntryList::DirEntryList() { entries_.reserve(kInitialCapacity); }

bool DirEntryList::Insert(std::unique_ptr<DirEntry> entry) {
  // std::string_view compares as unsigned bytes, which is the character-code order of code page
  // 437 names (umlauts after Z).
  const std::string_view name = entry->Name.view();
  auto at = std::lower_bound(
      entries_.begin(), entries_.end(), name,
      [](const std::unique_ptr<DirEntry>& e, std::string_view n) { return e->Name.view() < n; });
  if (at != entries_.end() && (*at)->Name.view() == name) return false;
  entries_.insert(at, std::move(entry));
  return true;
}

const DirEntry* DirEntryList::At(std::size_t index) const {
  if (index < 1 || index > entries_.size()) return nullptr;
  return entries_[index - 1].get();
}

void DirEntryList::ItemText(std::size_t index, ShortString& s, uint16_t maxLength) const {
  const DirEntry* entry = At(index);
  s = entry != nullptr ? entry->Name.view() : std::string_view(" ");
  if (s.size() > maxLength) s.resize(maxLength);
}

}  // namespace vx
