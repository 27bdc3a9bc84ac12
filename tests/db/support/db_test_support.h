#pragma once
// Shared pieces of the engine's tests: a scratch folder mounted as a DOS drive, file helpers,
// database objects that record their errors instead of ending the program, and a builder for
// table files byte by byte.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/dbf_table.h"
#include "db/memo_file.h"

namespace vx::test {

using Bytes = std::vector<uint8_t>;
using ErrorList = std::vector<std::pair<uint16_t, uint16_t>>;  // (code, where)

// A database object whose Error only records, so a test can see every report and go on.
template <class Base>
class Recording : public Base {
 public:
  using Base::Base;
  void Error(uint16_t code, uint16_t where) override { errors.emplace_back(code, where); }
  ErrorList errors;
};
using TestTable = Recording<DbfTable>;
using TestMemo = Recording<MemoFile>;

Bytes FromHex(std::string_view hex);  // "03 5F 01 ..." (spaces ignored)
Bytes ReadHostFile(const std::filesystem::path& path);
void WriteHostFile(const std::filesystem::path& path, const Bytes& bytes);
void AppendToHostFile(const std::filesystem::path& path, const Bytes& bytes);

struct FieldSpec {
  std::string name;
  char type;
  uint8_t length;
  uint8_t decimals = 0;
  uint8_t flags = 0;  // Visual FoxPro field flags (descriptor byte 18)
};

// Builds a table file: header, descriptors, the 0x0D end mark (and for Visual FoxPro versions
// the 263 bytes behind it), records, and optionally 0x1A. Records may hold any bytes.
class DbfBuilder {
 public:
  DbfBuilder(uint8_t version, std::vector<FieldSpec> fields);
  DbfBuilder& Record(std::string_view text);  // the record bytes after the deletion byte
  DbfBuilder& DeletedRecord(std::string_view text);
  DbfBuilder& WithoutEndByte();
  uint16_t RecordLength() const;
  uint16_t HeaderLength() const;
  Bytes Build() const;

 private:
  uint8_t version_;
  std::vector<FieldSpec> fields_;
  std::vector<std::string> records_;
  bool endByte_ = true;
};

// A FoxPro memo file (.FPT) of blockSize-byte blocks holding memos of the given types and bytes,
// one after another from the first block behind the 512-byte header; the block numbers of the
// memos go to blocks when it is given.
struct FoxMemo {
  uint32_t type;
  std::string bytes;
};
Bytes BuildFoxMemoFile(uint16_t blockSize, const std::vector<FoxMemo>& memos,
                       std::vector<uint32_t>* blocks = nullptr);

// A fresh scratch folder mounted as a free drive, with the engine's module state reset.
class DbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // "D:\NAME" for a name inside the scratch folder.
  std::string Dos(std::string_view name) const;
  std::filesystem::path Host(std::string_view name) const { return folder_ / std::string(name); }
  void Write(std::string_view name, const Bytes& bytes) const { WriteHostFile(Host(name), bytes); }
  Bytes Read(std::string_view name) const { return ReadHostFile(Host(name)); }

  // Writes NAME.DBF and opens it as a table that records its errors.
  std::unique_ptr<TestTable> OpenTable(std::string_view name, const Bytes& bytes);

  std::filesystem::path folder_;
  char drive_ = 0;
};

// The exit status of a child process, 128 + the signal when a signal ended it, -1 when it is no
// child of this one.
int WaitForChild(pid_t pid);
// Everything that arrives on fd until its other end is closed; closes fd.
std::string ReadAllFrom(int fd);
// Runs a shell command; gives its exit status and what it wrote to standard output.
int RunCommand(const std::string& command, std::string* output = nullptr);
// Runs the program with arguments in folder; output gets standard output and error together.
int RunIn(const std::filesystem::path& folder, const std::string& program,
          const std::string& arguments, std::string* output = nullptr);
// The same with standard output into out and standard error into err.
int RunInApart(const std::filesystem::path& folder, const std::string& program,
               const std::string& arguments, std::string& out, std::string& err);
// The Debian Python that has the DBF modules (a user's python3 may be another one).
std::string SystemPython();

}  // namespace vx::test
