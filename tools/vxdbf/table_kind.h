#pragma once
// What a table's version byte and its field types mean to a user of vxdbf, and which tables the
// tool writes: only those of the dBase versions whose every field and memo the engine can store.
#include <cstdint>
#include <string>

#include "db/dbf_format.h"

namespace vxdbf {

// "no memo file", "Visual FoxPro, memo file .FPT", ...
const char* VersionMeaning(uint8_t version);
// "character", "integer", "date and time", ... ("" for a type the tool does not know).
const char* FieldTypeMeaning(uint8_t version, char type);
// Why records of a table of version cannot be written (empty when they can).
std::string WhyNotWritable(uint8_t version);
// A field no user sees: Visual FoxPro's system fields (the null flags).
bool IsHiddenField(uint8_t version, const vx::dbf::FieldLayout& field);
// A Visual FoxPro field that may hold null.
bool IsNullableField(uint8_t version, const vx::dbf::FieldLayout& field);

}  // namespace vxdbf
