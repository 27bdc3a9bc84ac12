/*
 * Turns the text stored in a memo field into a block number and copies that memo's bytes out of
 * the memo file. MemoBlockNumber gives 0 for a blank field, and ReadStoredMemo refuses block 0, so
 * a caller tests for 0 between the two. ReadStoredMemo checks the start against the file size,
 * then hands the positioned stream to the reader for the table's layout, which fills bytes or
 * words the problem.
 */
#include "tools/vxdbf/stored_memo.h"

#include <fstream>
#include <iterator>

#include "db/dbf_format.h"
#include "db/field_conversions.h"
#include "db/memo_file.h"

namespace vxdbf {

namespace {

constexpr char kEndOfText = 0x1A;
constexpr uint16_t kSecondLayoutMark = 0xFFFF;
constexpr uint32_t kBlock = vx::MemoFile::kBlockSize;

// First layout: no length is stored, the memo ends at its first end-of-text byte.
bool ReadUpToEndMark(std::ifstream& in, std::string& bytes, std::string& problem) {
  char chunk[kBlock];
  while (true) {
    in.read(chunk, kBlock);
    // A short last read sets the stream's fail state but still delivers bytes, so these are
    // searched before the stream is tested below.
    const std::string_view got(chunk, static_cast<std::size_t>(in.gcount()));
    if (const std::size_t end = got.find(kEndOfText); end != std::string_view::npos) {
      bytes.append(got.substr(0, end));
      return true;
    }
    bytes.append(got);
    if (!in) {
      problem = "the memo runs beyond the end of the memo file without its end mark";
      return false;
    }
  }
}

// Second layout: a block header of the mark, the offset of the text and the length of header
// and text together.
bool ReadByLength(std::ifstream& in, uint64_t start, uint64_t fileSize, std::string& bytes,
                  std::string& problem) {
  uint8_t header[8];
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) {
    problem = "the memo's block header lies beyond the end of the memo file";
    return false;
  }
  if (vx::dbf::Get16(header) != kSecondLayoutMark) {
    problem = "the memo's block lacks its 0xFFFF mark";
    return false;
  }
  const uint32_t offset = vx::dbf::Get16(header + 2);
  const uint32_t length = vx::dbf::Get32(header + 4);
  // Keeps the subtraction below from wrapping and the text inside the file. Offset 8 with length
  // 108 gives 100 bytes from start + 8; a length equal to the offset is an empty memo.
  if (offset >= kBlock || length < offset || start + length > fileSize) {
    problem = "the memo's stored length or text offset is impossible (offset " +
              std::to_string(offset) + ", length " + std::to_string(length) + ")";
    return false;
  }
  bytes.resize(length - offset);
  in.seekg(static_cast<std::streamoff>(start + offset));
  if (in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return true;
  problem = "the memo file could not be read";
  return false;
}

}  // namespace

bool MemoBlockNumber(std::string_view stored, uint32_t& block) {
  block = 0;
  const std::size_t end = stored.find_last_not_of(' ');
  if (end == std::string_view::npos) return true;
  int64_t number = 0;
  // The range is tested in 64 bits before the cast, which would turn 4294967296 into 0, the value
  // for no memo. On failure block stays 0 too, so only the result tells damage from a blank field.
  if (!vx::TextToWhole(stored.substr(0, end + 1), number) || number < 0 || number > UINT32_MAX)
    return false;
  block = static_cast<uint32_t>(number);
  return true;
}

bool ReadStoredMemo(const std::filesystem::path& memoFile, uint8_t version, uint32_t block,
                    std::string& bytes, std::string& problem) {
  bytes.clear();
  std::ifstream in(memoFile, std::ios::binary);
  std::error_code error;
  const uint64_t fileSize = std::filesystem::file_size(memoFile, error);
  if (!in || error) {
    problem = "the memo file " + memoFile.string() + " cannot be read";
    return false;
  }
  // Widened before multiplying: a 32-bit product could wrap round to a place inside the file.
  const uint64_t start = uint64_t{block} * kBlock;
  if (block == 0 || start >= fileSize) {
    problem = "the memo lies beyond the end of the memo file (block " + std::to_string(block) + ")";
    return false;
  }
  in.seekg(static_cast<std::streamoff>(start));
  if (version == vx::dbf::kMemoSecondLayout)
    return ReadByLength(in, start, fileSize, bytes, problem);
  return ReadUpToEndMark(in, bytes, problem);
}

}  // namespace vxdbf
