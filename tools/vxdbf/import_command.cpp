// import: many records in one command. The table is held exclusively for the whole import, the
// records go into a staged copy in large writes (their values parsed as append parses them, the
// memos into a staged copy of the memo file), the indexes given are rebuilt on the staged table,
// and the new set replaces the old one only once it is whole (FileSwitch). A bad value or a
// failure on the way leaves every file as it was.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "db/dbf_format.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/field_named.h"
#include "tools/vxdbf/field_value.h"
#include "tools/vxdbf/import_fields.h"
#include "tools/vxdbf/import_input.h"
#include "tools/vxdbf/keeping_table.h"
#include "tools/vxdbf/output_file.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

namespace {

constexpr std::size_t kProgressEvery = 1 << 16;  // records between two progress lines
constexpr std::size_t kProgressFrom = 200000;    // imports shorter than this show none

std::string InputName(const std::string& typed) {
  return typed.empty() || typed == "-" ? std::string("standard input") : typed;
}

std::string ReadInput(const std::string& typed) {
  if (typed.empty() || typed == "-") {
    std::string text;
    char chunk[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) text.append(chunk, got);
    if (std::ferror(stdin)) Fail("standard input", "could not be read");
    return text;
  }
  std::error_code error;
  if (std::filesystem::is_directory(typed, error))
    Fail(typed, "is a directory, not a file of records");
  std::ifstream in(typed, std::ios::binary);
  if (!in) Fail(typed, "cannot be read: " + std::string(std::strerror(errno)));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) Fail(typed, "could not be read");
  return std::move(text).str();
}

// The field of each column of the input; ends the tool for a name the table lacks.
// A table made for the input has a field for each column, in their order.
std::vector<const vx::FieldDescriptor*> FieldsOfColumns(vx::DbfTable& table,
                                                        const CodePage& codePage,
                                                        const ImportRows& rows,
                                                        const std::string& input, bool made) {
  std::vector<const vx::FieldDescriptor*> fields;
  for (const std::string& name : rows.Names()) {
    if (made) {
      fields.push_back(table.Field(static_cast<int>(fields.size()) + 1));
      continue;
    }
    std::string stored, why;
    const vx::FieldDescriptor* field =
        codePage.FromUtf8(name, stored, why) ? FieldNamed(table, stored) : nullptr;
    if (!field)
      Fail(input,
           "names the field " + name + ", which the table does not have; nothing was imported");
    fields.push_back(field);
  }
  return fields;
}

// A progress line on standard error while it is a terminal, for the imports that take a while.
class Progress {
 public:
  Progress(const std::string& table, std::size_t total)
      : table_(table), total_(total), shown_(total >= kProgressFrom && ::isatty(2)) {}
  void At(std::size_t done) {
    if (!shown_ || done % kProgressEvery != 0) return;
    std::fprintf(stderr, "\rvxdbf: %s: %zu of %zu records imported", table_.c_str(), done, total_);
  }
  void Done() {
    if (shown_) std::fprintf(stderr, "\r\033[K");
  }

 private:
  std::string table_;
  std::size_t total_;
  bool shown_;
};

struct ImportCounts {
  std::size_t imported = 0;
  std::vector<std::string> skipped;  // what was wrong with each line left out
};

// The memo file of the staged table for the memo values; ends the tool when it cannot be had.
std::unique_ptr<ToolMemo> StagedMemo(const TableLocation& staged, vx::DbfTable& table,
                                     const std::vector<const vx::FieldDescriptor*>& fields) {
  const bool needed = std::any_of(fields.begin(), fields.end(),
                                  [](const vx::FieldDescriptor* f) { return f->type == 'M'; });
  if (!needed) return nullptr;
  if (table.Version() != vx::dbf::kMemoFirstLayout && table.Version() != vx::dbf::kMemoSecondLayout)
    Fail(staged.hostFile.string(), "the table has no memo file it can write; nothing was imported");
  auto memo = vx::Create<ToolMemo>(staged.dosName, table.Version());
  if (memo->MemoState() == vx::msMissing)
    Fail(staged.hostFile.string(), "its memo file is missing; nothing was imported");
  memo->Open();
  if (memo->ErrorCount() > 0)
    Fail(staged.hostFile.string(), "its memo file cannot be written; nothing was imported");
  return memo;
}

class Importer {
 public:
  Importer(const TableLocation& location, const TableLocation& staged, const ImportRows& rows,
           const std::string& input, const ImportOptions& options)
      : location_(location), staged_(staged), rows_(rows), input_(input), options_(options) {}

