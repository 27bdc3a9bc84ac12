#include "tests/fuzz/tool_write_checks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace vx::fuzz {

namespace {

constexpr std::size_t kMemoBlock = 512;
constexpr std::size_t kDescriptorSize = 32;
constexpr char kDescriptorEnd = '\r';

uint32_t Le(const std::string& bytes, std::size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// The offset just past the end mark of the field descriptors; 0 when there is none.
std::size_t DescriptorsEnd(const std::string& table) {
  for (std::size_t at = kDescriptorSize; at < table.size(); at += kDescriptorSize) {
    if (table[at] == kDescriptorEnd) return at + 1;
  }
  return 0;
}

// What a table's header says about its records and where its memo fields lie in them.
struct Layout {
  std::size_t headerLength = 0, recordLength = 0;
  std::vector<std::size_t> memoOffsets;  // of the 10-byte memo fields in a record
};

Layout LayoutOf(const std::string& table) {
  Layout layout;
  if (table.size() < kDescriptorSize) return layout;
  layout.headerLength = Le(table, 8, 2);
  layout.recordLength = Le(table, 10, 2);
  std::size_t offset = 1;  // past the deletion mark
  for (std::size_t at = kDescriptorSize;
       at + kDescriptorSize <= table.size() && table[at] != kDescriptorEnd; at += kDescriptorSize) {
    const std::size_t length = static_cast<uint8_t>(table[at + 16]);
    if (table[at + 11] == 'M' && length == 10) layout.memoOffsets.push_back(offset);
    offset += length;
  }
  return layout;
}

// The block a memo field's text names; 0 for a blank field or one that is no number.
uint32_t MemoBlock(const std::string& field) {
  uint64_t block = 0;
  bool digits = false;
  for (char c : field) {
    if (c == ' ' && !digits) continue;
    if (c == ' ') break;
    if (c < '0' || c > '9' || block > UINT32_MAX / 10) return 0;
    block = block * 10 + static_cast<uint64_t>(c - '0');
    digits = true;
  }
  return static_cast<uint32_t>(block);
}

// The whole records the table's file holds, whatever its header's count says.
uint32_t RecordsHeld(const std::string& table) {
  const Layout layout = LayoutOf(table);
  if (layout.recordLength == 0 || layout.headerLength >= table.size()) return 0;
  return static_cast<uint32_t>((table.size() - layout.headerLength) / layout.recordLength);
}

// The memo blocks records first to last (counted from 1) point at.
std::vector<uint32_t> MemoBlocks(const std::string& table, uint32_t first, uint32_t last) {
  const Layout layout = LayoutOf(table);
  std::vector<uint32_t> blocks;
  for (uint32_t n = first; n <= last; ++n) {
    const std::size_t start = layout.headerLength + std::size_t{n - 1} * layout.recordLength;
    for (std::size_t offset : layout.memoOffsets) {
      if (offset + 10 > layout.recordLength) continue;
      if (const uint32_t block = MemoBlock(table.substr(start + offset, 10)); block != 0)
        blocks.push_back(block);
    }
  }
  return blocks;
}

bool StartsMemo(const std::string& memo, uint32_t block, bool secondLayout) {
  const std::size_t at = std::size_t{block} * kMemoBlock;
  if (at + kMemoBlock > memo.size()) return false;
  return !secondLayout ||
         (static_cast<uint8_t>(memo[at]) == 0xFF && static_cast<uint8_t>(memo[at + 1]) == 0xFF);
}

std::string Find(const FolderImage& image, const std::string& name) {
  const auto found = image.find(name);
  return found == image.end() ? std::string() : found->second;
}

}  // namespace

std::string WrongMarkChange(const FolderImage& before, const FolderImage& after,
                            const std::string& table) {
  FolderImage others = before, othersAfter = after;
  others.erase(table);
  othersAfter.erase(table);
  if (others != othersAfter) return "changed a file other than the table";
  const std::string old = Find(before, table), now = Find(after, table);
  if (old.size() != now.size()) return "changed the size of the table";
  const Layout layout = LayoutOf(old);
  // Without an end mark the descriptors end where the header says its records start.
  std::size_t recordsStart = DescriptorsEnd(old);
  if (recordsStart == 0) recordsStart = layout.headerLength;
  // The count of records may be put right: to the number of whole records the file holds, which
  // is what every reader goes by.
  const bool countPutRight =
      layout.recordLength > 0 && now.size() >= 8 &&
      Le(now, 4, 4) ==
          (old.size() - std::min(old.size(), layout.headerLength)) / layout.recordLength;
  int marks = 0;
  for (std::size_t at = 0; at < old.size(); ++at) {
    if (old[at] == now[at] || (at >= 1 && at <= 3) || (countPutRight && at >= 4 && at <= 7))
      continue;
    if (at < recordsStart) return "wrote into the header at byte " + std::to_string(at);
    if (++marks > 1) return "changed more than one byte of the records";
  }
  return {};
}

std::string OverwrittenMemo(const FolderImage& before, const FolderImage& after,
                            const std::string& table, const std::string& memo) {
  const std::string oldTable = Find(before, table), newTable = Find(after, table);
  const std::string oldMemo = Find(before, memo), newMemo = Find(after, memo);
  if (oldTable.empty() || oldMemo.empty()) return {};
  const uint8_t version = static_cast<uint8_t>(oldTable[0]);
  if (version != 0x83 && version != 0x8B) return {};
  const bool secondLayout = version == 0x8B;
  const uint32_t oldRecords = RecordsHeld(oldTable);
  std::set<uint32_t> live;
  for (uint32_t block : MemoBlocks(oldTable, 1, oldRecords)) {
    if (StartsMemo(oldMemo, block, secondLayout)) live.insert(block);
  }
  for (uint32_t block : MemoBlocks(newTable, oldRecords + 1, RecordsHeld(newTable))) {
    if (live.count(block))
      return "wrote the new memo over the live memo at block " + std::to_string(block);
  }
  if (secondLayout) return {};
  for (std::size_t at = kMemoBlock; at < oldMemo.size(); ++at) {
    if (at >= newMemo.size() || oldMemo[at] != newMemo[at]) {
      return "changed the memo file at byte " + std::to_string(at) + ", before its old end";
    }
  }
  return {};
}

}  // namespace vx::fuzz
