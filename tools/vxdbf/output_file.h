#pragma once
// Where a command's output goes: standard output, or the file of --output. A plain file is written
// under a temporary name beside it and renamed over it only when the command succeeded, so a
// failed or damaged run never leaves half a file in place of the one that was there. A device or a
// FIFO is written directly, as a shell redirection would. The commands keep writing to standard
// output: the file takes its place for the time of the command.
#include <filesystem>
#include <string>

namespace vxdbf {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // typed "-" (or empty) is standard output. False with a message for the user when the file
  // cannot be written; keep names files the output must never replace (the table, its memo file).
  bool Open(const std::string& typed, std::string& problem);
  // True when the output is the file at path.
  bool Is(const std::filesystem::path& path) const;
  // True when the output goes to a file rather than standard output.
  bool ToFile() const { return !target_.empty(); }
  // Ends the output with the command's status: the file is put in place for status 0 and left as
  // it was otherwise. Returns the status to exit with (1 when the file could not be written).
  int Close(int status);

 private:
  // The file descriptor the output goes to (a temporary beside a plain file), -1 with errno.
  int OpenForWriting(const std::filesystem::path& target);
  void Restore();
  void Discard();

  std::string typed_;
  std::filesystem::path target_;     // the file as it lies on the host, links followed
  std::filesystem::path temporary_;  // empty when the target is written directly
  int savedOutput_ = -1;             // standard output while the file stands in for it
};

// "standard output", or the output file as typed: how messages name where the output goes.
const std::string& OutputName();

// How every command ends once its work is done: the exit status tells what happened to the data.
// A command that changed a table (append, delete, recall, create, index, reindex) ends with status
// 0 when the change is made, also when what it prints could not be written: the change stays,
// and a script that retries on a failure must not make it twice. Standard error says what was
// lost. A command that only reads (info, dump, memo, seek, check) fails with status 1 and a
// message when its output did not all arrive, whatever status its work had.
int EndOfChange();
int EndOfReading(int status);

}  // namespace vxdbf
