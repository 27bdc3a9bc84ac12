#include "tools/vxdbf/index_table.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "db/dbf_format.h"
#include "platform/dos/dos.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsMemoLocation(uint16_t where) { return where >= vx::elMemoMissing && where <= vx::elMemoMark; }

}  // namespace

bool LocateIndex(const std::string& typed, IndexLocation& location, std::string& problem, NameMatch match) {
  std::filesystem::path absolute, file;
  if (!AbsolutePath(typed, absolute, problem) || !PlainFileNamed(absolute, "an index file", file, problem, match)) {
    return false;
  }
  const std::string extension = Upper(file.extension().string());
  if (extension != ".NDX" && extension != ".NTX") {
    problem = "an index file's name ends in .NDX (dBase) or .NTX (Clipper)";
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
  return true;
}

ToolIndexedTable::ToolIndexedTable(std::string_view dosName, std::string subject)
    : vx::IndexedTable(dosName), subject_(std::move(subject)) {}

void ToolIndexedTable::FailOnIndex(const std::string& problem, const std::string& typed) {
  // The engine names the file by its DOS name; the user knows it by the path typed.
  std::string message = problem;
  if (const std::size_t colon = message.find(": "); colon != std::string::npos) message.erase(0, colon + 2);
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
      if (code == vx::erDamagedIndex) problem += "; rebuild it with: vxdbf reindex " + subject_ + " " + current_->typed;
      FailOnIndex(problem, current_->typed);
    }
  }
  Fail(subject_, DescribeEngineError(code, where));
}

std::unique_ptr<vx::TreeIndex> ToolIndexedTable::TryOpen(const IndexLocation& index, std::string& problem) {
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

vx::TreeIndex& ToolIndexedTable::Attach(const IndexLocation& index, std::unique_ptr<vx::TreeIndex> opened,
                                        const std::string& problem) {
  if (!opened) {
    const bool damaged = openingCode_ == vx::erDamagedIndex;
    FailOnIndex(damaged ? problem + "; rebuild it with: vxdbf reindex " + subject_ + " " + index.typed : problem,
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

vx::TreeIndex& ToolIndexedTable::CreateIndex(const IndexLocation& index, std::string_view expression, bool unique) {
  std::string problem;
  // A new index is made under the name typed; the DOS name reaches only a file that exists.
  std::error_code error;
  if (!std::filesystem::exists(index.hostFile, error)) {
    if (!std::ofstream(index.hostFile, std::ios::binary)) Fail(index.typed, "cannot be made: " + std::string(std::strerror(errno)));
    RemoveOnFailure(index.hostFile);
  }
  opening_ = true;
  openingCode_ = 0;
  std::unique_ptr<vx::TreeIndex> created = vx::CreateIndexFile(*this, index.dosName, expression, unique, &problem);
  opening_ = false;
  if (!created) FailOnIndex(problem, index.typed);
  KeepAfterFailure(index.hostFile);
  return Attach(index, std::move(created), problem);
}

std::unique_ptr<ToolIndexedTable> OpenIndexedTable(const TableLocation& location) {
  auto table = vx::Create<ToolIndexedTable>(location.dosName, location.hostFile.string());
  // Their binary fields make no keys the index files know, and their own indexes are .CDX files.
  if (vx::dbf::IsVisualFoxPro(table->Version())) {
    Fail(location.hostFile.string(), "the index commands work on dBase and FoxPro 2 tables, not on a Visual "
                                     "FoxPro table such as this one");
  }
  table->Open();
  return table;
}

}  // namespace vxdbf
