/*
 * Keeps an ordered array of pointers to items and destroys them through FreeItem, which an heir
 * can override. Insertion goes through AtInsert, which calls SetLimit when the slots are used up;
 * removal goes through AtDelete, which closes the gap. Indexes run from 0 to the count less one,
 * and a bad one ends in Error.
 */
#include "db/pointer_list.h"

#include <algorithm>

#include "db/engine_exit.h"

namespace vx {

PointerList::PointerList(int limit, int delta) : delta_(delta) { SetLimit(limit); }

PointerList::~PointerList() {
  FreeAll();
  SetLimit(0);
}

void PointerList::Error(int code, int info) {
  ReportEngineError(static_cast<uint16_t>(code), static_cast<uint16_t>(info));
}

void PointerList::FreeItem(ListItem* item) { delete item; }

int PointerList::IndexOf(const ListItem* item) const {
  for (int i = 0; i < count_; ++i) {
    if (items_[i] == item) return i;
  }
  return -1;
}

void PointerList::Insert(ListItem* item) { AtInsert(count_, item); }

void PointerList::SetLimit(int n) {
  // The limit never drops below the items held, so shrinking loses none: with 5 items, SetLimit(2)
  // gives 5 slots.
  n = std::min(std::max(n, count_), kMaxItems);
  if (n == limit_) return;
  std::unique_ptr<ListItem*[]> slots;
  if (n > 0) {
    slots = std::make_unique<ListItem*[]>(static_cast<std::size_t>(n));
    std::copy(items_.get(), items_.get() + count_, slots.get());
  }
  items_ = std::move(slots);
  limit_ = n;
}

ListItem* PointerList::At(int index) {
  if (index < 0 || index >= count_) {
    Error(kListError, 0);
    return nullptr;
  }
  return items_[index];
}

// Only takes the pointer out; the item is not destroyed and the caller must free it.
void PointerList::AtDelete(int index) {
  if (index < 0 || index >= count_) {
    Error(kListError, 0);
    return;
  }
  std::copy(items_.get() + index + 1, items_.get() + count_, items_.get() + index);
  --count_;
}

void PointerList::AtInsert(int index, ListItem* item) {
  if (index < 0 || index > count_) {
    Error(kListError, 0);
    return;
  }
  if (count_ == limit_) SetLimit(limit_ + std::max(delta_, 1));
  // Still full after SetLimit means the ceiling kMaxItems stopped the growth.
  if (count_ == limit_) {
    Error(kListError, 0);
    return;
  }
  std::copy_backward(items_.get() + index, items_.get() + count_, items_.get() + count_ + 1);
  items_[index] = item;
  ++count_;
}

void PointerList::FreeAll() {
  // Items are taken out before they are destroyed, so a destructor that looks at the list (a
  // file leaving the registry) never finds itself half-removed.
  while (count_ > 0) {
    ListItem* item = items_[count_ - 1];
    --count_;
    FreeItem(item);
  }
}

// An item not in the list gives index -1, which AtDelete reports as the list error.
void PointerList::Delete(const ListItem* item) { AtDelete(IndexOf(item)); }

}  // namespace vx
