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
    if (room_ - used_ < text.size()) Grow(text.size());
    CopyBytes(bytes_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  // The end of the bytes, with room for count more behind it: a writer that keeps the end in a
  // local of its own (stores through a buffer's bytes might be stores into any object, so the
  // buffer's own fields are read again after each) hands it back through Used.
  char* Room(std::size_t count) {
    if (room_ - used_ < count) Grow(count);
    return bytes_.get() + used_;
  }
  void Used(const char* end) { used_ = static_cast<std::size_t>(end - bytes_.get()); }
  // Copies count bytes to to (which has the room) and gives the end of them.
  static char* Put(char* to, std::string_view text) {
    CopyBytes(to, text.data(), text.size());
    return to + text.size();
  }
  // A literal: its length is known here, so it is copied without a look at it.
  template <std::size_t N>
  void append(const char (&literal)[N]) {
    if (room_ - used_ < N - 1) Grow(N - 1);
    std::memcpy(bytes_.get() + used_, literal, N - 1);
    used_ += N - 1;
  }
  std::size_t size() const { return used_; }
  const char* data() const { return bytes_.get(); }
  void clear() { used_ = 0; }

 private:
  // Most texts are a field's few bytes, which two overlapping word copies take without the call
  // and the size dispatch of memcpy; never a byte outside either range.
  static void CopyBytes(char* to, const char* from, std::size_t count) {
    if (count >= 8 && count <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4 && count < 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + count - 4, from + count - 4, 4);
    } else if (count > 16) {
      std::memcpy(to, from, count);
    } else {
      for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
    }
  }
  void Grow(std::size_t more);
  std::unique_ptr<char[]> bytes_;
  std::size_t room_;
  std::size_t used_ = 0;
};

}  // namespace vxdbf
