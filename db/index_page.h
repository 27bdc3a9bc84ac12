#pragma once
// IndexPage: one page of an on-disk index tree as the tree code works on it, whatever its byte
// layout. It holds count entries (child pointer, record number, key) and one more child pointer,
// that of the subtree right of the last key. A leaf's child pointers are all 0.
//
// Both file formats fit this shape: in the one where records live only in the leaves, an inner
// entry's key is a copy of the highest key below its child and its record number is 0; in the
// other every entry, inner or leaf, is a real key with its record, and its child pointer leads
// to the keys before it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vx {

struct IndexPage {
  uint32_t ref = 0;             // the page's number or byte offset, as its file counts
  std::vector<uint32_t> child;  // Count() + 1 pointers
  std::vector<uint32_t> rec;    // Count() record numbers
  std::vector<uint8_t> keys;    // Count() keys of keyLength bytes each
  uint16_t keyLength = 0;

  IndexPage() : child(1, 0) {}
  IndexPage(uint32_t pageRef, uint16_t length) : ref(pageRef), child(1, 0), keyLength(length) {}

  int Count() const { return static_cast<int>(rec.size()); }
  bool Leaf() const { return child[0] == 0; }
  const uint8_t* Key(int i) const { return keys.data() + static_cast<std::size_t>(i) * keyLength; }

  // Puts an entry before entry pos; its child pointer goes before child pos.
  void Insert(int pos, const uint8_t* key, uint32_t recNo, uint32_t childRef) {
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(pos) * keyLength, key, key + keyLength);
    rec.insert(rec.begin() + pos, recNo);
    child.insert(child.begin() + pos, childRef);
  }
  // Removes entry pos together with the child pointer before it.
  void Erase(int pos) {
    auto first = keys.begin() + static_cast<std::ptrdiff_t>(pos) * keyLength;
    keys.erase(first, first + keyLength);
    rec.erase(rec.begin() + pos);
    child.erase(child.begin() + pos);
  }
  // Removes entry pos together with the child pointer after it (the subtree right of it).
  void EraseWithRight(int pos) {
    auto first = keys.begin() + static_cast<std::ptrdiff_t>(pos) * keyLength;
    keys.erase(first, first + keyLength);
    rec.erase(rec.begin() + pos);
    child.erase(child.begin() + pos + 1);
  }
  void SetKey(int i, const uint8_t* key) {
    std::memcpy(keys.data() + static_cast<std::size_t>(i) * keyLength, key, keyLength);
  }
  // For a tree whose records live only in its leaves, a page just read: a leaf's child pointers
  // all 0 (the one after its last key means nothing), an inner page's record numbers 0 (its
  // entries carry none). The problem text when a leaf entry names record 0 or the page mixes leaf
  // and inner entries.
  const char* SettleLeafOrInner() {
    if (child[0] == 0) {
      std::fill(child.begin(), child.end(), 0);
      return std::find(rec.begin(), rec.end(), 0u) != rec.end() ? "a leaf entry names record 0"
                                                                : nullptr;
    }
    if (std::find(child.begin(), child.end(), 0u) != child.end())
      return "it mixes leaf and inner entries";
    std::fill(rec.begin(), rec.end(), 0);
    return nullptr;
  }
  // Entries [first, last) with the child pointers [first, last], as a page of their own.
  IndexPage Slice(uint32_t pageRef, int first, int last) const {
    IndexPage part(pageRef, keyLength);
    part.child.assign(child.begin() + first, child.begin() + last + 1);
    part.rec.assign(rec.begin() + first, rec.begin() + last);
    part.keys.assign(keys.begin() + static_cast<std::ptrdiff_t>(first) * keyLength,
                     keys.begin() + static_cast<std::ptrdiff_t>(last) * keyLength);
    return part;
  }
};

}  // namespace vx
