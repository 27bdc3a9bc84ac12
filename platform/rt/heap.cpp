/*
 * Offsets in freeRanges decide whether a request fits, while the memory itself comes from
 * make_unique, so an offset is never an address. Taking a block cuts its charge from a free range
 * and records it in live under its real pointer; giving it back finds that pointer, merges the
 * range and frees the memory. A budget reset moves live blocks to orphans, which
 * HeapBlock::Release still accepts but GiveBackHeapBlock does not.
 */
#include "platform/rt/heap.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>

#include "platform/rt/program_end.h"
#include "platform/rt/settings.h"
#include "platform/rt/test_reset.h"

namespace rt {
namespace {

struct LiveBlock {
  int64_t offset;
  std::size_t charge;
  std::size_t size;
  std::unique_ptr<uint8_t[]> memory;
};

struct Heap {
  int64_t budget = 0;
  std::map<int64_t, int64_t> freeRanges;  // offset -> length, never adjacent
  std::map<const void*, LiveBlock> live;
  // Blocks still held by their owners when the budget was reset: kept allocated so a late release
  // or a stray access touches valid memory, and freed when their owner gives them back.
  std::map<const void*, std::unique_ptr<uint8_t[]>> orphans;
};

// Never destroyed: owners that are themselves statics (pop-up stacks, stores kept for the whole
// run) may give their blocks back during static destruction, after this would have gone.
Heap& State() {
  static Heap& heap = *[] {
    auto* h = new Heap;
    h->budget = StartupHeapBudget();
    h->freeRanges[0] = h->budget;
    return h;
  }();
  return heap;
}

// First fit: the lowest free range that is large enough.
std::map<int64_t, int64_t>::iterator FindFreeRange(Heap& heap, int64_t charge) {
  for (auto it = heap.freeRanges.begin(); it != heap.freeRanges.end(); ++it) {
    if (it->second >= charge) return it;
  }
  return heap.freeRanges.end();
}

int64_t TakeRange(Heap& heap, std::map<int64_t, int64_t>::iterator range, int64_t charge) {
  int64_t offset = range->first;
  // Taking 16 bytes from a range of 40 at offset 0 leaves 24 at offset 16; an exact fit leaves no
  // entry.
  int64_t rest = range->second - charge;
  heap.freeRanges.erase(range);
  if (rest > 0) heap.freeRanges[offset + charge] = rest;
  return offset;
}

// One neighbour on each side is enough, since stored ranges never touch. With 8 bytes free at 0
// and 16 at 24, giving back 16 at 8 leaves one range of 40 at 0.
void GiveBackRange(Heap& heap, int64_t offset, int64_t length) {
  auto next = heap.freeRanges.lower_bound(offset);
  if (next != heap.freeRanges.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == offset) {
      offset = prev->first;
      length += prev->second;
      // Erasing from a std::map keeps other iterators valid, so next still holds below.
      heap.freeRanges.erase(prev);
    }
  }
  if (next != heap.freeRanges.end() && offset + length == next->first) {
    length += next->second;
    heap.freeRanges.erase(next);
  }
  heap.freeRanges[offset] = length;
}

}  // namespace

void SetHeapBudget(int64_t bytes) {
  Heap& heap = State();
  // Charges are multiples of 8, so a remainder could never be handed out: 1001 becomes 1000.
  heap.budget = bytes < 0 ? 0 : bytes / 8 * 8;
  heap.freeRanges.clear();
  for (auto& [address, block] : heap.live) heap.orphans.emplace(address, std::move(block.memory));
  heap.live.clear();
  if (heap.budget > 0) heap.freeRanges[0] = heap.budget;
}

int64_t HeapBudget() { return State().budget; }

int64_t MemAvail() {
  int64_t total = 0;
  for (const auto& [offset, length] : State().freeRanges) total += length;
  return total;
}

int64_t MaxAvail() {
  int64_t largest = 0;
  for (const auto& [offset, length] : State().freeRanges)
    largest = length > largest ? length : largest;
  return largest;
}

std::size_t HeapChargeFor(std::size_t size) {
  // The formula below would charge nothing for size 0; it turns 13 into 20 / 8 * 8 = 16.
  if (size == 0) return 8;
  return (size + 7) / 8 * 8;
}

void* TryTakeHeapBlock(std::size_t size) {
  // Tested before rounding, so a huge size cannot overflow in HeapChargeFor.
  if (size > kMaxHeapBlock) return nullptr;
  Heap& heap = State();
  std::size_t charge = HeapChargeFor(size);
  auto range = FindFreeRange(heap, static_cast<int64_t>(charge));
  if (range == heap.freeRanges.end()) return nullptr;
  LiveBlock block{TakeRange(heap, range, static_cast<int64_t>(charge)), charge, size,
                  std::make_unique<uint8_t[]>(charge)};
  // Read before the move below empties block.memory.
  void* address = block.memory.get();
  heap.live.emplace(address, std::move(block));
  return address;
}

void* TakeHeapBlock(std::size_t size) {
  void* block = TryTakeHeapBlock(size);
  if (!block) RunError(kHeapOverflowError);
  return block;
}

void GiveBackHeapBlock(void* block, std::size_t size) {
  Heap& heap = State();
  auto it = heap.live.find(block);
  // Charges are compared, not sizes: a block taken with 13 bytes can come back as 16 but not as
  // 17.
  if (it == heap.live.end() || HeapChargeFor(size) != it->second.charge) {
    RunError(kInvalidPointerError);
  }
  // The range goes back first, because erasing the entry destroys the offset and charge read here.
  GiveBackRange(heap, it->second.offset, static_cast<int64_t>(it->second.charge));
  heap.live.erase(it);
}

HeapBlock HeapBlock::Allocate(std::size_t size) {
  void* block = TryTakeHeapBlock(size);
  if (!block) return HeapBlock();
  return HeapBlock(static_cast<uint8_t*>(block), size);
}

HeapBlock::~HeapBlock() { Release(); }

HeapBlock::HeapBlock(HeapBlock&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

HeapBlock& HeapBlock::operator=(HeapBlock&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = other.data_;
    size_ = other.size_;
    other.data_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

// Looking in live first avoids run-time error 204 for a block held across a budget reset. Clearing
// data_ makes a second Release, or the destructor after it, do nothing.
void HeapBlock::Release() {
  if (!data_) return;
  Heap& heap = State();
  if (heap.live.count(data_)) {
    GiveBackHeapBlock(data_, size_);
  } else {
    heap.orphans.erase(data_);  // the budget was reset while this block was held
  }
  data_ = nullptr;
  size_ = 0;
}

void ResetHeapForTests() { SetHeapBudget(StartupHeapBudget()); }

const rt::TestReset kTestReset(rt::kRunTimeLevel, &ResetHeapForTests);

}  // namespace rt
