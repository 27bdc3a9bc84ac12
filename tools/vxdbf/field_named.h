#pragma once
// Field names as users type them. The engine finds a field by its name upper-cased, which is how
// dBase stores them; tables other programs made may keep their field names in lower or mixed
// case, and those must be reachable as typed too.
#include <string_view>

#include "db/dbf_table.h"

namespace vxdbf {

// The field whose name is storedName (already in the table's code page), in any letter case;
// the engine's own match first. Null when there is none.
const vx::FieldDescriptor* FieldNamed(vx::DbfTable& table, std::string_view storedName);

}  // namespace vxdbf
