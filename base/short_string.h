#pragma once
// The toolkit's string: a length byte and at most Capacity bytes of code page 437, stored inline.
// Fields with a smaller maximum (a 40-character date pattern, an 11-character volume label) use
// BoundedString<N>; every assignment, append or conversion into one cuts to its capacity instead
// of failing, which is what every caller expects of a field. The type is trivially copyable and
// never allocates, so passing it by value costs a copy of at most 256 bytes.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace vx {

inline constexpr std::size_t kShortStringMax = 255;

template <std::size_t Capacity>
class BoundedString {
  static_assert(Capacity >= 1 && Capacity <= kShortStringMax, "a length byte holds at most 255");

 public:
  static constexpr std::size_t npos = std::string_view::npos;

  BoundedString() = default;
  BoundedString(std::string_view text) { assign(text); }
  BoundedString(const char* text) { assign(text == nullptr ? std::string_view() : text); }
  BoundedString(const std::string& text) { assign(std::string_view(text)); }
  // The formatter would join the requires clause to the declaration's line.
  // clang-format off
  template <std::size_t Other>
    requires(Other != Capacity)
  BoundedString(const BoundedString<Other>& other) {
    // clang-format on
    assign(other.view());
  }
  BoundedString(std::size_t count, char c) { assign(count, c); }

  BoundedString& assign(std::string_view text) {
    length_ = static_cast<uint8_t>(std::min(text.size(), Capacity));
    if (length_ > 0) std::memmove(chars_, text.data(), length_);
    return *this;
  }
  BoundedString& assign(std::size_t count, char c) {
    length_ = static_cast<uint8_t>(std::min(count, Capacity));
    std::memset(chars_, c, length_);
    return *this;
  }
  BoundedString& operator=(std::string_view text) { return assign(text); }
  BoundedString& operator=(const char* text) {
    return assign(text == nullptr ? std::string_view() : text);
  }
  BoundedString& operator=(const std::string& text) { return assign(std::string_view(text)); }
  // The formatter would join the requires clause to the declaration's line.
  // clang-format off
  template <std::size_t Other>
    requires(Other != Capacity)
  BoundedString& operator=(const BoundedString<Other>& other) {
    // clang-format on
    return assign(other.view());
  }

  static constexpr std::size_t capacity() { return Capacity; }
  std::size_t size() const { return length_; }
  std::size_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  bool full() const { return length_ == Capacity; }

  const char* data() const { return chars_; }
  char* data() { return chars_; }
  const char* begin() const { return chars_; }
  const char* end() const { return chars_ + length_; }
  char* begin() { return chars_; }
  char* end() { return chars_ + length_; }
  // Positions count from 0 here; pos must be below size().
  char operator[](std::size_t pos) const { return chars_[pos]; }
  char& operator[](std::size_t pos) { return chars_[pos]; }
  char front() const { return chars_[0]; }
  char back() const { return chars_[length_ - 1]; }

