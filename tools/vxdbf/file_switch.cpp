#include "tools/vxdbf/file_switch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "tools/vxdbf/keeping_hooks.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

namespace {

using Pairs = std::vector<std::pair<std::filesystem::path, std::filesystem::path>>;

std::filesystem::path MarkerOf(const std::filesystem::path& table) {
  return table.parent_path() / (table.filename().string() + ".vxdbf-switch");
}

std::filesystem::path StagingFolderIn(const std::filesystem::path& folder,
                                      const std::filesystem::path& table) {
  return folder / (".vxdbf-staging-" + table.filename().string());
}

// Paths in the marker as hexadecimal digits: a name may hold any byte but NUL and /.
std::string Hex(const std::string& text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : text) {
    hex += kDigits[static_cast<uint8_t>(c) >> 4];
    hex += kDigits[static_cast<uint8_t>(c) & 15];
  }
  return hex;
}

bool FromHex(const std::string& hex, std::string& text) {
  const auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  if (hex.size() % 2 != 0) return false;
  text.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    text += static_cast<char>(high << 4 | low);
  }
  return true;
}

// fsync of a file or folder; the reason when it failed, empty when it did not.
std::string Sync(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  const int status = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  return status == 0 ? std::string() : std::strerror(error);
}

bool ReadMarker(const std::filesystem::path& marker, Pairs& pairs) {
  std::ifstream in(marker);
  std::string line;
  if (!std::getline(in, line) || line != "vxdbf switch 1") return false;
  while (std::getline(in, line)) {
    if (line == "end") return true;
    std::istringstream fields(line);
    std::string newHex, oldHex, newPath, oldPath;
    if (!(fields >> newHex >> oldHex) || !FromHex(newHex, newPath) || !FromHex(oldHex, oldPath))
      return false;
    pairs.emplace_back(newPath, oldPath);
  }
  return false;  // cut short: never finished writing, so never acted on
}

// Puts each staged file still waiting in place; the reason when one could not be.
std::string FinishPairs(const Pairs& pairs) {
  for (const auto& [staged, old] : pairs) {
    std::error_code error;
    if (!std::filesystem::exists(staged, error)) continue;  // put in place before a kill
    std::filesystem::rename(staged, old, error);
    if (error) return old.string() + " could not be replaced: " + error.message();
    if (std::string why = Sync(old.parent_path()); !why.empty()) return why;
    RunKeepingHook(KeepingPoint::kFileSwitched);
  }
  return {};
}

void RemoveFolders(const Pairs& pairs) {
  for (const auto& [staged, old] : pairs) {
    std::error_code ignored;
    std::filesystem::remove_all(staged.parent_path(), ignored);
  }
}

// The staging folder beside the table locked for this process; -1 when another holds it.
int LockFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The new file takes the old one's place for every user: its mode, and its owner where this
// process may give it (root running pack on another user's table).
void KeepOwnerAndMode(const std::filesystem::path& old, const std::filesystem::path& made) {
  struct stat status {};
  if (::stat(old.c_str(), &status) != 0) return;
  if (::chown(made.c_str(), status.st_uid, status.st_gid) != 0) {
    // Not allowed to give the file away: it stays this user's, as any file the user writes.
  }
  ::chmod(made.c_str(), status.st_mode & 07777);
}

}  // namespace

FileSwitch::FileSwitch(std::filesystem::path table) : table_(std::move(table)) {}

FileSwitch::~FileSwitch() {
  if (!committed_) {
    std::error_code ignored;
    for (const std::filesystem::path& folder : folders_)
      std::filesystem::remove_all(folder, ignored);
  }
  if (lockFd_ >= 0) ::close(lockFd_);
}

std::filesystem::path FileSwitch::StagingFolder(const std::filesystem::path& folder) {
  const std::filesystem::path staging = StagingFolderIn(folder, table_);
  for (const std::filesystem::path& made : folders_) {
    if (made == staging) return staging;
  }
  std::error_code error;
  std::filesystem::create_directory(staging, error);
  if (error) Fail(folder.string(), "no staging folder can be made in it: " + error.message());
  folders_.push_back(staging);
  if (folders_.size() == 1) {
    lockFd_ = LockFolder(staging);
    if (lockFd_ < 0) Fail(table_.string(), "another vxdbf command is changing the table");
  }
  return staging;
}

