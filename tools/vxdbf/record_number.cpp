/*
 * Reads a typed record number in two steps, the form of the text first and then its range in the
 * table.
 */
#include "tools/vxdbf/record_number.h"

#include <algorithm>

namespace vxdbf {

bool IsRecordNumberText(const std::string& typed) {
  return !typed.empty() && typed.size() <= 10 &&
         std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
}

uint32_t RecordNumber(ToolTable& table, const std::string& typed, const std::string& subject) {
  if (!IsRecordNumberText(typed)) Fail(subject, "'" + typed + "' is no record number");
  // Ten digits fit 64 bits, so 4294967297 meets the range check whole instead of wrapping to 1.
  const uint64_t number = std::stoull(typed);
  if (number < 1 || number > table.RecCount()) {
    Fail(subject, "there is no record " + typed + " (the table has " +
                      std::to_string(table.RecCount()) + ")");
  }
  return static_cast<uint32_t>(number);
}

}  // namespace vxdbf
