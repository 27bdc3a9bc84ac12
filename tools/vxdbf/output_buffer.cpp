/*
 * Moves the bytes to an array at least twice as large; pointers from Room or data then dangle.
 */
#include "tools/vxdbf/output_buffer.h"

#include <algorithm>

namespace vxdbf {

void OutputBuffer::Grow(std::size_t more) {
  const std::size_t room = std::max(room_ * 2, used_ + more);
  std::unique_ptr<char[]> bytes(new char[room]);
  std::memcpy(bytes.get(), bytes_.get(), used_);
  bytes_ = std::move(bytes);
  room_ = room;
}

}  // namespace vxdbf
