/*
 * Answers questions about a table's version byte and its fields from constant arrays. TableKindOf
 * finds the row of a version, and FieldTypeMeaning builds on it, trying the row's own types before
 * the shared dBase ones. The two field tests read the field's flag bits instead and need no row.
 * Nothing here changes at run time, so calls may come in any order.
 */
#include "db/table_kinds.h"

namespace vx {

namespace {

constexpr FieldTypeText kDbaseTypes[] = {
    {'C', "character"}, {'N', "numeric"}, {'F', "float"},
    {'D', "date"},      {'L', "logical"}, {'M', "memo"},
};

// FoxPro 2 adds these to the dBase types; Visual FoxPro gives M its binary block number.
constexpr FieldTypeText kFoxProTypes[] = {{'G', "general memo"}, {'P', "picture memo"}};

constexpr FieldTypeText kVisualFoxProTypes[] = {
    {'I', "integer"},      {'Y', "currency"},   {'T', "date and time"}, {'B', "double"},
    {'G', "general memo"}, {'W', "blob memo"},  {'P', "picture memo"},  {'V', "varchar"},
    {'Q', "varbinary"},    {'0', "null flags"},
};

using enum TableFamily;
using enum TableMemo;

// version, meaning, family, memo file, read on request, records written, memos written, types
// of its own.
constexpr TableKind kKinds[] = {
    {dbf::kPlain, "no memo file", kDbase, kNone, false, true, true, {}},
    {dbf::kMemoFirstLayout, "memo file, first layout", kDbase, kDbt, false, true, true, {}},
    {dbf::kMemoSecondLayout, "memo file, second layout", kDbase, kDbt, false, true, true, {}},
    {dbf::kFoxProMemo, "FoxPro, memo file .FPT; read only", kFoxPro, kFpt, false, true, false,
     kFoxProTypes},
    {dbf::kVisualFoxPro, "Visual FoxPro; read only", kVisualFoxPro, kFptForMemoTypes, true, false,
     false, kVisualFoxProTypes},
    {dbf::kVisualFoxProAutoIncrement, "Visual FoxPro with autoincrement fields; read only",
     kVisualFoxPro, kFptForMemoTypes, true, false, false, kVisualFoxProTypes},
    {dbf::kVisualFoxProVarchar, "Visual FoxPro with varchar fields; read only", kVisualFoxPro,
     kFptForMemoTypes, true, false, false, kVisualFoxProTypes},
};

// Null means the type is not in this list, which lets the caller go on to the next one.
const char* MeaningIn(std::span<const FieldTypeText> types, char type) {
  for (const FieldTypeText& t : types) {
    if (t.type == type) return t.meaning;
  }
  return nullptr;
}

// The version is tested first, so a flag bit set in a field of another kind of table counts for
// nothing.
bool IsVisualFoxProField(uint8_t version, const dbf::FieldLayout& field, uint8_t flag) {
  return dbf::IsVisualFoxPro(version) && (field.flags & flag) != 0;
}

}  // namespace

std::span<const TableKind> TableKinds() { return kKinds; }

// The row lies in a constant array, so the pointer stays valid for the whole run and the caller
// must not free it.
const TableKind* TableKindOf(uint8_t version) {
  for (const TableKind& kind : kKinds) {
    if (kind.version == version) return &kind;
  }
  return nullptr;
}

const char* FamilyName(TableFamily family) {
  switch (family) {
    case kDbase: return "dBase";
    case kFoxPro: return "FoxPro";
    case kVisualFoxPro: return "Visual FoxPro";
  }
  return "";
}

// Own types win: 'I' in a Visual FoxPro table is "integer", while 'C' is not among them and falls
// through to "character". A version without a row still gets the dBase meanings, and the result is
// never null.
const char* FieldTypeMeaning(uint8_t version, char type) {
  if (const TableKind* kind = TableKindOf(version)) {
    if (const char* meaning = MeaningIn(kind->ownTypes, type)) return meaning;
  }
  const char* meaning = MeaningIn(kDbaseTypes, type);
  return meaning ? meaning : "";
}

bool IsHiddenField(uint8_t version, const dbf::FieldLayout& field) {
  return IsVisualFoxProField(version, field, dbf::kSystemField);
}

bool IsNullableField(uint8_t version, const dbf::FieldLayout& field) {
  return IsVisualFoxProField(version, field, dbf::kNullableField);
}

}  // namespace vx