std::filesystem::path FileSwitch::Stage(const std::filesystem::path& file, bool copy) {
  StagingFolder(table_.parent_path());  // the one beside the table comes first: it holds the lock
  const std::filesystem::path staged = StagingFolder(file.parent_path()) / file.filename();
  std::error_code error;
  std::filesystem::remove(staged, error);
  if (copy) {
    std::filesystem::copy_file(file, staged, error);
  } else {
    std::ofstream(staged, std::ios::binary);
  }
  if (error) Fail(file.string(), "could not be copied for the change: " + error.message());
  KeepOwnerAndMode(file, staged);
  RemoveOnFailure(staged);
  for (const std::filesystem::path& folder : folders_) {
    KeepAfterFailure(folder);  // removed after the files in it
    RemoveOnFailure(folder);
  }
  staged_.emplace_back(staged, file);
  return staged;
}

void FileSwitch::Commit() {
  for (const auto& [staged, old] : staged_) {
    if (std::string why = Sync(staged); !why.empty())
      Fail(old.string(), "its new form could not be written to the disk: " + why);
  }
  for (const std::filesystem::path& folder : folders_) Sync(folder);
  RunKeepingHook(KeepingPoint::kStaged);
  const std::filesystem::path marker = MarkerOf(table_);
  const std::filesystem::path written = marker.string() + ".new";
  {
    std::ofstream out(written, std::ios::trunc);
    out << "vxdbf switch 1\n";
    for (const auto& [staged, old] : staged_) out << Hex(staged) << ' ' << Hex(old) << '\n';
    out << "end\n";
    out.flush();
    if (!out) Fail(marker.string(), "could not be written; nothing was changed");
  }
  RemoveOnFailure(written);
  std::error_code error;
  if (!Sync(written).empty()) Fail(marker.string(), "could not be synced; nothing was changed");
  std::filesystem::rename(written, marker, error);
  if (error) Fail(marker.string(), "could not be written: " + error.message());
  KeepAfterFailure(written);
  // From here the marker finishes the switch, so nothing staged may go on a failure.
  for (const auto& [staged, old] : staged_) KeepAfterFailure(staged);
  for (const std::filesystem::path& folder : folders_) KeepAfterFailure(folder);
  Sync(table_.parent_path());
  committed_ = true;
  RunKeepingHook(KeepingPoint::kMarked);
  if (std::string why = FinishPairs(staged_); !why.empty())
    Fail(table_.string(), why + "; the next vxdbf command on the table finishes the change");
  std::filesystem::remove(marker, error);
  Sync(table_.parent_path());
  RemoveFolders(staged_);
}

std::string RecoverFileSwitch(const std::filesystem::path& table) {
  const std::filesystem::path marker = MarkerOf(table);
  const std::filesystem::path folder = StagingFolderIn(table.parent_path(), table);
  std::error_code error;
  const bool marked = std::filesystem::exists(marker, error);
  if (!marked && !std::filesystem::is_directory(folder, error)) return {};
  const int lock = LockFolder(folder);
  // Held: a command is still at work. Gone meanwhile: the command that had it just finished.
  if (lock < 0 && (!marked || std::filesystem::exists(folder, error))) return {};
  Pairs pairs;
  std::string message;
  if (marked && ReadMarker(marker, pairs)) {
    message = FinishPairs(pairs);
    if (message.empty()) {
      std::filesystem::remove(marker, error);
      Sync(table.parent_path());
      RemoveFolders(pairs);
      message = "finished the change of its files that a vxdbf command cut short had begun";
    }
  } else {
    std::filesystem::remove(marker, error);
    std::filesystem::remove_all(folder, error);
    message =
        "threw away the unfinished change a vxdbf command cut short had left; the table is "
        "as it was before it";
  }
  if (lock >= 0) ::close(lock);
  return message;
}

}  // namespace vxdbf
