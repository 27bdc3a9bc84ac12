/*
 * Counts each FoxPro memo error and warns with the current context, without ending the tool.
 */
#include "tools/vxdbf/tool_fox_memo.h"

#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

void ToolFoxMemo::Error(uint16_t code, uint16_t where) {
  ++errorCount_;
  WarnMemoError(FileName(), context_, code, where);
}

}  // namespace vxdbf
