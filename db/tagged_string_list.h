#pragma once
// The lines of a memo: each a string of at most 255 bytes with the tag byte that ended it.
#include <cstdint>
#include <string>
#include <string_view>

#include "db/pointer_list.h"

namespace vx {

enum LineTag : uint8_t {
  HardBreak = 0x0D,  // ends a paragraph
  SoftBreak = 0x8D,  // ends a line made by wrapping
};

struct TaggedString : ListItem {
  TaggedString(uint8_t t, std::string_view s);
  uint8_t tag;
  std::string text;
};

class TaggedStringList : public PointerList {
 public:
  TaggedStringList(int limit, int delta) : PointerList(limit, delta) {}
  ~TaggedStringList() override { FreeAll(); }

  // Bytes the lines take in a memo: each line's text, its tag byte and a line feed.
  virtual uint32_t TotalTextSize();
  // Both cut text to 255 bytes; false when the list is full (the list error was reported).
  virtual bool AddString(uint8_t tag, std::string_view text);
  virtual bool InsertString(uint8_t tag, std::string_view text, int index);

  // Item i, or null (with the list error) outside the list.
  const TaggedString* Line(int index);
};

}  // namespace vx
