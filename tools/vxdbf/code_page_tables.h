#pragma once
// The character tables behind CodePage: one upper half per single-byte code page but 437, whose
// table the DOS layer already has.
#include <cstddef>

namespace vxdbf {

struct UpperHalf {
  const char* name;      // "1252", "850", "8859-1"
  char32_t chars[128];   // bytes 0x80..0xFF
};

extern const UpperHalf kUpperHalves[];
extern const std::size_t kUpperHalfCount;

}  // namespace vxdbf
