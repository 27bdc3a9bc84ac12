#include "tools/vxdbf/index_table.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <sys/resource.h>

#include "db/dbf_format.h"
#include "db/index_formats.h"
#include "platform/dos/dos.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsMemoLocation(uint16_t where) {
  return where >= vx::elMemoMissing && where <= vx::elMemoMark;
}

// A host file beside an index, named as the engine names one beside a DOS name: the index's host
// name with mark for the first letter of its extension ('$' the file it is built in, '~' the file
// a large build sorts its keys in).
std::filesystem::path HostFileBeside(const IndexLocation& index, char mark) {
  std::string name = index.hostFile.filename().string();
  name[name.rfind('.') + 1] = mark;
  return index.hostFile.parent_path() / name;
}

std::filesystem::path BuildHostFile(const IndexLocation& index) {
  return HostFileBeside(index, '$');
}

void AliasBeside(const IndexLocation& index, const std::string& dosName, char mark) {
  dos::AliasHostFile(index.dosName[0], dosName.substr(dosName.rfind('\\') + 1),
                     HostFileBeside(index, mark).filename().string());
}

// The engine reaches the build and sort files through DOS names beside the index's, which must
// lead to the host names beside the index's host name (another program's index reached through
// the same DOS name has its own).
void AliasBuildFile(const IndexLocation& index, bool create) {
  std::error_code error;
  if (create && !std::filesystem::exists(BuildHostFile(index), error))
    std::ofstream(BuildHostFile(index), std::ios::binary);
  AliasBeside(index, vx::TreeIndex::BuildFileName(index.dosName), '$');
  AliasBeside(index, vx::TreeIndex::SortFileName(index.dosName), '~');
}

// The size limit the process runs under, for a message that names it; 0 when there is none.
uint64_t FileSizeLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return limit.rlim_cur;
}

// Why an index could not be written, in the host's words, and what became of the index; empty
// when the engine's problem text says it better.
std::string WriteFailure(const IndexLocation& index, uint16_t code, bool existed) {
  std::string cause = FileFaultCause(code);
  if (cause.empty() && code == vx::erDiskFull) cause = "the disk is full";
  if (cause.empty()) return {};
  if (const uint64_t limit = FileSizeLimit();
      code == vx::erDiskFull && limit > 0 &&
      (dos::LastHostError() == EFBIG || dos::LastHostError() == 0)) {
    cause = "the file-size limit of " + std::to_string(limit) + " bytes is reached";
  }
  const bool finishLater = std::filesystem::exists(BuildHostFile(index));
  const std::string after =
      finishLater ? "; the copy into the index stopped half way and is finished from " +
                        BuildHostFile(index).filename().string() + " when the index is next used"
      : existed ? "; the index file was left as it was"
                : "; no index file was made";
  const std::string codeText = code >= 1000 ? "error " : "DOS error ";
  return "cannot be written: " + cause + after + " (" + codeText + std::to_string(code) + ")";
}

}  // namespace

bool LocateIndex(const std::string& typed, IndexLocation& location, std::string& problem,
                 NameMatch match) {
  std::filesystem::path absolute, file;
  if (!AbsolutePath(typed, absolute, problem) ||
      !PlainFileNamed(absolute, "an index file", file, problem, match)) {
    return false;
  }
  const std::string extension = Upper(file.extension().string());
  if (!vx::IndexFormatOf(extension)) {
    problem = "an index file's name ends in " + vx::IndexExtensionsText(true);
    return false;
  }
  // The file is reached through a DOS name its folder's drive gives it, whatever its host name;
  // the extension stays, since it tells the engine the format.
  char drive = 0;
  if (!MountFolder(file.parent_path(), drive, problem)) return false;
  const std::string alias = "VXDBF~2" + extension;
  dos::AliasHostFile(drive, alias, file.filename().string());
  location.typed = typed;
  location.hostFile = file;
  location.dosName = std::string(1, drive) + ":\\" + alias;
  NameHostFile(location.dosName, file);
  NameHostFile(vx::TreeIndex::BuildFileName(location.dosName), BuildHostFile(location));
  NameHostFile(vx::TreeIndex::SortFileName(location.dosName), HostFileBeside(location, '~'));
  return true;
}

ToolIndexedTable::ToolIndexedTable(std::string_view dosName, std::string subject)
    : vx::IndexedTable(dosName), subject_(std::move(subject)) {}

