#include "tools/vxdbf/tool_error.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <system_error>

#include "db/dbf_format.h"
#include "platform/dos/dos.h"
#include "platform/rt/heap.h"
#include "platform/rt/program_end.h"

namespace vxdbf {

namespace {

struct Text {
  uint16_t key;
  const char* text;
};

// Meanings that depend on where the code came from.
struct PairText {
  uint16_t code, where;
  const char* text;
};

constexpr PairText kPairMeanings[] = {
    {2, vx::elTableOpen, "the table file does not exist"},
    {2, vx::elMemoMissing, "the memo file (.DBT) beside the table does not exist"},
    {5, vx::elHeaderLock, "another program kept the table header locked; every attempt failed"},
    {5, vx::elRecordLock, "another program kept the record locked; every attempt failed"},
    {5, vx::elAppendLock, "another program kept the end of the table locked; every attempt failed"},
    {5, vx::elMemoLock, "another program kept the memo file locked"},
    {vx::erDamagedTable, vx::elTableOpen,
     "the table header is damaged (too short, impossible lengths, or descriptors past the end)"},
    {vx::erDamagedTable, vx::elFieldLayout,
     "the table is damaged: its fields do not fit into its records"},
    {vx::erDamagedTable, vx::elHeaderLength,
     "the table is damaged: its header length ends before its field descriptors and their end "
     "mark"},
    {vx::erDamagedTable, vx::elAppendSize,
     "the table is damaged: its file size is not its header plus whole records (a header that "
     "contradicts the file, or a torn last record); nothing was written"},
    {vx::erDamagedTable, vx::elRecordWriteSize,
     "the table is damaged: its file size does not fit its header, or the record is gone; nothing "
     "was written"},
    {vx::erBadMemoBlock, vx::elMemoNotWhole,
     "the memo file is damaged: it lacks its header block; nothing was written"},
    {vx::erBadMemoBlock, vx::elMemoBeyondFile,
     "a memo lies (or runs) beyond the end of the memo file"},
    {vx::erBadMemoBlock, vx::elMemoLength, "a memo's stored length or text offset is impossible"},
    {vx::erBadMemoBlock, vx::elFreeChain, "the memo file's free-block chain is damaged"},
    {vx::erBadMemoBlock, vx::elMemoTooManyLines, "a memo has more lines than can be read (16380)"},
    {vx::erBadMemoBlock, vx::elNextFree,
     "the memo file is damaged: the block number in its header points outside the file; nothing "
     "was written"},
    {vx::erBadMemoBlock, vx::elMemoMark, "a memo block lacks its 0xFFFF mark"},
    {vx::erBadMemoBlock, vx::elMemoPointer,
     "the memo field holds no memo block number (not digits, or negative); its memo cannot be "
     "shown"},
    {vx::erBadMemoBlock, vx::elNextFreeInside,
     "the memo file is damaged: the next-free block number in its header points at blocks memos "
     "use"},
    {2, vx::elFoxMemoMissing, "the memo file (.FPT) beside the table does not exist"},
    {vx::erBadMemoBlock, vx::elFoxMemoHeader,
     "the memo file (.FPT) is damaged: it lacks its header or gives no block size; no memo of it "
     "was read"},
    {vx::erBadVersion, vx::elReadOnlyVersion,
     "a table of this version is only read, never written; nothing was written"},
};

constexpr Text kCodeMeanings[] = {
    {1, "function not supported (no locking on this file system)"},
    {2, "file not found"},
    {3, "path not found"},
    {4, "too many open files"},
    {5, "access denied"},
    {6, "invalid handle"},
    {19, "the disk is write-protected"},
    {29, "write fault"},
    {30, "read fault"},
    {32, "sharing violation: another program has the file open in a conflicting way"},
    {33, "lock violation"},
    {vx::erListIndex, "list index out of range"},
    {vx::erBadVersion,
     "not a table this engine reads (version byte not 0x03, 0x83, 0x8B, 0xF5, 0x30, 0x31 or 0x32)"},
    {vx::erBadRecordNumber, "bad record number"},
    {vx::erNoSuchField, "no field of that name"},
    {vx::erWrongFieldType, "the field has another type"},
    {vx::erBadMemoBlock, "bad memo block"},
    {vx::erDamagedTable, "the table is damaged"},
    {vx::erDamagedIndex, "the index file is damaged"},
    {vx::erIndexMismatch, "the index file does not fit the table"},
    {vx::erDiskFull,
     "the disk is full or the file-size limit is reached; what was written has been taken back"},
    {rt::kHeapOverflowError, "out of memory"},
    {rt::kInvalidPointerError, "invalid pointer operation"},
};

constexpr Text kPlaces[] = {
    {vx::flReadAt, "reading"},
    {vx::flWriteAt, "writing"},
    {vx::flClose, "closing"},
    {vx::flErase, "erasing"},
    {vx::flFileSize, "taking the file size"},
    {vx::flRename, "renaming"},
    {vx::flReset, "opening"},
    {vx::flRewrite, "creating"},
    {vx::flTruncate, "truncating"},
    {vx::flCommit, "committing to disk"},
    {vx::flWriteAtEnd, "appending"},
    {vx::elHeaderLock, "locking the table header"},
    {vx::elRecordLock, "locking a record"},
    {vx::elFieldLayout, "laying out the fields"},
    {vx::elTableOpen, "opening the table"},
    {vx::elAppendSize, "appending a record"},
    {vx::elRecordWriteSize, "writing a record"},
    {vx::elMemoNotWhole, "writing a memo"},
    {vx::elAppendLock, "locking the end of the table"},
    {vx::elGo, "moving to a record"},
    {vx::elTypedAccess, "reading or storing a field"},
    {vx::elMemoMissing, "opening the memo file"},
    {vx::elMemoLock, "locking the memo file"},
    {vx::elMemoBeyondFile, "reading a memo"},
    {vx::elMemoLength, "reading a memo"},
    {vx::elFreeChain, "finding room for a memo"},
    {vx::elMemoTooManyLines, "reading a memo"},
    {vx::elNextFree, "finding room for a memo"},
    {vx::elMemoMark, "reading a memo"},
    {vx::elMemoPointer, "reading a memo field"},
    {vx::elNextFreeInside, "finding room for a memo"},
    {vx::elHeaderLength, "reading the field descriptors"},
    {vx::elFoxMemoMissing, "opening the memo file"},
    {vx::elFoxMemoHeader, "opening the memo file"},
    {vx::elReadOnlyVersion, "writing a record"},
    {vx::elIndexOpen, "opening an index"},
    {vx::elIndexPage, "reading an index page"},
    {vx::elIndexLock, "locking an index"},
    {vx::elIndexCreate, "writing an index"},
};

template <std::size_t N>
const char* Find(const Text (&table)[N], uint16_t key, const char* otherwise) {
  for (const Text& t : table) {
    if (t.key == key) return t.text;
  }
  return otherwise;
}

std::string Meaning(uint16_t code, uint16_t where) {
  for (const PairText& p : kPairMeanings) {
    if (p.code == code && p.where == where) return p.text;
  }
  if (std::string cause = FileFaultCause(code); !cause.empty()) {
    return code == vx::erDiskFull ? cause + "; what was written has been taken back" : cause;
  }
  return Find(kCodeMeanings, code, "unknown error");
}

// The host's reasons a user can act on, by errno.
struct HostCause {
  int error;
  const char* text;
};

constexpr HostCause kHostCauses[] = {
    {EROFS, "the file system is read-only"},
    {EACCES, "access denied: the file or its folder may not be written"},
    {EPERM, "access denied: the file or its folder may not be written"},
    {ENOSPC, "the disk is full"},
    {EDQUOT, "the disk quota is used up"},
    {EFBIG, "the file-size limit is reached"},
    {EBUSY, "another program has the file open"},
    {ETXTBSY, "another program has the file open"},
};

// The DOS codes whose cause the host's reason tells apart.
bool HostTellsCause(uint16_t code) {
  return code == dos::kAccessDenied || code == dos::kWriteProtected || code == dos::kWriteFault ||
         code == dos::kReadFault || code == vx::erDiskFull;
}

std::FILE*& MessageStream() {
  static std::FILE* stream = stderr;
  return stream;
}

using FailureEndProc = void (*)();
FailureEndProc& FailureEnd() {
  static FailureEndProc end = nullptr;
  return end;
}

std::vector<std::filesystem::path>& FilesToRemove() {
  static std::vector<std::filesystem::path> files;
  return files;
}

void RemoveUnfinishedFiles() {
  std::error_code ignored;
  for (const std::filesystem::path& file : FilesToRemove()) std::filesystem::remove(file, ignored);
  FilesToRemove().clear();
}

}  // namespace

void RemoveOnFailure(const std::filesystem::path& file) { FilesToRemove().push_back(file); }

void KeepAfterFailure(const std::filesystem::path& file) { std::erase(FilesToRemove(), file); }

std::string FileFaultCause(uint16_t code) {
  if (code == dos::kSharingViolation)
    return "another program has the file open and keeps others from using it";
  if (code == dos::kLockViolation) return "another program holds a lock on the file";
  if (!HostTellsCause(code)) return {};
  const int error = dos::LastHostError();
  for (const HostCause& cause : kHostCauses) {
    if (cause.error == error) return cause.text;
  }
  return code == dos::kWriteProtected ? "the file system is read-only" : std::string();
}

std::string InWords(const std::string& text) {
  const std::string engineText = HostNamesIn(text);
  constexpr std::string_view kPrefix = "DOS error ";
  if (!engineText.starts_with(kPrefix)) return engineText;
  const std::string cause =
      FileFaultCause(static_cast<uint16_t>(std::atoi(engineText.c_str() + kPrefix.size())));
  return cause.empty() ? engineText : cause + " (" + engineText + ")";
}

std::string DescribeEngineError(uint16_t code, uint16_t where) {
  return Meaning(code, where) + " (error " + std::to_string(code) + " at " + std::to_string(where) +
         ": " + Find(kPlaces, where, "in the engine") + ")";
}

void SetMessageStream(std::FILE* stream) { MessageStream() = stream ? stream : stderr; }
void SetFailureEnd(void (*end)()) { FailureEnd() = end; }

void Warn(std::string_view subject, std::string_view message) {
  std::fflush(stdout);
  std::fprintf(MessageStream(), "vxdbf: %.*s: %.*s\n", static_cast<int>(subject.size()),
               subject.data(), static_cast<int>(message.size()), message.data());
}

void Fail(std::string_view subject, std::string_view message) {
  Warn(subject, message);
  RemoveUnfinishedFiles();
  if (FailureEnd()) FailureEnd()();
  std::exit(kFailure);
}

namespace {

std::string UpperDosPath(std::string_view dosPath) {
  std::string upper(dosPath);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::map<std::string, std::filesystem::path>& AliasedHostFiles() {
  static std::map<std::string, std::filesystem::path> files;
  return files;
}

}  // namespace

void NameHostFile(std::string_view dosPath, const std::filesystem::path& hostFile) {
  AliasedHostFiles()[UpperDosPath(dosPath)] = hostFile;
}

std::string HostNamesIn(std::string text) {
  for (const auto& [dosPath, host] : AliasedHostFiles()) {
    for (std::size_t at = 0; (at = UpperDosPath(text).find(dosPath, at)) != std::string::npos;) {
      text.replace(at, dosPath.size(), host.string());
      at += host.string().size();
    }
  }
  return text;
}

std::string HostName(std::string_view dosName) {
  const auto aliased = AliasedHostFiles().find(UpperDosPath(dosName));
  if (aliased != AliasedHostFiles().end()) return aliased->second.string();
  const std::string host = dos::HostPath(dosName).string();
  return host.empty() ? std::string(dosName) : host;
}

void ReportRunErrorsOnStandardError() {
  rt::AddExitProc([] {
    if (!rt::IsRunError()) return;
    const int code = rt::ExitCode();
    rt::ClearRunErrorLine();
    RemoveUnfinishedFiles();
    std::fflush(stdout);
    std::fprintf(MessageStream(), "vxdbf: the engine stopped with run-time error %d (%s)\n", code,
                 Find(kCodeMeanings, static_cast<uint16_t>(code), "unknown error"));
    rt::Halt(kFailure);
  });
}

void ToolTable::Error(uint16_t code, uint16_t where) {
  if (undo_) {
    const std::function<void()> undo = std::move(undo_);
    undo_ = nullptr;
    undo();
  }
  Fail(subject_, DescribeEngineError(code, where));
}

void WarnMemoError(std::string_view dosName, const std::string& context, uint16_t code,
                   uint16_t where) {
  std::string subject = HostName(dosName);
  if (!context.empty()) subject += ": " + context;
  Warn(subject, DescribeEngineError(code, where));
}

}  // namespace vxdbf
