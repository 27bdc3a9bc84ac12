#pragma once
// A memo's bytes exactly as they lie in the memo file, for memos that hold no text (pictures,
// documents): the engine's reader makes lines of a memo, which would change such bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vxdbf {

// Into block, the block number a memo field's stored text gives: 0 for a blank field (no memo).
// False when the field holds anything else (not digits between blanks, a negative number, one
// past the largest block): damage that names no memo.
bool MemoBlockNumber(std::string_view stored, uint32_t& block);

// The memo at block of the memo file of a table of version (0x83 or 0x8B): in the first layout
// the bytes up to its end mark, in the second the length its block header gives. False with the
// problem when the memo cannot be read whole; bytes then holds what could be.
bool ReadStoredMemo(const std::filesystem::path& memoFile, uint8_t version, uint32_t block,
                    std::string& bytes, std::string& problem);

}  // namespace vxdbf
