#pragma once
// FoxMemoFile: the .FPT file beside a FoxPro table (version 0xF5) or a Visual FoxPro table, read
// only. Its header gives the block size; a memo starts at a block with its type and length and
// keeps its bytes as they were written, line ends included (dbf_format.h has the layout).
#include <cstdint>
#include <string>
#include <string_view>

#include "db/data_file.h"

namespace vx {

class FoxMemoFile : public DataFile {
 public:
  // tableName without extension.
  explicit FoxMemoFile(std::string_view tableName);

  // Reports a missing file (no memo of it can then be read).
  bool Start() override;
  // Opens the file and reads its header; a header it cannot use is reported, and no memo is read.
  void Open();
  bool Readable() const { return blockSize_ > 0; }
  uint16_t BlockSize() const { return blockSize_; }

  // The bytes of the memo at block; empty for block 0. A block beyond the file gives nothing, a
  // memo that runs past the end of the file the bytes the file holds; both are reported. The text
  // stays valid until the next read.
  const std::string& ReadMemo(uint32_t block);
  // The type of the memo read last: 1 text, 0 picture, 2 object.
  uint32_t LastType() const { return lastType_; }

 private:
  uint64_t fileBytes_ = 0;
  uint16_t blockSize_ = 0;
  uint32_t lastType_ = 0;
  std::string text_;
};

}  // namespace vx
