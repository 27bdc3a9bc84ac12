/*
 * Writes the memo of one record's field to standard output. MemoCommand checks the field, goes to
 * the record and takes one of three ways: the Fox reader where the table has one, the stored bytes
 * for raw output, or the engine's memo reader with the text turned into UTF-8. A field without a
 * memo writes nothing and succeeds. Damage does not hold back the bytes that could be read, but
 * the status is then kFailure, and output that did not arrive is reported through EndOfReading.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "db/field_conversions.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/dump_rows.h"
#include "tools/vxdbf/field_named.h"
#include "tools/vxdbf/output_file.h"
#include "tools/vxdbf/record_number.h"
#include "tools/vxdbf/stored_memo.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

namespace {

// Field names are compared in the table's own code page, so a name that cannot be expressed in it
// is reported like one the table lacks.
const vx::FieldDescriptor& MemoField(const TableLocation& location, ToolTable& table,
                                     const std::string& name) {
  const std::string subject = location.hostFile.string();
  std::string stored, why;
  const vx::FieldDescriptor* field =
      location.codePage->FromUtf8(name, stored, why) ? FieldNamed(table, stored) : nullptr;
  if (!field) Fail(subject, "the table has no field " + name);
  if (field->type != 'M') {
    // The type byte goes through the code page as well, since a damaged table may hold one that is
    // not valid UTF-8 by itself.
    Fail(subject, "the field " + name + " is of type " +
                      location.codePage->ToUtf8(std::string(1, field->type)) +
                      ", not a memo field (M)");
  }
  return *field;
}

// The block number a memo field stores; 0 for a field left blank (no memo).
uint32_t MemoBlock(const std::string& stored, const std::string& subject) {
  uint32_t block = 0;
  if (!MemoBlockNumber(stored, block)) {
    Fail(subject,
         "the field holds '" + vx::Trim(stored).str() + "', which is no memo block number");
  }
  return block;
}

// Writes bytes to standard output; false when it refused them.
bool WriteOut(const std::string& bytes) {
  // A full count from fwrite may mean only that the bytes are buffered. The flush stands first in
  // the return so that it also runs after a short write.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  return std::fflush(stdout) == 0 && written;
}

// The bytes as stored, for memos that are no text; only the dBase layouts the engine writes.
int WriteStoredMemo(const TableLocation& location, ToolTable& table, uint32_t block,
                    const std::string& subject) {
  if (table.Version() != vx::dbf::kMemoFirstLayout &&
      table.Version() != vx::dbf::kMemoSecondLayout) {
    Fail(location.hostFile.string(), "--raw reads the memo files of versions 0x83 and 0x8B only");
  }
  const std::filesystem::path& memoFile = location.memoFile;
  // Asked before the file is opened: opening a FIFO to read, for one, would wait for a writer.
  if (const std::string kind = SpecialFileKind(memoFile); !kind.empty()) {
    Fail(location.hostFile.string(),
         "its memo file " + memoFile.string() + " is " + kind + ", not a plain file");
  }
  std::error_code error;
  if (!std::filesystem::exists(memoFile, error)) {
    Fail(location.hostFile.string(),
         "the memo file " + memoFile.string() + " beside the table does not exist");
  }
  std::string bytes, problem;
  const bool whole = ReadStoredMemo(memoFile, table.Version(), block, bytes, problem);
  // Bytes are written before whole is looked at, so a damaged memo still yields what was read,
  // followed by the warning and a failing status.
  if (!WriteOut(bytes)) return EndOfReading(kFailure);
  if (whole) return kSuccess;
  Warn(memoFile.string() + ": " + subject, problem);
  return kFailure;
}

// The memo of a FoxPro 2 or Visual FoxPro table, from the .FPT file beside it.
int WriteFoxMemo(FoxRecordReader& reader, const vx::FieldDescriptor& field,
                 const TableLocation& location, bool raw) {
  uint32_t type = 0;
  const std::string* bytes = reader.StoredMemo(field, &type);
  // Asked only after StoredMemo, so that damage met while reading this memo counts.
  const int status = reader.Damaged() ? kFailure : kSuccess;
  if (!bytes || bytes->empty()) return status;
  if (raw) {
    if (!WriteOut(*bytes)) return EndOfReading(kFailure);
    return status;
  }
  // Only text can be converted to UTF-8; raw output has returned above and takes a memo of any
  // type.
  if (type != vx::dbf::kFoxMemoText) {
    Fail(location.hostFile.string(),
         "the memo is no text (a picture or an object); --raw writes its bytes");
  }
  std::string scratch;
  const std::string text =
      location.codePage->ToUtf8(FoxRecordReader::WithLineFeeds(*bytes, scratch)) + '\n';
  // The added line feed never stands alone, because an empty memo has returned before.
  if (!WriteOut(text)) return EndOfReading(kFailure);
  return status;
}

}  // namespace

int MemoCommand(const TableLocation& location, const std::string& recordNumber,
                const std::string& fieldName, bool raw) {
  auto table = vx::Create<ToolTable>(location.dosName, location.hostFile.string());
  table->Open();
  const vx::FieldDescriptor& field = MemoField(location, *table, fieldName);
  // Has to come before the reads below, which take the field from the current record.
  table->Go(RecordNumber(*table, recordNumber, location.hostFile.string()));
  if (std::unique_ptr<FoxRecordReader> fox = OpenFoxReader(location, *table, true)) {
    return WriteFoxMemo(*fox, field, location, raw);
  }
  const std::string subject = "record " + recordNumber + ", field " + fieldName;
  const std::string stored = table->GetRawN(field.number);
  const uint32_t block = MemoBlock(stored, location.hostFile.string() + ": " + subject);
  if (block == 0) return kSuccess;  // no memo: nothing to write
  // Leaves before the HasMemo test, as WriteStoredMemo checks the version and the memo file
  // itself.
  if (raw) return WriteStoredMemo(location, *table, block, subject);

  if (!table->HasMemo()) {
    Fail(location.hostFile.string(),
         "the table's version byte announces no memo file; the memo cannot be read");
  }
  std::unique_ptr<ToolMemo> memo = OpenMemo(location, *table, true);
  if (!memo) Fail(location.hostFile.string(), "the memo cannot be read");
  // Set before the read, so that messages about this memo can name the record and field.
  memo->SetContext(subject);
  std::string memoText;
  MemoText(*memo, stored, memoText);
  std::string text = location.codePage->ToUtf8(memoText);
  // Text ends in a line feed as lines of text do; take one away to have the memo exactly.
  if (!text.empty()) text += '\n';
  if (!WriteOut(text)) return EndOfReading(kFailure);
  // Errors are counted after the text is out: a damaged memo is written as far as it was read, and
  // the status tells of the damage.
  return memo->ErrorCount() > 0 ? kFailure : kSuccess;
}

}  // namespace vxdbf
