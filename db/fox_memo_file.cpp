/*
 * Reads memos from the table's FPT file by block number. Open takes the block size from the header
 * and must succeed first: a size of 0 also serves as the mark that nothing can be read. ReadMemo
 * then turns a block number into a byte offset and fills one buffer that every call reuses.
 */
#include "db/fox_memo_file.h"

#include <algorithm>

#include "db/dbf_format.h"

namespace vx {

FoxMemoFile::FoxMemoFile(std::string_view tableName)
    : DataFile(std::string(tableName) + ".FPT", dos::omRead | dos::omDenyNone) {}

bool FoxMemoFile::Start() {
  if (!Exists()) Error(dos::kFileNotFound, elFoxMemoMissing);
  return true;
}

void FoxMemoFile::Open() {
  blockSize_ = 0;
  if (!Exists() || !Reset(1)) return;
  fileBytes_ = FileBytes();
  uint8_t header[8] = {};
  ReadAt(0, header, sizeof header);
  const uint16_t blockSize = dbf::GetBig16(header + 6);
  if (fileBytes_ < dbf::kFoxMemoHeaderSize || BytesDone() < sizeof header || blockSize == 0) {
    Error(erBadMemoBlock, elFoxMemoHeader);
    return;
  }
  blockSize_ = blockSize;
}

const std::string& FoxMemoFile::ReadMemo(uint32_t block) {
  text_.clear();
  lastType_ = 0;
  if (block == 0 || !Readable()) return text_;
  // With 64-byte blocks, block 10 starts at byte 640; the product can exceed 32 bits.
  const uint64_t start = uint64_t{block} * blockSize_;
  uint8_t head[dbf::kFoxMemoBlockHeader] = {};
  if (start + sizeof head > fileBytes_)
    fileBytes_ = FileBytes();  // another program may have added it
  if (start + sizeof head > fileBytes_) {
    Error(erBadMemoBlock, elMemoBeyondFile);
    return text_;
  }
  ReadAt(static_cast<int64_t>(start), head, sizeof head);
  lastType_ = dbf::GetBig32(head);
  const uint64_t length = dbf::GetBig32(head + 4);
  // The cap keeps a damaged length from sizing a huge buffer.
  const uint64_t held = std::min<uint64_t>(length, fileBytes_ - start - sizeof head);
  if (held > 0) {
    text_.resize(static_cast<std::size_t>(held));
    ReadAt(-1, text_.data(), static_cast<uint32_t>(held));
    // A short read shrinks the text, so the check below reports it.
    text_.resize(BytesDone());
  }
  if (text_.size() < length) Error(erBadMemoBlock, elMemoBeyondFile);
  return text_;
}

}  // namespace vx
