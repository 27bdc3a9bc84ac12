#pragma once
// A value typed in UTF-8 as a field stores it, by the rules of append: text in the table's code
// page, numbers right-aligned with the field's decimals, dates as YYYYMMDD, memos as lines.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/dbf_table.h"
#include "tools/vxdbf/code_page.h"

namespace vxdbf {

struct MemoLine {
  uint8_t tag;
  std::string text;
};

struct FieldValue {
  std::string stored;               // for PutTextN, in the code page; a memo's text stays empty
  std::vector<MemoLine> memoLines;  // a memo field's value
};

// Why utf8 cannot go into field ("holds the character U+20AC, which ...", "is not a date: ..."),
// empty when it can; value then holds what to store.
std::string FieldValueProblem(vx::DbfTable& table, const CodePage& codePage,
                              const vx::FieldDescriptor& field, std::string_view utf8,
                              FieldValue& value);

}  // namespace vxdbf
