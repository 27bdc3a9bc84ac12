#pragma once
// A set of files replaced as one: a table, its memo file and its indexes. The new files are
// written in a staging folder beside each old one (same names, same file system), made complete
// and synced; only then a marker beside the table names every pair, and the new files are renamed
// over the old ones. A kill before the marker leaves the old set whole (the staging folder is
// thrown away by the next command on the table); a kill after it leaves the marker, and the next
// command on the table renames the files still waiting. Either way no set is ever half old and
// half new once a command has looked at the table.
#include <filesystem>
#include <string>
#include <vector>

namespace vxdbf {

class FileSwitch {
 public:
  // table: the table file (as it lies on the host) the set belongs to.
  explicit FileSwitch(std::filesystem::path table);
  ~FileSwitch();
  FileSwitch(const FileSwitch&) = delete;
  FileSwitch& operator=(const FileSwitch&) = delete;

  // The staged file that is to replace file: a copy of it when copy, else no file yet. Ends the
  // tool when it cannot be made.
  std::filesystem::path Stage(const std::filesystem::path& file, bool copy);
  // Syncs the staged files, writes the marker and puts every staged file in place; ends the tool
  // with a message when that fails (what the marker records is then finished by the next command).
  void Commit();

 private:
  std::filesystem::path StagingFolder(const std::filesystem::path& folder);

  std::filesystem::path table_;
  std::vector<std::filesystem::path> folders_;  // staging folders made
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> staged_;  // new, old
  int lockFd_ = -1;  // the staging folder beside the table, locked while the switch lives
  bool committed_ = false;
};

// Finishes or undoes a switch of table's files that a killed command left: renames what a marker
// names, or removes staging folders that no marker names. Nothing happens while a command still
// works on them. Gives a message for the user when something was done or could not be, else empty.
std::string RecoverFileSwitch(const std::filesystem::path& table);

}  // namespace vxdbf
