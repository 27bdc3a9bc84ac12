#pragma once
// How vxdbf reports what the engine refuses: instead of the engine's default end of the program
// with a bare code, every error is named with its code, the place it happened and what it means.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/dbf_table.h"
#include "db/error_text.h"
#include "db/fox_memo_file.h"
#include "db/memo_file.h"

namespace vxdbf {

// Exit statuses of the tool.
enum ExitStatus { kSuccess = 0, kFailure = 1, kUsage = 2 };

// The engine's texts (db/error_text.h): "what went wrong (error CODE at WHERE: where it
// happened)", and what a failed file operation means in words.
using vx::DescribeEngineError;
using vx::FileFaultCause;

// The engine's text about a file ("DOS error 32 opening the index file") put in words when its
// code tells the cause: "another program has the file open ... (DOS error 32 opening the index
// file)"; any other text unchanged but for the DOS names in it (HostNamesIn).
std::string InWords(const std::string& engineText);

// Run-time errors of the engine and its run time (a full line list, the heap) would end the tool
// with the run time's own line on standard output; this makes them a message on standard error
// and status kFailure like every other error.
void ReportRunErrorsOnStandardError();

// Prints "vxdbf: SUBJECT: MESSAGE" to standard error and ends with status kFailure.
[[noreturn]] void Fail(std::string_view subject, std::string_view message);
void Warn(std::string_view subject, std::string_view message);

// A file a command made that must not outlive its failure (an output still being written, an
// index file still empty): Fail and the end by a run-time error remove it before the tool ends.
// KeepAfterFailure takes it off the list once it is whole.
void RemoveOnFailure(const std::filesystem::path& file);
void KeepAfterFailure(const std::filesystem::path& file);

// For running the commands inside another program (the fuzz targets): where the messages go
// (standard error by default), and what Fail does after its message instead of ending the
// process. The procedure must not return (it throws, say); null restores the end of the process.
void SetMessageStream(std::FILE* stream);
void SetFailureEnd(void (*end)());

// Every table error ends the tool: a table it cannot read or write has nothing more to give.
class ToolTable : public vx::DbfTable {
 public:
  // subject names the table in messages, as the user typed it.
  ToolTable(std::string_view dosName, std::string subject)
      : vx::DbfTable(dosName), subject_(std::move(subject)) {}
  void Error(uint16_t code, uint16_t where) override;
  // Runs before the tool ends for an error: what was written for a record that now cannot be
  // (its memos) is given back there.
  void SetUndo(std::function<void()> undo) { undo_ = std::move(undo); }

 private:
  std::string subject_;
  std::function<void()> undo_;
};

// A memo file's error on standard error: the file's host path, what was being read (context, may
// be empty) and what the engine reported.
void WarnMemoError(std::string_view dosName, const std::string& context, uint16_t code,
                   uint16_t where);

// Damage the memo allocator met and went around: the new memo went to the end of the file, so
// the write is whole and only the damage is worth a word.
inline bool IsRoomNotice(uint16_t where) {
  return where == vx::elNextFreeInside || where == vx::elFreeChain;
}

// Memo errors are reported and counted (the allocator's notices are reported only); the command
// decides whether it can go on (a dump shows the other memos, an append stops before the record is
// written).
template <class MemoBase>
class ReportingMemo : public MemoBase {
 public:
  using MemoBase::MemoBase;
  void Error(uint16_t code, uint16_t where) override {
    if (!IsRoomNotice(where)) ++errorCount_;
    WarnMemoError(this->FileName(), contextRecord_ > 0 ? RecordContext() : context_, code, where);
  }
  // Text put in front of the next messages, such as the record being read.
  void SetContext(std::string context) {
    context_ = std::move(context);
    contextRecord_ = 0;
  }
  // The same for record and field ("record 7, field NOTES"), the text made only for a message:
  // a dump sets it for every memo.
  void SetContext(uint32_t record, std::string_view field) {
    context_.clear();
    contextRecord_ = record;
    contextField_ = field;
  }
  int ErrorCount() const { return errorCount_; }

 private:
  std::string RecordContext() const {
    return "record " + std::to_string(contextRecord_) + ", field " + std::string(contextField_);
  }

  std::string context_;
  uint32_t contextRecord_ = 0;
  std::string_view contextField_;
  int errorCount_ = 0;
};
using ToolMemo = ReportingMemo<vx::MemoFile>;
// The .FPT file of FoxPro tables.
using ToolFoxMemo = ReportingMemo<vx::FoxMemoFile>;

// The host path of a DOS file name, for messages: the file the user has, also when the DOS name
// is an alias vxdbf gave it (VXDBF~1.DBT for Long_Table_Name.dbt, A.DBT for a.dbt) and the file
// does not exist. The one place a DOS name becomes a name for the user.
std::string HostName(std::string_view dosName);
// text with every DOS path HostName knows an alias of replaced by its host path.
std::string HostNamesIn(std::string text);
// Tells HostName the host file an alias stands for (dosPath as "D:\\VXDBF~1.DBT").
void NameHostFile(std::string_view dosPath, const std::filesystem::path& hostFile);

}  // namespace vxdbf
