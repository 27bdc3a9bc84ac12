#pragma once
// The table kinds: one row a version byte the engine reads, with what the byte means, the family
// of programs that write such tables, the memo file that goes with them (and so which memo class
// reads it: MemoFile for a .DBT, FoxMemoFile for a .FPT), what of them the engine reads and
// writes, and the field types of their own. Everything the engine and vxdbf know about a version
// comes from here; a version without a row is no table of this engine (error erBadVersion).
#include <cstdint>
#include <span>

#include "db/dbf_format.h"

namespace vx {

enum class TableFamily : uint8_t { kDbase, kFoxPro, kVisualFoxPro };

enum class TableMemo : uint8_t {
  kNone,
  kDbt,             // a .DBT of the engine's two layouts
  kFpt,             // a FoxPro .FPT
  kFptForMemoTypes  // an .FPT when some field is of a memo type (IsVisualFoxProMemoType)
};

struct FieldTypeText {
  char type;
  const char* meaning;
};

struct TableKind {
  uint8_t version;
  const char* meaning;  // "memo file, first layout", "Visual FoxPro; read only", ...
  TableFamily family;
  TableMemo memo;
  bool readOnRequest;   // read only after DbfTable::SetReadsVisualFoxPro(true), never written
  bool recordsWritten;  // DbfTable writes its records
  bool memosWritten;    // its memo class writes memos (MemoFile does, FoxMemoFile only reads)
  // The field types of its own, and the meanings it gives a dBase type ('M' for Visual FoxPro's
  // block numbers), looked up before the dBase types.
  std::span<const FieldTypeText> ownTypes;
};

// The row of a version byte, null when the engine does not read such a table.
const TableKind* TableKindOf(uint8_t version);
std::span<const TableKind> TableKinds();

// "dBase", "FoxPro" or "Visual FoxPro".
const char* FamilyName(TableFamily family);
// "character", "integer", "date and time", ... ("" for a type the kind does not know).
const char* FieldTypeMeaning(uint8_t version, char type);
// A field no user sees: Visual FoxPro's system fields (the null flags).
bool IsHiddenField(uint8_t version, const dbf::FieldLayout& field);
// A Visual FoxPro field that may hold null.
bool IsNullableField(uint8_t version, const dbf::FieldLayout& field);

}  // namespace vx
