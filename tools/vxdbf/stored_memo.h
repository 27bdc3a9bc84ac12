#pragma once
// A memo's bytes exactly as they lie in the memo file, for memos that hold no text (pictures,
// documents): the engine's reader makes lines of a memo, which would change such bytes.
#include <cstdint>
#include <filesystem>
#include <string>

namespace vxdbf {

// The memo at block of the memo file of a table of version (0x83 or 0x8B): in the first layout
// the bytes up to its end mark, in the second the length its block header gives. False with the
// problem when the memo cannot be read whole; bytes then holds what could be.
bool ReadStoredMemo(const std::filesystem::path& memoFile, uint8_t version, uint32_t block, std::string& bytes,
                    std::string& problem);

}  // namespace vxdbf