  std::string_view view() const { return std::string_view(chars_, length_); }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(chars_, length_); }

  void clear() { length_ = 0; }
  // A character that does not fit is dropped.
  void push_back(char c) {
    if (length_ < Capacity) chars_[length_++] = c;
  }
  void pop_back() {
    if (length_ > 0) --length_;
  }
  BoundedString& append(std::string_view text) {
    std::size_t room = Capacity - length_;
    std::size_t n = std::min(text.size(), room);
    if (n > 0) std::memmove(chars_ + length_, text.data(), n);
    length_ = static_cast<uint8_t>(length_ + n);
    return *this;
  }
  BoundedString& append(std::size_t count, char c) {
    std::size_t n = std::min(count, Capacity - length_);
    std::memset(chars_ + length_, c, n);
    length_ = static_cast<uint8_t>(length_ + n);
    return *this;
  }
  BoundedString& operator+=(std::string_view text) { return append(text); }
  BoundedString& operator+=(char c) {
    push_back(c);
    return *this;
  }
  // Grows with fill characters up to the capacity, or cuts.
  void resize(std::size_t count, char fill = ' ') {
    count = std::min(count, Capacity);
    if (count > length_) std::memset(chars_ + length_, fill, count - length_);
    length_ = static_cast<uint8_t>(count);
  }
  // Out-of-range positions remove nothing.
  BoundedString& erase(std::size_t pos, std::size_t count = npos) {
    if (pos >= length_) return *this;
    count = std::min(count, length_ - pos);
    std::memmove(chars_ + pos, chars_ + pos + count, length_ - pos - count);
    length_ = static_cast<uint8_t>(length_ - count);
    return *this;
  }
  // Characters pushed past the capacity are lost; a position past the end appends.
  BoundedString& insert(std::size_t pos, std::string_view text) {
    if (Overlaps(text)) return insert(pos, BoundedString(text).view());
    pos = std::min<std::size_t>(pos, length_);
    std::size_t n = std::min(text.size(), Capacity - pos);
    std::size_t kept = std::min<std::size_t>(length_ - pos, Capacity - pos - n);
    std::memmove(chars_ + pos + n, chars_ + pos, kept);
    std::memmove(chars_ + pos, text.data(), n);
    length_ = static_cast<uint8_t>(pos + n + kept);
    return *this;
  }

  BoundedString substr(std::size_t pos, std::size_t count = npos) const {
    if (pos >= length_) return BoundedString();
    return BoundedString(view().substr(pos, count));
  }
  std::size_t find(char c, std::size_t pos = 0) const { return view().find(c, pos); }
  std::size_t find(std::string_view text, std::size_t pos = 0) const {
    return view().find(text, pos);
  }
  std::size_t rfind(char c, std::size_t pos = npos) const { return view().rfind(c, pos); }
  bool starts_with(std::string_view text) const { return view().starts_with(text); }
  bool starts_with(char c) const { return view().starts_with(c); }
  bool ends_with(std::string_view text) const { return view().ends_with(text); }
  bool ends_with(char c) const { return view().ends_with(c); }
  bool contains(std::string_view text) const { return view().find(text) != npos; }
  bool contains(char c) const { return view().find(c) != npos; }

 private:
  bool Overlaps(std::string_view text) const {
    auto p = reinterpret_cast<std::uintptr_t>(text.data());
    auto lo = reinterpret_cast<std::uintptr_t>(chars_);
    return !text.empty() && p < lo + Capacity && p + text.size() > lo;
  }

  uint8_t length_ = 0;
  char chars_[Capacity];  // only the first length_ bytes are meaningful
};

using ShortString = BoundedString<kShortStringMax>;

template <std::size_t A, std::size_t B>
bool operator==(const BoundedString<A>& a, const BoundedString<B>& b) {
  return a.view() == b.view();
}
template <std::size_t A>
bool operator==(const BoundedString<A>& a, std::string_view b) {
  return a.view() == b;
}
template <std::size_t A, std::size_t B>
std::strong_ordering operator<=>(const BoundedString<A>& a, const BoundedString<B>& b) {
  return a.view() <=> b.view();
}
template <std::size_t A>
std::strong_ordering operator<=>(const BoundedString<A>& a, std::string_view b) {
  return a.view() <=> b;
}

// Concatenation gives a full-size string; assigning it to a smaller field cuts.
template <std::size_t A, std::size_t B>
ShortString operator+(const BoundedString<A>& a, const BoundedString<B>& b) {
  ShortString s(a.view());
  return s.append(b.view());
}
template <std::size_t A>
ShortString operator+(const BoundedString<A>& a, std::string_view b) {
  ShortString s(a.view());
  return s.append(b);
}
template <std::size_t A>
ShortString operator+(std::string_view a, const BoundedString<A>& b) {
  ShortString s(a);
  return s.append(b.view());
}
template <std::size_t A>
ShortString operator+(const BoundedString<A>& a, char b) {
  ShortString s(a.view());
  s.push_back(b);
  return s;
}
template <std::size_t A>
ShortString operator+(char a, const BoundedString<A>& b) {
  ShortString s(1, a);
  return s.append(b.view());
}

// Writes the bytes as they are (code page 437); for test output and logs.
template <std::size_t A>
std::ostream& operator<<(std::ostream& os, const BoundedString<A>& s) {
  return os.write(s.data(), static_cast<std::streamsize>(s.size()));
}

// Compiled once, in short_string.cpp, instead of in every file that uses it.
extern template class BoundedString<kShortStringMax>;

}  // namespace vx
