/*
 * Builds a complete new set of a table's files beside the old one and then switches the two.
 * KeepingSet opens the old table exclusively, stages its files and, for an empty start, writes
 * bare headers into them. StagedMemos and StagedRecords then fill the staged files through their
 * own descriptors; a memo goes in before its record, since Add returns the block number the record
 * has to store. Each Finish sets the header fields that depend on what was added, so
 * RebuildIndexes, which reads the staged table, comes after them and Commit comes last.
 */
#include "tools/vxdbf/keeping_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "db/dbf_format.h"
#include "db/memo_file.h"
#include "platform/dos/dos.h"
#include "tools/vxdbf/index_table.h"
#include "tools/vxdbf/keeping_hooks.h"
#include "tools/vxdbf/table_kind.h"

namespace vxdbf {

namespace {

// A file shorter than the bytes asked for fails here; no prefix padded with zeros is returned.
std::string ReadPrefix(const std::filesystem::path& file, std::size_t bytes) {
  std::ifstream in(file, std::ios::binary);
  std::string prefix(bytes, '\0');
  if (!in.read(prefix.data(), static_cast<std::streamsize>(bytes)))
    Fail(file.string(), "could not be read");
  return prefix;
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushed before the test, because a full disk may show only when the buffered bytes go out, and
  // the destructor would drop that error.
  out.flush();
  if (!out) Fail(file.string(), "could not be written: " + std::string(std::strerror(errno)));
}

constexpr std::size_t kWriteAt = 4 << 20;  // bytes of records gathered for one write
constexpr uint32_t kBlock = vx::MemoFile::kBlockSize;

// Neither creates nor truncates: the staged file must exist already, and what it holds stays.
int OpenForWriting(const std::filesystem::path& file, const std::string& subject) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    Fail(subject, "its staged copy cannot be written: " + std::string(std::strerror(errno)) +
                      "; nothing was changed");
  }
  return fd;
}

// A write may take only part of the bytes, so the loop moves on by what was done and tries again;
// a signal's interruption is no failure, while a write of nothing counts as no room.
void WriteAt(int fd, uint64_t at, const void* bytes, std::size_t size, const std::string& subject) {
  const auto* p = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t done = ::pwrite(fd, p, size, static_cast<off_t>(at));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      Fail(subject, "the new records could not be written (" +
                        std::string(done < 0 ? std::strerror(errno) : "no room") +
                        "); nothing was changed");
    }
    p += done;
    at += static_cast<uint64_t>(done);
    size -= static_cast<std::size_t>(done);
  }
}

}  // namespace

StagedRecords::StagedRecords(const std::filesystem::path& file, const std::string& subject,
                             uint64_t end)
    : subject_(subject), end_(end), fd_(OpenForWriting(file, subject)) {
  // Add flushes only after the buffer has reached kWriteAt, so the last record may run past it;
  // the extra 65536 bytes take that record without a reallocation.
  buffer_.reserve(kWriteAt + 65536);
}

StagedRecords::~StagedRecords() {
  if (fd_ >= 0) ::close(fd_);
}

void StagedRecords::Add(const uint8_t* record, std::size_t length) {
  buffer_.insert(buffer_.end(), record, record + length);
  if (buffer_.size() >= kWriteAt) Flush();
}

// Runs the hook even with an empty buffer, as when Finish follows a flush directly.
void StagedRecords::Flush() {
  WriteAt(fd_, end_, buffer_.data(), buffer_.size(), subject_);
  end_ += buffer_.size();
  buffer_.clear();
  RunKeepingHook(KeepingPoint::kRecordsWritten);
}

// count goes into the header as given, so it must be the total of the table, records copied from
// the old file included.
void StagedRecords::Finish(uint32_t count) {
  Flush();
  const uint8_t endMark = 0x1A;
  WriteAt(fd_, end_, &endMark, 1, subject_);
  // Cuts off whatever a copied file still had behind the new end: with end_ at 1000 the mark is
  // byte 1000 and the file is 1001 bytes long.
  if (::ftruncate(fd_, static_cast<off_t>(end_ + 1)) != 0)
    Fail(subject_, "its staged copy could not be cut to its records; nothing was changed");
  // Header bytes 1 to 7 in one write: year less 1900 (2024 gives 124), month, day, then the count
  // in four bytes. Byte 0, the version, is not touched.
  uint8_t stamp[7];
  const dos::Date today = dos::GetDate();
  stamp[0] = static_cast<uint8_t>(today.year - 1900);
  stamp[1] = today.month;
  stamp[2] = today.day;
  vx::dbf::Put32(stamp + 3, count);
  WriteAt(fd_, 1, stamp, sizeof stamp, subject_);
}

StagedMemos::StagedMemos(const std::filesystem::path& file, const std::string& subject,
                         uint8_t version)
    : subject_(subject),
      secondLayout_(version == vx::dbf::kMemoSecondLayout),
      fd_(OpenForWriting(file, subject)) {}

StagedMemos::~StagedMemos() {
  if (fd_ >= 0) ::close(fd_);
}

// Each memo starts on a block of its own, and even an empty one takes a block, since its header or
// end marks are stored.
uint32_t StagedMemos::Add(const std::string& bytes) {
  std::string block;
  if (secondLayout_) {
    block.resize(8);
    auto* header = reinterpret_cast<uint8_t*>(block.data());
    vx::dbf::Put16(header, 0xFFFF);
    vx::dbf::Put16(header + 2, 8);
    // The length counts the 8 header bytes too: a memo of 600 bytes stores 608.
    vx::dbf::Put32(header + 4, static_cast<uint32_t>(bytes.size() + 8));
    block += bytes;
  } else {
    block = bytes + "\x1A\x1A";
  }
  // Rounds up to whole blocks. If a block is 512 bytes, 510 bytes and two end marks fill exactly
  // one, while 511 bytes need two.
  block.resize((block.size() + kBlock - 1) / kBlock * kBlock, '\0');
  const uint32_t first = next_;
  // Widened before the multiplication, so an offset past 4 GiB does not wrap.
  WriteAt(fd_, uint64_t{first} * kBlock, block.data(), block.size(), subject_);
  next_ += static_cast<uint32_t>(block.size() / kBlock);
  return first;
}

