#pragma once
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace vxdbf {

// Bytes on their way to standard output. Its room is made once, so a byte or a short text costs
// a copy and no call: a dump writes several of each per field.
class OutputBuffer {
 public:
  explicit OutputBuffer(std::size_t room) : bytes_(new char[room]), room_(room) {}
  void push_back(char c) {
    if (used_ == room_) Grow(1);
    bytes_[used_++] = c;
  }
  void append(std::string_view text) {
    if (text.empty()) return;  // an empty view may hold no pointer, which memcpy must not get
    if (room_ - used_ < text.size()) Grow(text.size());
    std::memcpy(bytes_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  std::size_t size() const { return used_; }
  const char* data() const { return bytes_.get(); }
  void clear() { used_ = 0; }

 private:
  void Grow(std::size_t more);
  std::unique_ptr<char[]> bytes_;
  std::size_t room_;
  std::size_t used_ = 0;
};

}  // namespace vxdbf
