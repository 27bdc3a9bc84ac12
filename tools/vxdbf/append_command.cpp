#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/field_conversions.h"
#include "db/pointer_list.h"
#include "tools/vxdbf/append_table.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/field_named.h"
#include "tools/vxdbf/field_value.h"
#include "tools/vxdbf/output_file.h"
#include "tools/vxdbf/seek_key.h"
#include "tools/vxdbf/table_kind.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

namespace {

struct Assignment {
  const vx::FieldDescriptor* field = nullptr;
  std::string value;  // in the table's code page, ready to store
  std::vector<MemoLine> memoLines;
};

// A number value as the field stores it (FieldNumber); why it cannot be, empty when it can.
// Digits past the field's decimals would make programs that read the text and those that read it
// by the field's layout (an index among them) see two values, so they are refused, not rounded.
std::string NumberValue(const vx::FieldDescriptor& field, const std::string& typed,
                        std::string& stored) {
  const StoredNumber number = FieldNumber(typed, field.length, field.decimals);
  switch (number.misfit) {
    case NumberMisfit::kNoNumber: return "not a number: a decimal number such as -12.5 is wanted";
    case NumberMisfit::kTooManyDecimals:
      return "written with " + std::to_string(number.decimalsGiven) + " decimals; the field has " +
             std::to_string(field.decimals);
    case NumberMisfit::kTooWide:
      return "too long: " + std::to_string(number.widthNeeded) +
             " characters as the field writes it (" + std::to_string(field.decimals) +
             " decimals), the field holds " + std::to_string(field.length);
    case NumberMisfit::kNone: break;
  }
  stored = number.text;
  return {};
}

// Splits a paragraph into lines that end in a space or hyphen, so reading them back joins them
// without adding anything; false when a word is too long for a memo line.
bool WrapParagraph(const std::string& paragraph, std::vector<MemoLine>& lines) {
  constexpr std::size_t kLine = 254;
  std::size_t start = 0;
  while (paragraph.size() - start > kLine) {
    const std::size_t cut = paragraph.find_last_of(" -", start + kLine - 1);
    if (cut == std::string::npos || cut < start) return false;
    lines.push_back({vx::SoftBreak, paragraph.substr(start, cut + 1 - start)});
    start = cut + 1;
  }
  lines.push_back({vx::HardBreak, paragraph.substr(start)});
  return true;
}

// Memo text as lines; gives why it cannot be stored, empty when it can.
std::string MemoLines(const std::string& text, std::vector<MemoLine>& lines) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    if (!WrapParagraph(paragraph, lines))
      return "a word longer than 254 characters cannot be stored in a memo";
    if (lines.size() > static_cast<std::size_t>(vx::PointerList::kMaxItems)) {
      return "more than " + std::to_string(vx::PointerList::kMaxItems) +
             " lines long, more than a memo holds";
    }
    start = end + 1;
  }
  return {};
}

// Why the value cannot go into the field as given; empty when it can.
std::string CheckValue(vx::DbfTable& table, Assignment& a) {
  const vx::FieldDescriptor& f = *a.field;
  const std::string trimmed = vx::Trim(a.value).str();
  switch (f.type) {
    case 'M':
      if (table.Version() != vx::dbf::kMemoFirstLayout &&
          table.Version() != vx::dbf::kMemoSecondLayout) {
        return "the table has no memo file it can write (version byte not 0x83 or 0x8B)";
      }
      return a.value.empty() ? std::string() : MemoLines(a.value, a.memoLines);
    case 'N':
    case 'F':
      a.value.clear();
      return trimmed.empty() ? std::string() : NumberValue(f, trimmed, a.value);
    case 'D':
      if (trimmed.empty()) {
        a.value.clear();
      } else if (const std::string problem = CalendarDate(trimmed, a.value); !problem.empty()) {
        return "not a date: a date " + problem;
      }
      return {};
    case 'L':
      if (trimmed.size() > 1 ||
          (trimmed.size() == 1 && std::string("TtFfYyNn?").find(trimmed) == std::string::npos)) {
        return "not a logical value (one of T, F, Y, N or ?)";
      }
      a.value = trimmed;
      break;
  }
  if (a.value.size() > f.length) {
    return "too long: " + std::to_string(a.value.size()) + " characters, the field holds " +
           std::to_string(f.length);
  }
  return {};
}

Assignment ParseAssignment(vx::DbfTable& table, const CodePage& codePage, const std::string& text,
                           const std::string& subject) {
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0)
    Fail(subject, "'" + text + "' is no NAME=VALUE pair");
  std::string name, bad;
  if (!codePage.FromUtf8(text.substr(0, equals), name, bad))
    Fail(subject, "a field name holds " + bad);
  Assignment a;
  a.field = FieldNamed(table, name);
  if (!a.field) Fail(subject, "the table has no field " + text.substr(0, equals));
  FieldValue value;
  const std::string problem = FieldValueProblem(table, codePage, *a.field,
                                                std::string_view(text).substr(equals + 1), value);
  if (!problem.empty()) Fail(subject, "the value of " + text.substr(0, equals) + " " + problem);
  a.value = std::move(value.stored);
  a.memoLines = std::move(value.memoLines);
  return a;
}

