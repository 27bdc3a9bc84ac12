#pragma once
// A growable list of owned objects with a fixed ceiling, the container under the file registry
// and the memo's line list. Failures (an index outside the list, a full list) go through the
// virtual Error, whose default ends the program with the code, as every engine failure does.
#include <cstdint>
#include <memory>

namespace vx {

// Anything a PointerList holds; the list destroys its items through this destructor.
class ListItem {
 public:
  virtual ~ListItem() = default;
};

class PointerList {
 public:
  static constexpr int kMaxItems = 16380;
  static constexpr int kListError = 213;

  PointerList(int limit, int delta);
  PointerList(const PointerList&) = delete;
  PointerList& operator=(const PointerList&) = delete;

  virtual void Error(int code, int info);
  // Destroys every item; heirs that override FreeItem must call FreeAll in their own destructor,
  // since C++ no longer reaches their override from here.
  virtual ~PointerList();
  virtual void FreeItem(ListItem* item);
  virtual int IndexOf(const ListItem* item) const;
  virtual void Insert(ListItem* item);
  virtual void SetLimit(int n);

  ListItem* At(int index);
  void AtDelete(int index);
  // Inserting into a full list (kMaxItems) reports the list error and leaves the item with the
  // caller, who keeps ownership.
  void AtInsert(int index, ListItem* item);
  void FreeAll();
  void Delete(const ListItem* item);

  int Count() const { return count_; }
  int Limit() const { return limit_; }
  int Delta() const { return delta_; }

 private:
  std::unique_ptr<ListItem*[]> items_;
  int count_ = 0;
  int limit_ = 0;
  int delta_ = 0;
};

}  // namespace vx
