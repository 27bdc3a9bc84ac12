#pragma once
// The heap of a real-mode program: a fixed budget of bytes from which the blocks that the system
// sizes itself (screen images, list buffers, marks, clipboards) are taken. MemAvail and MaxAvail
// report what is left to the byte, so decisions such as "keep the screen under a dialog on the
// heap or swap it to disk" and the figures of the information box come out as they do in a
// program of 640 KB. Ordinary C++ objects are not charged; only callers that allocate through
// here are.
//
// The budget is laid out as one address range. Blocks are taken first fit from the free ranges and
// freed ranges merge with their neighbours, so a freed block in the middle leaves a hole and
// MaxAvail can be smaller than MemAvail. Sizes round up to 8 bytes; a single block is at most
// 65528 bytes, the most one 64 KB segment can give.
#include <cstddef>
#include <cstdint>

namespace rt {

inline constexpr int64_t kDefaultHeapBudget = 400 * 1024;
inline constexpr std::size_t kMaxHeapBlock = 65528;
inline constexpr int kHeapOverflowError = 203;
inline constexpr int kInvalidPointerError = 204;

// Sets the budget and empties the heap; blocks still held become invalid (for start-up and tests).
void SetHeapBudget(int64_t bytes);
int64_t HeapBudget();

// Total free bytes and the largest single free block.
int64_t MemAvail();
int64_t MaxAvail();

// The block's size as the heap charges it: rounded up to a multiple of 8, at least 8.
std::size_t HeapChargeFor(std::size_t size);

// Takes a block of size bytes; nullptr when no free block is large enough or size is above
// kMaxHeapBlock. The memory is zeroed.
void* TryTakeHeapBlock(std::size_t size);
// The same, but failure is run-time error 203 (heap overflow).
void* TakeHeapBlock(std::size_t size);
// Gives back a block from TakeHeapBlock/TryTakeHeapBlock; size must be the size it was taken with.
// A pointer that is not a live block, or a wrong size, is run-time error 204 (invalid pointer
// operation).
void GiveBackHeapBlock(void* block, std::size_t size);

// A block that gives itself back; empty when the heap could not supply it.
class HeapBlock {
 public:
  HeapBlock() = default;
  static HeapBlock Allocate(std::size_t size);
  ~HeapBlock();
  HeapBlock(HeapBlock&& other) noexcept;
  HeapBlock& operator=(HeapBlock&& other) noexcept;
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;

  explicit operator bool() const { return data_ != nullptr; }
  uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  void Release();

 private:
  HeapBlock(uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// Budget back to its start-up value (VELTIX_HEAP or the default) with nothing allocated.
void ResetHeapForTests();

}  // namespace rt
