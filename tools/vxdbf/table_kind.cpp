#include "tools/vxdbf/table_kind.h"

#include <cstdio>

namespace vxdbf {

namespace {

struct TypeMeaning {
  char type;
  const char* meaning;
};

constexpr TypeMeaning kDbaseTypes[] = {
    {'C', "character"}, {'N', "numeric"}, {'F', "float"},
    {'D', "date"},      {'L', "logical"}, {'M', "memo"},
};

// FoxPro 2 adds these to the dBase types; Visual FoxPro gives M its binary block number.
constexpr TypeMeaning kFoxProTypes[] = {{'G', "general memo"}, {'P', "picture memo"}};

constexpr TypeMeaning kVisualFoxProTypes[] = {
    {'I', "integer"},      {'Y', "currency"},   {'T', "date and time"}, {'B', "double"},
    {'G', "general memo"}, {'W', "blob memo"},  {'P', "picture memo"},  {'V', "varchar"},
    {'Q', "varbinary"},    {'0', "null flags"},
};

template <std::size_t N>
const char* Find(const TypeMeaning (&table)[N], char type) {
  for (const TypeMeaning& t : table) {
    if (t.type == type) return t.meaning;
  }
  return nullptr;
}

}  // namespace

const char* VersionMeaning(uint8_t version) {
  switch (version) {
    case vx::dbf::kPlain: return "no memo file";
    case vx::dbf::kMemoFirstLayout: return "memo file, first layout";
    case vx::dbf::kMemoSecondLayout: return "memo file, second layout";
    case vx::dbf::kFoxProMemo: return "FoxPro, memo file .FPT; read only";
    case vx::dbf::kVisualFoxPro: return "Visual FoxPro; read only";
    case vx::dbf::kVisualFoxProAutoIncrement:
      return "Visual FoxPro with autoincrement fields; read only";
    case vx::dbf::kVisualFoxProVarchar: return "Visual FoxPro with varchar fields; read only";
    default: return "unknown";
  }
}

const char* FieldTypeMeaning(uint8_t version, char type) {
  if (vx::dbf::IsVisualFoxPro(version)) {
    if (const char* meaning = Find(kVisualFoxProTypes, type)) return meaning;
  }
  if (version == vx::dbf::kFoxProMemo) {
    if (const char* meaning = Find(kFoxProTypes, type)) return meaning;
  }
  const char* meaning = Find(kDbaseTypes, type);
  return meaning ? meaning : "";
}

std::string WhyNotWritable(uint8_t version) {
  if (vx::dbf::KeepsMemoInDbt(version) || version == vx::dbf::kPlain) return {};
  char text[160];
  std::snprintf(text, sizeof text,
                "vxdbf writes only dBase tables (versions 0x03, 0x83, 0x8B); this is a %s table "
                "(version 0x%02X), "
                "which it only reads; nothing was changed",
                vx::dbf::IsVisualFoxPro(version) ? "Visual FoxPro" : "FoxPro", version);
  return text;
}

bool IsHiddenField(uint8_t version, const vx::dbf::FieldLayout& field) {
  return vx::dbf::IsVisualFoxPro(version) && (field.flags & vx::dbf::kSystemField) != 0;
}

bool IsNullableField(uint8_t version, const vx::dbf::FieldLayout& field) {
  return vx::dbf::IsVisualFoxPro(version) && (field.flags & vx::dbf::kNullableField) != 0;
}

}  // namespace vxdbf