  ImportCounts Run() {
    auto table = vx::Create<ToolTable>(staged_.dosName, location_.hostFile.string());
    table->Open();
    fields_ = FieldsOfColumns(*table, *location_.codePage, rows_, input_, options_.create);
    memo_ = StagedMemo(staged_, *table, fields_);
    const uint64_t end =
        uint64_t{table->HeaderLength()} + uint64_t{table->RecCount()} * table->RecordLength();
    StagedRecords writer(staged_.hostFile, location_.hostFile.string(), end);
    Progress progress(location_.hostFile.string(), rows_.RowCount());
    values_.resize(fields_.size());
    for (const std::string& bad : rows_.BadLines()) Refuse(bad);
    for (std::size_t r = 0; r < rows_.RowCount(); ++r) {
      if (!RowValues(*table, r)) continue;
      WriteMemos(r);
      table->BlankRecord();
      for (std::size_t c = 0; c < fields_.size(); ++c) {
        if (rows_.Has(r, c)) table->PutTextN(fields_[c]->number, values_[c].stored);
      }
      writer.Add(table->RecordBuffer(), table->RecordLength());
      progress.At(++counts_.imported);
    }
    const uint64_t total = uint64_t{table->RecCount()} + counts_.imported;
    if (total > UINT32_MAX)
      Fail(location_.hostFile.string(),
           "would hold more records than a table can; nothing was imported");
    writer.Finish(static_cast<uint32_t>(total));
    progress.Done();
    if (memo_) memo_->Close();
    table->Close();
    return counts_;
  }

 private:
  void Refuse(const std::string& why) {
    if (!options_.skipBad)
      Fail(input_, why + "; nothing was imported (--skip-bad imports the other lines)");
    counts_.skipped.push_back(why);
  }

  // Parses row r's values; false when one is refused (and the row skipped).
  bool RowValues(vx::DbfTable& table, std::size_t r) {
    for (std::size_t c = 0; c < fields_.size(); ++c) {
      if (!rows_.Has(r, c)) continue;
      values_[c].memoLines.clear();
      const std::string problem =
          FieldValueProblem(table, *location_.codePage, *fields_[c], rows_.Value(r, c), values_[c]);
      if (problem.empty()) continue;
      Refuse("line " + std::to_string(rows_.LineOf(r)) + ", field " + rows_.Names()[c] +
             ": the value " + problem);
      return false;
    }
    return true;
  }

  void WriteMemos(std::size_t r) {
    for (std::size_t c = 0; c < fields_.size(); ++c) {
      if (fields_[c]->type != 'M' || !rows_.Has(r, c)) continue;
      FieldValue& value = values_[c];
      value.stored.clear();
      if (value.memoLines.empty()) continue;
      memo_->ClearLines();
      for (const MemoLine& line : value.memoLines) memo_->Lines()->AddString(line.tag, line.text);
      const uint32_t block = memo_->WriteMemo(0);
      if (memo_->ErrorCount() > 0) {
        Fail(location_.hostFile.string(), "the memo of line " + std::to_string(rows_.LineOf(r)) +
                                              " could not be written; nothing was imported");
      }
      value.stored = std::to_string(block);
    }
  }

  const TableLocation& location_;
  const TableLocation& staged_;
  const ImportRows& rows_;
  const std::string& input_;
  const ImportOptions& options_;
  std::vector<const vx::FieldDescriptor*> fields_;
  std::vector<FieldValue> values_;
  std::unique_ptr<ToolMemo> memo_;
  ImportCounts counts_;
};

ImportFormat FormatOf(const std::string& option, const std::string& input) {
  const std::string extension = std::filesystem::path(input).extension().string();
  const auto is = [&](const char* name) {
    return option == name || (option.empty() && extension == std::string(".") + name);
  };
  if (is("tsv") || is("tab")) return ImportFormat::kTsv;
  if (is("ndjson") || is("jsonl")) return ImportFormat::kNdjson;
  return ImportFormat::kCsv;
}

}  // namespace

int ImportCommand(const TableLocation& location, const std::string& input,
                  const ImportOptions& options) {
  const std::string inputName = InputName(input);
  const std::string text = ReadInput(input);
  ImportRows rows;
  std::string problem;
  if (!rows.Parse(text, FormatOf(options.format, input), problem))
    Fail(inputName, problem + "; nothing was imported");
  if (options.create) CreateForImport(location, rows, inputName);

  KeepingSet set(location, options.indexes, true);
  const ImportCounts counts = Importer(location, set.Staged(), rows, inputName, options).Run();
  set.RebuildIndexes();
  set.Commit();
  for (const std::string& why : counts.skipped) Warn(inputName, why + "; line skipped");
  std::printf("%zu %s imported", counts.imported, counts.imported == 1 ? "record" : "records");
  if (!counts.skipped.empty())
    std::printf(", %zu %s skipped", counts.skipped.size(),
                counts.skipped.size() == 1 ? "line" : "lines");
  std::printf("\n");
  return EndOfChange();
}

}  // namespace vxdbf
