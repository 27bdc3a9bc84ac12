#pragma once
// MemoFile: the .DBT file beside a table of version 0x83 (first layout) or 0x8B (second layout).
// It reads one memo at a time into a list of lines, wrapping long paragraphs softly at LineWidth,
// lets the caller change the lines, and writes them back as a memo: in place, at the end of the
// file, or (second layout) into the first run of the free chain that is long enough. The block
// number it returns is what the caller stores in the table's memo field.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/data_file.h"
#include "db/tagged_string_list.h"

namespace vx {

enum MemoStateCode : uint8_t {
  msMissing = 0,
  msClosed = 1,
  msOpen = 2,
};

class MemoFile : public DataFile {
 public:
  static constexpr uint32_t kBlockSize = 512;
  static constexpr uint16_t kDefaultLineWidth = 70;

  // tableName without extension; kind is the table's version byte (0x83 or 0x8B).
  MemoFile(std::string_view tableName, uint8_t kind);
  ~MemoFile() override;

  // Reports a missing file (the object then holds no lines and its line operations do nothing).
  bool Start() override;
  void Close() override;

  // Chooses MemoBlock and BlockCount for a memo of size text bytes and starts the buffer.
  virtual void PrepareWrite(uint32_t size);
  // Second layout: puts the memo at block at the head of the free chain.
  virtual void FreeBlocks(uint32_t block);
  virtual uint32_t CountBlocks(uint32_t block);
  virtual void ClearLines();
  virtual void ReadMemo(uint32_t block);
  // The memo at block as one text, as its lines would join again: the lines a paragraph was
  // wrapped into run together, paragraphs are separated by LF. Everything ReadMemo reports is
  // reported; the lines stay empty. For readers that want the text and not the lines (a dump).
  void ReadMemoText(uint32_t block, std::string& text);
  // Line i from 0; LastTag becomes its tag.
  virtual std::string GetLine(int i);
  // i < 0 appends, 0 <= i < LineCount inserts before line i, otherwise nothing happens.
  virtual void PutLine(int i, std::string_view text);
  virtual int LineCount();
  // Writes the lines; returns the memo's first block, 0 when there are no lines. A memo file that
  // is not whole (no header block, a next-free number outside the file) is refused before
  // anything is written; a write that comes up short (a full disk) is given back block by block.
  virtual uint32_t WriteMemo(uint32_t oldBlock);
  virtual void WriteEnd();
  virtual void MemoStart();
  virtual void SetWidth(uint16_t width);
  virtual void Open();

  // Reading memo after memo (a dump): blocks come from a window of the file read in one call
  // that grows while the reads run forward, and the file's size is asked only for a memo that
  // ends past what the window has seen. A block past the window is read from the file again, so
  // memos another program appends meanwhile are found; blocks rewritten in place inside the
  // window are seen when it moves on, as with the table's read-ahead. A second-layout memo that
  // looks damaged in the window is read from the file again before the damage is reported. The
  // object's own writes empty the window.
  void SetReadAhead(bool on);
  bool ReadAhead() const { return !window_.bytes.empty(); }

  // Memos and the record that refers to them as one change: from BeginChange to EndChange the
  // memo lock stays held and every block a WriteMemo overwrites is remembered, so that GiveBack
  // can put the file back byte for byte when the record cannot be written after all.
  void BeginChange();
  void GiveBack();
  void EndChange();

  uint8_t MemoKind() const { return memoKind_; }
  uint8_t MemoState() const { return memoState_; }
  TaggedStringList* Lines() { return lines_.get(); }
  uint8_t LastTag() const { return lastTag_; }
  uint32_t MemoBlock() const { return memoBlock_; }
  uint32_t BlockCount() const { return blockCount_; }
  uint16_t LineWidth() const { return lineWidth_; }

