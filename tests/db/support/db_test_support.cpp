/*
 * Gives the engine's tests their ground: a fixture that mounts a new scratch folder as a DOS
 * drive, and helpers for files and commands. Table and memo files are laid out in memory by
 * DbfBuilder and BuildFoxMemoFile, then written through the host's file system for the engine to
 * open by its DOS path. The command helpers all run through RunCommand, which collects the output
 * and turns the result into an exit status.
 */
#include "tests/db/support/db_test_support.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

#include "db/day_number.h"
#include "platform/rt/test_reset.h"

namespace vx::test {

Bytes FromHex(std::string_view hex) {
  Bytes bytes;
  std::string digits;
  for (char c : hex) {
    if (c == ' ' || c == '\n') continue;
    digits.push_back(c);
    // Digits pair up across blanks and line ends; a single digit left at the end is dropped.
    if (digits.size() == 2) {
      bytes.push_back(static_cast<uint8_t>(std::stoi(digits, nullptr, 16)));
      digits.clear();
    }
  }
  return bytes;
}

Bytes ReadHostFile(const std::filesystem::path& path) {
  // A file that cannot be opened gives an empty result, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteHostFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void AppendToHostFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

DbfBuilder::DbfBuilder(uint8_t version, std::vector<FieldSpec> fields)
    : version_(version), fields_(std::move(fields)) {}

DbfBuilder& DbfBuilder::Record(std::string_view text) {
  // The blank is the deletion byte of a live record, '*' that of a deleted one. Build fits the
  // text to the record length.
  records_.push_back(" " + std::string(text));
  return *this;
}

DbfBuilder& DbfBuilder::DeletedRecord(std::string_view text) {
  records_.push_back("*" + std::string(text));
  return *this;
}

DbfBuilder& DbfBuilder::WithoutEndByte() {
  endByte_ = false;
  return *this;
}

uint16_t DbfBuilder::RecordLength() const {
  // Starts at 1 for the deletion byte.
  int length = 1;
  for (const FieldSpec& f : fields_) length += f.length;
  return static_cast<uint16_t>(length);
}

uint16_t DbfBuilder::HeaderLength() const {
  const std::size_t backlink = dbf::IsVisualFoxPro(version_) ? 263 : 0;
  // 33 is the 32-byte header plus the 0x0D mark; five fields give 193.
  return static_cast<uint16_t>(32 * fields_.size() + 33 + backlink);
}

Bytes DbfBuilder::Build() const {
  Bytes bytes(32, 0);
  bytes[0] = version_;
  // A fixed date keeps the built bytes the same on every day.
  bytes[1] = 95, bytes[2] = 1, bytes[3] = 31;
  dbf::Put32(&bytes[4], static_cast<uint32_t>(records_.size()));
  dbf::Put16(&bytes[8], HeaderLength());
  dbf::Put16(&bytes[10], RecordLength());
  for (const FieldSpec& f : fields_) {
    uint8_t d[32] = {};
    // A name of 11 characters fills its space and leaves no closing zero.
    for (std::size_t i = 0; i < f.name.size() && i < 11; ++i)
      d[i] = static_cast<uint8_t>(f.name[i]);
    d[11] = static_cast<uint8_t>(f.type);
    d[16] = f.length;
    d[17] = f.decimals;
    d[18] = f.flags;
    bytes.insert(bytes.end(), d, d + 32);
  }
  bytes.push_back(0x0D);
  // Adds the zeros behind the mark for Visual FoxPro versions; for others the size is already
  // right.
  bytes.resize(HeaderLength(), 0);
  for (const std::string& r : records_) {
    std::string record = r;
    // Cuts a long record and fills a short one with blanks, so the records stay aligned.
    record.resize(RecordLength(), ' ');
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  if (endByte_) bytes.push_back(0x1A);
  return bytes;
}

Bytes BuildFoxMemoFile(uint16_t blockSize, const std::vector<FoxMemo>& memos,
                       std::vector<uint32_t>* blocks) {
  Bytes file(512, 0);
  // Rounds up to whole blocks: the first memo is in block 8 for 64-byte blocks and in block 1 for
  // 1024. A blockSize of 0 would divide by zero.
  uint32_t next = (512 + blockSize - 1) / blockSize;
  file.resize(std::size_t{next} * blockSize, 0);
  for (const FoxMemo& memo : memos) {
    if (blocks) blocks->push_back(next);
    Bytes head(8);
    for (int i = 0; i < 4; ++i) {
      // Type and length are stored with the high byte first.
      head[static_cast<std::size_t>(i)] = static_cast<uint8_t>(memo.type >> (24 - 8 * i));
      head[static_cast<std::size_t>(4 + i)] =
          static_cast<uint8_t>(memo.bytes.size() >> (24 - 8 * i));
    }
    file.insert(file.end(), head.begin(), head.end());
    file.insert(file.end(), memo.bytes.begin(), memo.bytes.end());
    // With 64-byte blocks, 100 bytes at block 8 end at 620 with their head, so the next memo
    // starts at block 10.
    next = static_cast<uint32_t>((file.size() + blockSize - 1) / blockSize);
    file.resize(std::size_t{next} * blockSize, 0);
  }
  // The next free block is known only after all memos are placed, so the header is filled last.
  for (int i = 0; i < 4; ++i)
    file[static_cast<std::size_t>(i)] = static_cast<uint8_t>(next >> (24 - 8 * i));
  file[6] = static_cast<uint8_t>(blockSize >> 8);
  file[7] = static_cast<uint8_t>(blockSize);
  return file;
}

void DbTest::SetUp() {
  rt::ResetAllForTests();
  DbfTable::SetRetryLimit(1000);
  std::string pattern = (std::filesystem::temp_directory_path() / "vxdb-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern must be writable and holds the real folder name
  // afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
  drive_ = dos::MountFree(folder_);
  ASSERT_NE(drive_, 0);
}

void DbTest::TearDown() {
  rt::ResetAllForTests();
  std::error_code ignored;
  // The error_code form keeps a failed removal from throwing out of the teardown.
  std::filesystem::remove_all(folder_, ignored);
}

std::string DbTest::Dos(std::string_view name) const {
  return std::string(1, drive_) + ":\\" + std::string(name);
}

std::unique_ptr<TestTable> DbTest::OpenTable(std::string_view name, const Bytes& bytes) {
  Write(std::string(name) + ".DBF", bytes);
  auto table = Create<TestTable>(Dos(name));
  if (table) table->Open();
  return table;
}

std::string ReadAllFrom(int fd) {
  std::string text;
  char chunk[4096];
  ssize_t got;
  // On a pipe, read returns 0 only once every writing end is closed, so the caller must close its
  // own copy first.
  while ((got = read(fd, chunk, sizeof chunk)) > 0)
    text.append(chunk, static_cast<std::size_t>(got));
  close(fd);
  return text;
}

int RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> chunk;
  std::string text;
  std::size_t got;
  while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) text.append(chunk.data(), got);
  // The output is read to its end before pclose waits; a command facing a full pipe could
  // otherwise never finish.
  const int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string SystemPython() { return "/usr/bin/python3"; }

int RunIn(const std::filesystem::path& folder, const std::string& program,
          const std::string& arguments, std::string* output) {
  std::string text;
  // The program does not run when cd fails; the status is then that of cd.
  const int status =
      RunCommand("cd '" + folder.string() + "' && " + program + " " + arguments + " 2>&1", &text);
  if (output) *output = text;
  return status;
}

int RunInApart(const std::filesystem::path& folder, const std::string& program,
               const std::string& arguments, std::string& out, std::string& err) {
  // The pipe carries standard output only, so errors take the way through a file. A stderr.txt
  // already in the folder is overwritten and removed.
  const std::filesystem::path errFile = folder / "stderr.txt";
  const int status = RunCommand("cd '" + folder.string() + "' && " + program + " " + arguments +
                                    " 2>'" + errFile.string() + "'",
                                &out);
  const Bytes bytes = ReadHostFile(errFile);
  err.assign(bytes.begin(), bytes.end());
  std::filesystem::remove(errFile);
  return status;
}

int WaitForChild(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by signal 9 gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace vx::test
