/*
 * Stores memo lines as items of the base list, cutting each text when its TaggedString is built.
 */
#include "db/tagged_string_list.h"

#include <memory>

#include "db/field_conversions.h"

namespace vx {

TaggedString::TaggedString(uint8_t t, std::string_view s) : tag(t), text(s.substr(0, kMaxText)) {}

uint32_t TaggedStringList::TotalTextSize() {
  uint32_t total = 0;
  // An empty line still counts 2 bytes.
  for (int i = 0; i < Count(); ++i) total += static_cast<uint32_t>(Line(i)->text.size()) + 2;
  return total;
}

bool TaggedStringList::AddString(uint8_t tag, std::string_view text) {
  return InsertString(tag, text, Count());
}

bool TaggedStringList::InsertString(uint8_t tag, std::string_view text, int index) {
  auto item = std::make_unique<TaggedString>(tag, text);
  const int before = Count();
  AtInsert(index, item.get());
  // An unchanged count means AtInsert refused the item, so the unique_ptr still owns it and
  // destroys it on return.
  if (Count() == before) return false;
  item.release();
  return true;
}

const TaggedString* TaggedStringList::Line(int index) {
  return static_cast<const TaggedString*>(At(index));
}

}  // namespace vx
