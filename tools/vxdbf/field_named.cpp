/*
 * Looks a field up in two passes: the engine's own lookup first, then a scan by field number with
 * both names upper-cased, trailing blanks cut from storedName.
 */
#include "tools/vxdbf/field_named.h"

#include "db/field_conversions.h"

namespace vxdbf {

const vx::FieldDescriptor* FieldNamed(vx::DbfTable& table, std::string_view storedName) {
  if (const vx::FieldDescriptor* field = table.FieldByName(storedName)) return field;
  const std::string wanted = vx::UpperStr(vx::TrimRight(storedName));
  for (int n = 1; n <= table.FieldCount(); ++n) {
    const vx::FieldDescriptor* field = table.Field(n);
    if (vx::UpperStr(field->name) == wanted) return field;
  }
  return nullptr;
}

}  // namespace vxdbf