 private:
  // The block being read or written, room behind it for one line that runs past its end, and
  // the counters of the reader and the writer.
  struct Buffer {
    uint8_t bytes[kBlockSize + 2 * 256] = {};
    uint32_t position = 0;
    uint32_t bytesDone = 0;
    uint32_t length = 0;
    bool ended = false;
    bool rejected = false;
    uint32_t fillerAt = UINT32_MAX;  // bytesDone where a line feed is the filler behind a tag
    std::string pending;
  };

  // Blocks the read-ahead window holds: first its first block, filled the bytes read there, span
  // the blocks its next read asks for.
  struct ReadWindow {
    std::vector<uint8_t> bytes;
    uint32_t first = 0;
    uint32_t filled = 0;
    uint32_t span = 0;
  };

  bool SecondLayout() const;
  uint32_t BlocksInFile();
  bool ReadBlock(uint32_t block, uint8_t* into);
  bool ReadBlockFromFile(uint32_t block, uint8_t* into);
  bool WindowHolds(uint32_t block) const;
  void FillWindow(uint32_t block);
  bool CopyFromWindow(uint32_t block, uint8_t* into) const;
  void DropWindow();
  bool EndsInsideFile(uint64_t end);
  uint16_t SecondLayoutFault();
  std::size_t PlainRun() const;
  void WriteBlock(uint32_t block, const uint8_t* from);
  void ReadText();
  void TakeByte(uint8_t byte);
  void WrapPending();
  void EndPendingLine(bool evenIfEmpty);
  void AddLine(uint8_t tag, std::string_view text);
  void PutInBuffer(uint8_t byte);
  void FlushFullBlocks(bool flushExact);
  // What the writes since the start of a change overwrote: the blocks inside the old file as
  // they were, and the old length; blocks past it go when the file is cut back.
  struct SavedBlock {
    uint32_t block = 0;
    std::array<uint8_t, kBlockSize> bytes{};
  };
  struct WriteLog {
    bool open = false;
    uint32_t sizeBefore = 0;
    std::vector<SavedBlock> saved;
  };

  struct PendingLink {
    bool due = false;
    uint32_t block = 0;
    std::array<uint8_t, kBlockSize> bytes{};
  };

  bool LockForWriting();
  void LinkAfterWriting(uint32_t block, const uint8_t* bytes);
  void StartLog();
  void CloseLog();
  void SaveBeforeWriting(uint32_t block);
  bool IsWhole(uint32_t bytes);
  uint32_t EndOfFile();
  void PrepareFirstLayout(uint32_t size);
  bool HoldsOneUnlinkedMemo(uint32_t from, uint32_t end);
  void PrepareSecondLayout(uint32_t size);
  bool RunIsFree(uint32_t block, const uint8_t* run, uint32_t end) const;
  bool IsUnlinkedMemo(uint32_t block, const uint8_t* run, uint32_t end) const;
  void StartSecondLayoutMemo(uint32_t needed, uint32_t block);
  void KnowHead(const uint8_t* bytes);

  uint8_t memoKind_;
  uint8_t memoState_ = msMissing;
  std::unique_ptr<TaggedStringList> lines_;
  uint8_t lastTag_ = 0;
  uint32_t memoBlock_ = 0;
  uint32_t blockCount_ = 0;
  uint16_t lineWidth_ = kDefaultLineWidth;
  uint32_t blocksWritten_ = 0;
  bool writeFailed_ = false;
  bool inChange_ = false;
  uint32_t endOfFile_ = 0;  // blocks, as IsWhole found them for the write under way; 0 outside one
  uint32_t freedRun_ = 0;   // the run the write under way has just put on the chain (second layout)
  PendingLink pendingLink_;
  WriteLog log_;
  ReadWindow window_;
  // Block 0 as this write found it under the lock (or last wrote it); valid while the lock is held.
  std::array<uint8_t, kBlockSize> headBlock_{};
  bool headKnown_ = false;
  // ReadMemoText: where the lines go instead of the list, how many were made, the last one's tag.
  std::string* textOut_ = nullptr;
  int linesMade_ = 0;
  uint8_t lastMadeTag_ = 0;
  Buffer buffer_;
};

}  // namespace vx
