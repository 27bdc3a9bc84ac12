#pragma once
// The .FPT memo file as vxdbf reads it: errors are named on standard error with the record being
// read and counted, so a dump shows the other memos and ends with status 1.
#include <cstdint>
#include <string>
#include <utility>

#include "db/fox_memo_file.h"

namespace vxdbf {

class ToolFoxMemo : public vx::FoxMemoFile {
 public:
  using vx::FoxMemoFile::FoxMemoFile;
  void Error(uint16_t code, uint16_t where) override;
  void SetContext(std::string context) { context_ = std::move(context); }
  int ErrorCount() const { return errorCount_; }

 private:
  std::string context_;
  int errorCount_ = 0;
};

}  // namespace vxdbf
