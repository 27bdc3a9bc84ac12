#pragma once
// IndexFile: what a table needs from an index. The table finds keys through it, walks it in key
// order, keeps it current after every append and record write, and destroys it when it closes.
// How an index stores its entries (in memory, in a file of some page layout) is the
// implementation's business; the key text it receives is the owner's KeyValue of the index's
// KeyDescriptor.
#include <cstdint>
#include <string_view>

#include "db/key_expression.h"

namespace vx {

class IndexedTable;

// Navigate codes.
enum NavigateCode : int64_t {
  inNext = -1,
  inPrevious = -2,
  inFirst = -3,
  inLast = -4,
  inCurrent = -5,
};

class IndexFile {
 public:
  IndexFile(IndexedTable& owner, const KeyDescriptor& key) : owner_(&owner), key_(key) {}
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;
  virtual ~IndexFile() = default;

  // The record whose key equals key, 0 when there is none; the index then stands at the first
  // greater key, or sets AtEnd when no key is greater.
  virtual uint32_t Find(std::string_view key) = 0;
  // Moves by one of the NavigateCode values and returns the record there. Running past the last
  // entry sets AtEnd, before the first AtBegin; whenever no record comes back one of them is set.
  virtual uint32_t Navigate(int64_t code) = 0;
  // Enters the key of an appended record (isNew) or brings a rewritten record's entry up to date.
  virtual void UpdateKey(uint32_t recNo, std::string_view key, bool isNew) = 0;

  bool AtBegin() const { return atBegin_; }
  bool AtEnd() const { return atEnd_; }
  IndexedTable* Owner() const { return owner_; }
  const KeyDescriptor& Key() const { return key_; }

 protected:
  // For an index that learns its key only when it reads its file.
  void SetKey(const KeyDescriptor& key) { key_ = key; }
  void SetEdges(bool atBegin, bool atEnd) {
    atBegin_ = atBegin;
    atEnd_ = atEnd;
  }

 private:
  IndexedTable* owner_;
  KeyDescriptor key_;
  bool atBegin_ = false;
  bool atEnd_ = false;
};

// Gives back every index lock this program keeps from one lookup to the next (a shared index
// keeps its lock for a short run of lookups). Called before the program waits, writes a table or
// takes another lock, so that no other program waits on a lock this one is not using.
void ReleaseIndexLocks();

}  // namespace vx