void ToolIndexedTable::FailOnIndex(const std::string& problem, const std::string& typed) {
  // The engine names the file by its DOS name; the user knows it by the path typed.
  std::string message = problem;
  if (const std::size_t colon = message.find(": "); colon != std::string::npos)
    message.erase(0, colon + 2);
  Fail(typed, InWords(message));
}

void ToolIndexedTable::Error(uint16_t code, uint16_t where) {
  // Memo faults are the dump's to report (it opens the memo itself, only when it shows memos).
  if (IsMemoLocation(where)) return;
  if (opening_) {
    openingCode_ = code;  // the command reports the index's problem text itself
    return;
  }
  for (int slot = 1; slot <= kMaxIndexes; ++slot) {
    auto* index = dynamic_cast<vx::TreeIndex*>(Index(slot));
    if (index && index->Damaged() && current_) {
      std::string problem = index->Problem();
      if (code == vx::erDamagedIndex)
        problem += "; rebuild it with: vxdbf reindex " + subject_ + " " + current_->typed;
      FailOnIndex(problem, current_->typed);
    }
  }
  Fail(subject_, DescribeEngineError(code, where));
}

std::unique_ptr<vx::TreeIndex> ToolIndexedTable::TryOpen(const IndexLocation& index,
                                                         std::string& problem) {
  AliasBuildFile(index, false);
  opening_ = true;
  openingCode_ = 0;
  std::unique_ptr<vx::TreeIndex> opened = vx::OpenIndexFile(*this, index.dosName, &problem);
  opening_ = false;
  return opened;
}

std::vector<std::string> ToolIndexedTable::CheckIndex(vx::TreeIndex& index) {
  opening_ = true;
  std::vector<std::string> problems = index.Check(50);
  opening_ = false;
  return problems;
}

vx::TreeIndex& ToolIndexedTable::Attach(const IndexLocation& index,
                                        std::unique_ptr<vx::TreeIndex> opened,
                                        const std::string& problem) {
  if (!opened) {
    const bool damaged = openingCode_ == vx::erDamagedIndex;
    FailOnIndex(damaged
                    ? problem + "; rebuild it with: vxdbf reindex " + subject_ + " " + index.typed
                    : problem,
                index.typed);
  }
  vx::TreeIndex& kept = *opened;
  current_ = &index;
  SetMasterIndex(AttachIndex(std::move(opened)));
  return kept;
}

vx::TreeIndex& ToolIndexedTable::UseIndex(const IndexLocation& index) {
  std::string problem;
  std::unique_ptr<vx::TreeIndex> opened = TryOpen(index, problem);
  return Attach(index, std::move(opened), problem);
}

vx::TreeIndex& ToolIndexedTable::CreateIndex(const IndexLocation& index,
                                             std::string_view expression, bool unique) {
  std::string problem;
  // A new index is made under the name typed; the DOS name reaches only a file that exists.
  std::error_code error;
  const bool existed = std::filesystem::exists(index.hostFile, error);
  if (!existed) {
    if (!std::ofstream(index.hostFile, std::ios::binary))
      Fail(index.typed, "cannot be made: " + std::string(std::strerror(errno)));
    RemoveOnFailure(index.hostFile);
  }
  AliasBuildFile(index, true);
  opening_ = true;
  openingCode_ = 0;
  std::unique_ptr<vx::TreeIndex> created =
      vx::CreateIndexFile(*this, index.dosName, expression, unique, &problem);
  opening_ = false;
  if (!created) {
    // The build file the engine did not get to write; one it keeps holds a copy to finish from.
    if (std::filesystem::file_size(BuildHostFile(index), error) == 0)
      std::filesystem::remove(BuildHostFile(index), error);
    const std::string cause = WriteFailure(index, openingCode_, existed);
    if (cause.empty()) FailOnIndex(problem, index.typed);
    Fail(index.typed, cause);
  }
  KeepAfterFailure(index.hostFile);
  return Attach(index, std::move(created), problem);
}

std::unique_ptr<ToolIndexedTable> OpenIndexedTable(const TableLocation& location) {
  auto table = vx::Create<ToolIndexedTable>(location.dosName, location.hostFile.string());
  // Their binary fields make no keys the index files know, and their own indexes are .CDX files.
  if (vx::dbf::IsVisualFoxPro(table->Version())) {
    Fail(location.hostFile.string(),
         "the index commands work on dBase and FoxPro 2 tables, not on a Visual "
         "FoxPro table such as this one");
  }
  table->Open();
  return table;
}

}  // namespace vxdbf
