#pragma once
// What a table's version byte and its field types mean to a user of vxdbf (the engine's table
// kinds, db/table_kinds.h), and which tables the tool writes: those the engine writes, the dBase
// versions whose every field and memo it can store.
#include <cstdint>
#include <string>

#include "db/table_kinds.h"

namespace vxdbf {

// "no memo file", "Visual FoxPro, memo file .FPT", ... ("unknown" for no table kind).
const char* VersionMeaning(uint8_t version);
// Why records of a table of version cannot be written (empty when they can).
std::string WhyNotWritable(uint8_t version);

using vx::FieldTypeMeaning;
using vx::IsHiddenField;
using vx::IsNullableField;

}  // namespace vxdbf
