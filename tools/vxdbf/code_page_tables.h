#pragma once
// The code pages a table may name that the C library cannot convert: each as the page it differs
// from and the bytes that differ. The rest come from iconv.
#include <cstddef>
#include <cstdint>

namespace vxdbf {

struct ByteChar {
  uint8_t byte;
  char32_t c;
};

struct OwnPage {
  const char* name;  // "895", as CodePage names it
  const char* base;  // the page whose characters it starts from: "437", "10000"; null for none
  const ByteChar* changes;
  std::size_t changeCount;
};

extern const OwnPage kOwnPages[];
extern const std::size_t kOwnPageCount;

}  // namespace vxdbf
