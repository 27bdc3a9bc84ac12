#pragma once
// The table the DBF benchmarks work on: NAME C20, AMOUNT N10.2, BORN D8, MEMBER L1, 40 bytes a
// record. This is its header, descriptors and end mark, with the given record count.
#include <cstdint>
#include <string>

#include "db/dbf_format.h"

namespace bench {

inline constexpr uint16_t kRecordLength = 40;

inline std::string TableHeader(uint32_t records) {
  std::string bytes(32, '\0');
  bytes[0] = 0x03;
  const struct {
    const char* name;
    char type;
    uint8_t length, decimals;
  } fields[] = {
      {"NAME", 'C', 20, 0}, {"AMOUNT", 'N', 10, 2}, {"BORN", 'D', 8, 0}, {"MEMBER", 'L', 1, 0}};
  vx::dbf::Put32(reinterpret_cast<uint8_t*>(&bytes[4]), records);
  vx::dbf::Put16(reinterpret_cast<uint8_t*>(&bytes[8]), 32 * 4 + 33);
  vx::dbf::Put16(reinterpret_cast<uint8_t*>(&bytes[10]), kRecordLength);
  for (const auto& f : fields) {
    std::string d(32, '\0');
    d.replace(0, std::char_traits<char>::length(f.name), f.name);
    d[11] = f.type;
    d[16] = static_cast<char>(f.length);
    d[17] = static_cast<char>(f.decimals);
    bytes += d;
  }
  return bytes + '\x0D';
}

}  // namespace bench