// The memo file for the memo values, opened and with its lock held until the record is written;
// null when no value needs one. A memo file that cannot be written ends the tool here, before
// anything was written.
std::unique_ptr<ToolMemo> OpenMemoForWriting(const TableLocation& location, vx::DbfTable& table,
                                             const std::vector<Assignment>& assignments) {
  const bool needed = std::any_of(assignments.begin(), assignments.end(), [](const Assignment& a) {
    return a.field->type == 'M' && !a.memoLines.empty();
  });
  if (!needed) return nullptr;
  const std::string subject = location.hostFile.string();
  const std::filesystem::path& memoFile = location.memoFile;
  if (const std::string kind = SpecialFileKind(memoFile); !kind.empty()) {
    Fail(subject, "its memo file " + memoFile.string() + " is " + kind +
                      ", not a plain file; nothing was appended");
  }
  auto memo = vx::Create<ToolMemo>(location.dosName, table.Version());
  if (memo->MemoState() == vx::msMissing)
    Fail(subject, "nothing was appended: the memo values need the memo file");
  memo->Open();
  memo->BeginChange();
  if (memo->ErrorCount() > 0)
    Fail(subject, "the memo file could not be opened or locked; nothing was appended");
  return memo;
}

// Writes each memo value and stores its block number; on a failure everything written is given
// back and nothing is appended.
void WriteMemos(const TableLocation& location, ToolMemo& memo,
                std::vector<Assignment>& assignments) {
  for (Assignment& a : assignments) {
    if (a.field->type != 'M' || a.memoLines.empty()) continue;
    memo.ClearLines();
    for (const MemoLine& line : a.memoLines) memo.Lines()->AddString(line.tag, line.text);
    const uint32_t block = memo.WriteMemo(0);
    if (memo.ErrorCount() > 0) {
      memo.GiveBack();
      Fail(location.hostFile.string(),
           "the memo of " + a.field->name + " was not written; nothing was appended");
    }
    a.value = std::to_string(block);
  }
}

// Parses the values, takes the append lock and writes the memos and the record; false, with
// nothing written, when the file at the table's path turned out to be another one than the file
// opened (a peer renamed a new table over it meanwhile).
bool AppendOnce(const TableLocation& location, const std::vector<std::string>& texts,
                const std::vector<std::string>& indexes, uint32_t& recNo) {
  auto table = vx::Create<AppendTable>(location.dosName, location.hostFile.string());
  const std::string subject = location.hostFile.string();
  if (const std::string why = WhyNotWritable(table->Version()); !why.empty()) Fail(subject, why);
  table->Open();
  std::vector<Assignment> assignments;
  for (const std::string& text : texts) {
    assignments.push_back(ParseAssignment(*table, *location.codePage, text, subject));
  }
  for (const std::string& index : indexes) table->KeepIndex(index);

  table->AcquireAppendLock();
  RunAppendLockedHook();
  if (!StillAtPath(*table, location)) {
    table->UnlockRecord();
    return false;
  }
  uint32_t size = 0;
  if (!table->SizeFitsLayout(size)) table->Error(vx::erDamagedTable, vx::elAppendSize);
  std::unique_ptr<ToolMemo> memo = OpenMemoForWriting(location, *table, assignments);
  if (memo) {
    WriteMemos(location, *memo, assignments);
    table->SetUndo([&memo] { memo->GiveBack(); });
  }

  table->BlankRecord();
  for (const Assignment& a : assignments) table->PutTextN(a.field->number, a.value);
  table->Append();
  table->SetUndo(nullptr);
  if (!StillAtPath(*table, location)) {
    Fail(subject, "was replaced by another file while the record was written: record " +
                      std::to_string(table->RecNo()) +
                      " went into the file replaced, not into the table now there");
  }
  table->UnlockRecord();  // the hold taken before the memos
  if (memo) memo->EndChange();
  table->Close();
  recNo = table->RecNo();
  return true;
}

}  // namespace

std::string FieldValueProblem(vx::DbfTable& table, const CodePage& codePage,
                              const vx::FieldDescriptor& field, std::string_view utf8,
                              FieldValue& value) {
  Assignment a;
  a.field = &field;
  std::string bad;
  if (!codePage.FromUtf8(utf8, a.value, bad)) return "holds " + bad;
  if (field.type == 'C') {
    if (const std::string problem = codePage.FitProblem(a.value, field.length); !problem.empty())
      return "is " + problem;
  }
  if (const std::string problem = CheckValue(table, a); !problem.empty()) return "is " + problem;
  value.stored = std::move(a.value);
  value.memoLines = std::move(a.memoLines);
  return {};
}

// The record's place is checked and held before any memo is written, and the memos are given
// back when the record cannot be written after all: a refused append leaves both files as they
// were. A table replaced while the append waited for its lock is opened again.
int AppendCommand(const TableLocation& location, const std::vector<std::string>& texts,
                  const std::vector<std::string>& indexes) {
  constexpr int kAttempts = 3;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    uint32_t recNo = 0;
    if (!AppendOnce(location, texts, indexes, recNo)) continue;
    std::printf("%u\n", recNo);
    return EndOfChange();
  }
  Fail(location.hostFile.string(),
       "was replaced by another file each time the append had waited for its lock (" +
           std::to_string(kAttempts) + " times); nothing was appended");
}

}  // namespace vxdbf
