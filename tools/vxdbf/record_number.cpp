/*
 * Turns typed digits into a record number checked against the table's record count.
 */
#include "tools/vxdbf/record_number.h"

namespace vxdbf {

uint32_t RecordNumber(ToolTable& table, const std::string& typed, const std::string& subject) {
  uint64_t number = 0;
  // Ten digits cover the uint32_t range and cannot overflow number, so 9999999999 reaches the
  // range check below intact.
  bool digits = !typed.empty() && typed.size() <= 10;
  for (char c : typed) {
    digits = digits && c >= '0' && c <= '9';
    if (digits) number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  if (!digits) Fail(subject, "'" + typed + "' is no record number");
  if (number < 1 || number > table.RecCount()) {
    Fail(subject, "there is no record " + typed + " (the table has " + std::to_string(table.RecCount()) + ")");
  }
  return static_cast<uint32_t>(number);
}

}  // namespace vxdbf
