#pragma once
// Making new table files: the header and field descriptors of an empty table and, for a table
// with memos, the empty memo file beside it. Records then go in through DbfTable::Append like any
// other, so everything after the header is the engine's own writing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace vx {

struct NewField {
  std::string name;  // at most 10 characters, stored upper-cased
  char type;         // C, N, F, D, L or M
  uint8_t length;
  uint8_t decimals = 0;
};

// Creates name.DBF (without the extension in name) with no records, and name.DBT for version
// 0x83 (memos in the first layout); version 0x03 has no memos. The header carries date as its
// last update. 0 on success, otherwise the DOS error code, erDiskFull when a file could not be
// written whole, or erDamagedTable for a version other than those two, no fields, a bad field or
// a record longer than 65535 bytes; files already there are replaced.
uint16_t CreateTableFiles(std::string_view name, uint8_t version,
                          const std::vector<NewField>& fields, const dos::Date& date);

// Writes date into the header of name.DBF as its last update. The engine stamps the day of every
// change; a table made for handing out carries a fixed date instead, so it is the same file
// whenever it is made. 0 or the DOS error code.
uint16_t StampTableDate(std::string_view name, const dos::Date& date);

}  // namespace vx
