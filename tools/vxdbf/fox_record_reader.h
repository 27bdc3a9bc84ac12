#pragma once
// The fields of FoxPro tables for a dump: the memos of FoxPro 2 (0xF5) and Visual FoxPro tables
// from the .FPT file beside them, and Visual FoxPro's own field types and its null flags shown as
// text (what they hold is the engine's, db/fox_fields.h). dBase tables never come here, so their
// dump keeps its path.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "db/dbf_table.h"
#include "db/fox_fields.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

class FoxRecordReader {
 public:
  // memo: the .FPT file when the dump shows memo text, else null; memoTrouble: the dump wanted it
  // and could not have it (already named on standard error).
  FoxRecordReader(vx::DbfTable& table, std::unique_ptr<ToolFoxMemo> memo, bool memoTrouble);

  // The cell of field in the table's current record, its text still in the table's code page;
  // scratch holds it when it is made rather than found in the record.
  vxdbf::Cell Cell(const vx::FieldDescriptor& field, const DumpOptions& options,
                   std::string& scratch);
  // The memo of field in the current record as the .FPT file holds it, its type in *type (1 text,
  // 0 picture, 2 object); null for no memo and for a memo that cannot be read (named on standard
  // error). Needs the reader opened with the memo wanted.
  const std::string* StoredMemo(const vx::FieldDescriptor& field, uint32_t* type = nullptr);
  // Memo text with its line ends as the dump writes them: LF, a CR LF pair made one LF.
  static std::string_view WithLineFeeds(const std::string& text, std::string& scratch);
  // Whether a memo could not be read (named on standard error).
  bool Damaged() const;

 private:
  // The block number of field's memo in record (0 for none); false, and the damage named, when
  // the field holds no block number.
  bool MemoBlock(const vx::FieldDescriptor& field, const uint8_t* record, uint32_t& block);
  std::string_view MemoCell(const vx::FieldDescriptor& field, const uint8_t* record,
                            std::string& scratch);
  vxdbf::Cell VisualFoxProCell(const vx::FieldDescriptor& field, const uint8_t* record,
                               const DumpOptions& options, std::string& scratch) const;

  vx::DbfTable& table_;
  bool visual_;
  std::unique_ptr<ToolFoxMemo> memo_;
  bool memoTrouble_;
  vx::FoxRecordFlags flags_;
};

// The reader for a FoxPro or Visual FoxPro table, null for the dBase versions.
std::unique_ptr<FoxRecordReader> OpenFoxReader(const TableLocation& location, vx::DbfTable& table,
                                               bool memoWanted);

}  // namespace vxdbf