// Without a call to Add this stores 1, the block right behind the header.
void StagedMemos::Finish() {
  uint8_t next[4];
  vx::dbf::Put32(next, next_);
  WriteAt(fd_, 0, next, sizeof next, subject_);
}

ExclusiveTable::ExclusiveTable(std::string_view dosName, std::string subject)
    : ToolTable(dosName, std::move(subject)) {
  SetOpenMode(dos::omReadWrite | dos::omDenyAll);
}

// Keeps a reference to location, which must therefore outlive the set. The version is checked and
// the old table held before anything is staged, so a copy is not taken while another program has
// the table open.
KeepingSet::KeepingSet(const TableLocation& location, const std::vector<std::string>& indexes,
                       bool withRecords)
    : location_(location), switch_(location.hostFile) {
  const std::string subject = location.hostFile.string();
  held_ = vx::Create<ExclusiveTable>(location.dosName, subject);
  if (const std::string why = WhyNotWritable(held_->Version()); !why.empty()) Fail(subject, why);
  held_->Open();
  stagedTable_ = switch_.Stage(location.hostFile, withRecords);
  std::error_code error;
  // When one of these conditions fails, stagedMemo_ stays empty and HasMemoFile reports false.
  if (held_->HasMemo() && vx::dbf::KeepsMemoInDbt(held_->Version()) &&
      std::filesystem::exists(location.memoFile, error)) {
    stagedMemo_ = switch_.Stage(location.memoFile, withRecords);
  }
  for (const std::string& typed : indexes) {
    IndexLocation index;
    std::string problem;
    if (!LocateIndex(typed, index, problem)) Fail(typed, problem);
    // Copied even when the table starts empty, since RebuildIndexes takes the key expression and
    // the unique flag from the staged index.
    stagedIndexes_.emplace_back(switch_.Stage(index.hostFile, true), typed);
  }
  if (!withRecords) {
    StageEmptyTable();
    if (HasMemoFile()) StageEmptyMemo();
  }
  std::string problem;
  if (!LocateTable(stagedTable_.string(), staged_, problem)) Fail(subject, problem);
  stagingDrives_.push_back(staged_.dosName[0]);
  // The engine's messages about the staged files name the user's files they stand for.
  NameHostFile(staged_.dosName + ".DBF", location.hostFile);
  NameHostFile(staged_.dosName + ".DBT", location.memoFile);
  staged_.codePage = location.codePage;
  staged_.codePageRule = location.codePageRule;
}

// The drives that reached the staging folders go with them: only so many letters exist.
KeepingSet::~KeepingSet() {
  // Without this the held table would outlast switch_, which is declared after it and so destroyed
  // before it.
  held_.reset();
  for (const char drive : stagingDrives_) dos::UnmountDrive(drive);
}

// Keeps the old header with its field descriptions and changes only the day and the record count,
// now 0.
void KeepingSet::StageEmptyTable() {
  std::string header = ReadPrefix(location_.hostFile, held_->HeaderLength());
  auto* bytes = reinterpret_cast<uint8_t*>(header.data());
  vx::dbf::Put32(bytes + 4, 0);
  const dos::Date today = dos::GetDate();
  bytes[1] = static_cast<uint8_t>(today.year - 1900);
  bytes[2] = today.month;
  bytes[3] = today.day;
  WriteFile(stagedTable_, header + '\x1A');
}

// The old file's header block with nothing in use: the next free block is the first after it,
// and no run of free blocks is chained.
void KeepingSet::StageEmptyMemo() {
  // A memo file shorter than one block ends the tool here, through ReadPrefix.
  std::string header = ReadPrefix(location_.memoFile, vx::MemoFile::kBlockSize);
  auto* bytes = reinterpret_cast<uint8_t*>(header.data());
  vx::dbf::Put32(bytes, 1);
  if (held_->Version() == vx::dbf::kMemoSecondLayout) vx::dbf::Put32(bytes + 4, 0);
  WriteFile(stagedMemo_, header);
}

void KeepingSet::RebuildIndexes() {
  if (stagedIndexes_.empty()) return;
  std::unique_ptr<ToolIndexedTable> table = OpenIndexedTable(staged_);
  for (const auto& [file, typed] : stagedIndexes_) {
    IndexLocation index;
    std::string problem;
    if (!LocateIndex(file.string(), index, problem)) Fail(typed, problem);
    if (index.dosName.size() > 1 && index.dosName[1] == ':')
      stagingDrives_.push_back(index.dosName[0]);
    index.typed = typed;
    std::unique_ptr<vx::TreeIndex> opened = table->TryOpen(index, problem);
    if (!opened) Fail(typed, InWords(problem) + "; nothing was changed");
    // Both are taken before the index is closed, and it is closed before CreateIndex writes the
    // same file anew.
    const std::string expression = opened->Expression();
    const bool unique = opened->Unique();
    opened.reset();
    table->CreateIndex(index, expression, unique);
  }
  table->Close();
}

// The old table stays held until the switch is done, so no other program can open it between two
// files.
void KeepingSet::Commit() {
  switch_.Commit();
  held_->Close();
}

}  // namespace vxdbf
