#include "db/memo_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "db/dbf_format.h"
#include "db/field_conversions.h"

namespace vx {

namespace {

constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kEndOfText = 0x1A;
constexpr uint16_t kSecondLayoutMark = 0xFFFF;
constexpr uint32_t kSecondLayoutTextOffset = 8;
constexpr int kMemoLockAttempts = 10;
// A line never grows past the 255 bytes a line holds: it wraps one byte after the width.
constexpr uint16_t kWidestLine = 254;
// The read-ahead window: a first read elsewhere in the file stays small, so memos read out of
// order (through an index) cost little more than a block each; every read that continues where
// the last one ended doubles, up to 1 MiB.
constexpr uint32_t kWindowFirstSpan = 8;
constexpr uint32_t kWindowLargestSpan = 2048;
// The most blocks behind the next-free number that are taken for what one interrupted write
// leaves (1 MiB): a longer tail is looked at no further and counted as damage.
constexpr uint32_t kLargestUnlinkedTail = 2048;

// The bytes of memo text that mean more than themselves.
constexpr std::array<bool, 256> kTakenAlone = [] {
  std::array<bool, 256> alone{};
  for (uint8_t byte : {kEndOfText, uint8_t{SoftBreak}, kLineFeed, uint8_t{HardBreak}})
    alone[byte] = true;
  return alone;
}();

uint32_t CeilBlocks(uint32_t bytes) {
  return bytes / MemoFile::kBlockSize + (bytes % MemoFile::kBlockSize != 0);
}

// A second-layout block that begins as a memo does: the mark and the text offset.
bool BeginsAsMemo(const uint8_t* block) {
  return dbf::Get16(block) == kSecondLayoutMark && dbf::Get16(block + 2) == kSecondLayoutTextOffset;
}

}  // namespace

MemoFile::MemoFile(std::string_view tableName, uint8_t kind)
    : DataFile(std::string(tableName) + ".DBT", kSharedReadWrite), memoKind_(kind) {
  if (Exists()) {
    memoState_ = msClosed;
    lines_ = std::make_unique<TaggedStringList>(50, 10);
  }
}

MemoFile::~MemoFile() { Close(); }

bool MemoFile::Start() {
  if (memoState_ == msMissing) Error(dos::kFileNotFound, elMemoMissing);
  return true;
}

void MemoFile::Open() {
  if (memoState_ > msClosed) return;
  if (Reset(kBlockSize)) memoState_ = msOpen;
}

void MemoFile::Close() {
  ClearLines();
  DropWindow();
  DataFile::Close();
  if (memoState_ != msMissing) memoState_ = msClosed;
}

bool MemoFile::SecondLayout() const { return memoKind_ == dbf::kMemoSecondLayout; }

void MemoFile::SetWidth(uint16_t width) { lineWidth_ = width; }

void MemoFile::ClearLines() {
  if (lines_) lines_->FreeAll();
}

int MemoFile::LineCount() { return lines_ ? lines_->Count() : 0; }

std::string MemoFile::GetLine(int i) {
  if (!lines_) return {};
  const TaggedString* line = lines_->Line(i);
  if (!line) return {};
  lastTag_ = line->tag;
  return line->text;
}

void MemoFile::PutLine(int i, std::string_view text) {
  if (!lines_) return;
  if (i < 0) {
    lines_->AddString(HardBreak, text);
  } else if (i < lines_->Count()) {
    lines_->InsertString(HardBreak, text, i);
  }
}

// --- Blocks --------------------------------------------------------------------------------------

// Blocks the file holds, a part block at its end included (other programs do not always fill
// the last block).
uint32_t MemoFile::BlocksInFile() { return CeilBlocks(FileBytes()); }

bool MemoFile::ReadBlock(uint32_t block, uint8_t* into) {
  if (block == 0 && headKnown_) {
    std::memcpy(into, headBlock_.data(), kBlockSize);
    return true;
  }
  bool read = false;
  if (window_.bytes.empty()) {
    read = ReadBlockFromFile(block, into);
  } else {
    if (!WindowHolds(block)) FillWindow(block);
    read = CopyFromWindow(block, into);
  }
  // Under the write lock nobody else changes block 0: one read serves the whole write.
  if (block == 0 && read && log_.open) KnowHead(into);
  return read;
}

void MemoFile::KnowHead(const uint8_t* bytes) {
  std::memcpy(headBlock_.data(), bytes, kBlockSize);
  headKnown_ = true;
}

bool MemoFile::ReadBlockFromFile(uint32_t block, uint8_t* into) {
  std::memset(into, 0, kBlockSize);
  if (block >= EndOfFile()) return false;
  ReadAt(block, into, 1);
  return BytesTransferred() > 0;
}

// --- Read-ahead ----------------------------------------------------------------------------------

void MemoFile::SetReadAhead(bool on) {
  DropWindow();
  if (on) {
    window_.bytes.assign(std::size_t{kWindowLargestSpan} * kBlockSize, 0);
  } else {
    window_.bytes.clear();
    window_.bytes.shrink_to_fit();
  }
}

void MemoFile::DropWindow() {
  window_.first = 0;
  window_.filled = 0;
  window_.span = kWindowFirstSpan;
}

// Only whole blocks count: a part block at the end of what was read may have grown since.
bool MemoFile::WindowHolds(uint32_t block) const {
  return block >= window_.first &&
         (uint64_t{block} - window_.first + 1) * kBlockSize <= window_.filled;
}

// A read that comes up empty is the end of the file, as the size would have said; one that fails
// is reported by ReadAt, as the read of the single block would have been.
void MemoFile::FillWindow(uint32_t block) {
  const uint64_t end = uint64_t{window_.first} + window_.filled / kBlockSize;
  const bool continues = window_.filled > 0 && block >= end && block < end + window_.span;
  window_.span = continues ? std::min(window_.span * 2, kWindowLargestSpan) : kWindowFirstSpan;
  window_.first = block;
  window_.filled = 0;
  // A block past the largest position a DOS file has lies past the end of the file: no read.
  if (uint64_t{block} * kBlockSize > UINT32_MAX) return;
  ReadAt(block, window_.bytes.data(), window_.span);
  window_.filled = BytesTransferred();
}

// A part block is filled up with zeros, as a short read leaves the block buffer.
bool MemoFile::CopyFromWindow(uint32_t block, uint8_t* into) const {
  const uint64_t offset = (uint64_t{block} - window_.first) * kBlockSize;
  if (block < window_.first || offset >= window_.filled) {
    std::memset(into, 0, kBlockSize);
    return false;
  }
  const std::size_t present =
      static_cast<std::size_t>(std::min<uint64_t>(kBlockSize, window_.filled - offset));
  std::memcpy(into, window_.bytes.data() + offset, present);
  std::memset(into + present, 0, kBlockSize - present);
  return true;
}

// Whether a memo ending at byte end lies inside the file (its part block at the end counted as a
// whole block); what the window has read answers without asking the file's size.
bool MemoFile::EndsInsideFile(uint64_t end) {
  if (!window_.bytes.empty() && end <= uint64_t{window_.first} * kBlockSize + window_.filled)
    return true;
  return end <= uint64_t{BlocksInFile()} * kBlockSize;
}

void MemoFile::WriteBlock(uint32_t block, const uint8_t* from) {
  if (log_.open) SaveBeforeWriting(block);
  WriteAt(block, from, 1);
  DropWindow();  // after the write: saving the block may have read it into the window
  if (BytesTransferred() < kBlockSize) writeFailed_ = true;
  if (block == 0) headKnown_ = false;
  if (block == 0 && !writeFailed_ && log_.open) KnowHead(from);
}

// The number that hands the new memo's blocks out (next-free, or the chain link to the run taken)
// is written after the memo itself: a program stopped in between leaves blocks that nothing uses
// rather than a number that points past the end of the file or at blocks never written.
void MemoFile::LinkAfterWriting(uint32_t block, const uint8_t* bytes) {
  pendingLink_.due = true;
  pendingLink_.block = block;
  std::memcpy(pendingLink_.bytes.data(), bytes, kBlockSize);
}

void MemoFile::SaveBeforeWriting(uint32_t block) {
  if (uint64_t{block} * kBlockSize >= log_.sizeBefore) return;
  for (const SavedBlock& s : log_.saved) {
    if (s.block == block) return;
  }
  SavedBlock& saved = log_.saved.emplace_back();
  saved.block = block;
  ReadBlock(block, saved.bytes.data());
}

uint32_t MemoFile::CountBlocks(uint32_t block) {
  uint8_t bytes[kBlockSize];
  if (SecondLayout()) {
    if (!ReadBlock(block, bytes) || dbf::Get16(bytes) != kSecondLayoutMark) return 0;
    return CeilBlocks(dbf::Get32(bytes + 4));
  }
  // The blocks up to the first holding the end mark; a memo cut off by the end of the file
  // counts the blocks it has.
  uint32_t count = 0;
  while (ReadBlock(block + count, bytes)) {
    ++count;
    if (std::memchr(bytes, kEndOfText, kBlockSize)) break;
  }
  return count;
}

// --- Reading -------------------------------------------------------------------------------------

// What makes the second-layout memo whose first block is in the buffer unreadable (elMemoMark,
// elMemoLength), 0 for nothing: it needs its mark, and its text must start inside the block and
// end inside the file.
uint16_t MemoFile::SecondLayoutFault() {
  const uint8_t* bytes = buffer_.bytes;
  if (dbf::Get16(bytes) != kSecondLayoutMark) return elMemoMark;
  const uint32_t length = dbf::Get32(bytes + 4);
  const uint32_t position = dbf::Get16(bytes + 2);
  const uint64_t end = uint64_t{memoBlock_} * kBlockSize + length;
  if (position >= kBlockSize || length < position || !EndsInsideFile(end)) return elMemoLength;
  return 0;
}

void MemoFile::MemoStart() {
  Buffer& b = buffer_;
  b.length = 0;
  b.position = 0;
  b.bytesDone = 0;
  b.ended = false;
  b.rejected = false;
  b.fillerAt = UINT32_MAX;
  if (!SecondLayout()) return;
  if (const uint16_t fault = SecondLayoutFault()) {
    b.rejected = true;
    Error(erBadMemoBlock, fault);
    return;
  }
  b.length = dbf::Get32(b.bytes + 4);
  b.position = dbf::Get16(b.bytes + 2);
  b.bytesDone = b.position;
  b.ended = b.bytesDone == b.length;
}

void MemoFile::ReadMemo(uint32_t block) {
  memoBlock_ = block;
  blockCount_ = 0;
  ClearLines();
  if (block == 0 || !lines_) return;
  if (!IsOpen()) {
    Error(dos::kInvalidHandle, flReadAt);
    return;
  }
  bool found = ReadBlock(block, buffer_.bytes);
  // The window may show blocks as they were before another program reused them: a memo start
  // that looks damaged there is read from the file again before anything is reported.
  if (found && ReadAhead() && SecondLayout() && SecondLayoutFault() != 0) {
    DropWindow();
    found = ReadBlock(block, buffer_.bytes);
  }
  if (!found) {
    Error(erBadMemoBlock, elMemoBeyondFile);
    return;
  }
  MemoStart();
  if (buffer_.rejected) return;
  buffer_.pending.clear();
  ReadText();
}

// Ordinary text bytes are taken a run at a time; a run stops where a byte must be looked at
// alone, where the line reaches the width at which it wraps, and where the stored length ends, so
// every wrap and every end falls where a byte-by-byte reading puts it.
void MemoFile::ReadMemoText(uint32_t block, std::string& text) {
  text.clear();
  linesMade_ = 0;
  textOut_ = &text;
  // Lines go to the list again however the reading ends (an Error of an heir may throw).
  struct TextOut {
    std::string*& out;
    ~TextOut() { out = nullptr; }
  } restore{textOut_};
  ReadMemo(block);
}

void MemoFile::ReadText() {
  Buffer& b = buffer_;
  while (!b.ended) {
    ++blockCount_;
    while (b.position < kBlockSize && !b.ended) {
      std::size_t run = PlainRun();
      if (run > 0) {
        b.pending.append(reinterpret_cast<const char*>(b.bytes + b.position), run);
      } else {
        TakeByte(b.bytes[b.position]);
        if (b.ended) break;
        run = 1;
      }
      b.position += static_cast<uint32_t>(run);
      WrapPending();
      b.bytesDone += static_cast<uint32_t>(run);
      if (b.bytesDone == b.length) {
        b.ended = true;
        EndPendingLine(false);
      }
    }
    if (b.ended) break;
    if (!ReadBlock(memoBlock_ + blockCount_, b.bytes)) {
      // The memo runs past the end of the file: keep what was read and say so.
      EndPendingLine(false);
      Error(erBadMemoBlock, elMemoBeyondFile);
      return;
    }
    b.position = 0;
  }
}

std::size_t MemoFile::PlainRun() const {
  const Buffer& b = buffer_;
  const std::size_t width = std::clamp<uint16_t>(lineWidth_, 1, kWidestLine);
  std::size_t limit = kBlockSize - b.position;
  limit = std::min(limit, b.pending.size() < width ? width + 1 - b.pending.size() : 1);
  if (b.length > b.bytesDone) limit = std::min<std::size_t>(limit, b.length - b.bytesDone);
  const uint8_t* from = b.bytes + b.position;
  std::size_t run = 0;
  while (run < limit && !kTakenAlone[from[run]]) ++run;
  return run;
}

void MemoFile::TakeByte(uint8_t byte) {
  std::string& line = buffer_.pending;
  switch (byte) {
    case kEndOfText:
      buffer_.ended = true;
      EndPendingLine(false);
      break;
    case SoftBreak:
      if (!line.empty() && line.back() != ' ' && line.back() != '-') line.push_back(' ');
      buffer_.fillerAt = buffer_.bytesDone + 1;
      break;
    case kLineFeed:
      // Other programs end lines with a line feed alone; the engine puts one behind each tag.
      if (buffer_.bytesDone != buffer_.fillerAt) EndPendingLine(true);
      break;
    case HardBreak:
      EndPendingLine(true);
      buffer_.fillerAt = buffer_.bytesDone + 1;
      break;
    default: line.push_back(static_cast<char>(byte));
  }
}

void MemoFile::WrapPending() {
  std::string& line = buffer_.pending;
  const std::size_t width = std::clamp<uint16_t>(lineWidth_, 1, kWidestLine);
  if (line.size() <= width) return;
  const std::size_t found = line.find_last_of(" -");
  const std::size_t cut = found == std::string::npos ? width : found + 1;
  AddLine(SoftBreak, std::string_view(line).substr(0, cut));
  line.erase(0, cut);
}

void MemoFile::EndPendingLine(bool evenIfEmpty) {
  if (evenIfEmpty || !buffer_.pending.empty()) AddLine(HardBreak, buffer_.pending);
  buffer_.pending.clear();
}

void MemoFile::AddLine(uint8_t tag, std::string_view text) {
  if (buffer_.ended && buffer_.rejected) return;
  if ((textOut_ ? linesMade_ : lines_->Count()) >= PointerList::kMaxItems) {
    // A memo longer than a line list can hold: keep the lines that fit and stop reading.
    buffer_.ended = buffer_.rejected = true;
    Error(erBadMemoBlock, elMemoTooManyLines);
    return;
  }
  if (!textOut_) {
    lines_->AddString(tag, text);
    return;
  }
  if (linesMade_ > 0 && lastMadeTag_ == HardBreak) textOut_->push_back('\n');
  textOut_->append(text.substr(0, kMaxText));
  lastMadeTag_ = tag;
  ++linesMade_;
}

// --- Writing -------------------------------------------------------------------------------------

bool MemoFile::LockForWriting() {
  if (!Shared()) return false;
  for (int i = 0; i < kMemoLockAttempts; ++i) {
    if (Lock(0, 1) == dos::kOk) return true;
  }
  Error(dos::kAccessDenied, elMemoLock);
  return false;
}

// A write starts from the file as it is under the lock, never from what the window read before.
void MemoFile::StartLog() {
  LockForWriting();
  headKnown_ = false;
  DropWindow();
  log_.open = true;
  log_.sizeBefore = FileBytes();
  log_.saved.clear();
}

void MemoFile::CloseLog() {
  log_.open = false;
  headKnown_ = false;
  log_.saved.clear();
  Unlock();
}

void MemoFile::BeginChange() {
  if (inChange_ || !IsOpen()) return;
  StartLog();
  inChange_ = true;
}

void MemoFile::GiveBack() {
  if (!log_.open) return;
  log_.open = false;
  headKnown_ = false;
  DropWindow();
  for (auto s = log_.saved.rbegin(); s != log_.saved.rend(); ++s)
    WriteAt(s->block, s->bytes.data(), 1);
  CutBackTo(log_.sizeBefore);
  log_.saved.clear();
  log_.open = inChange_;
  log_.sizeBefore = FileBytes();
}

void MemoFile::EndChange() {
  if (!inChange_) return;
  inChange_ = false;
  CloseLog();
}

// A memo goes where block 0 says: without that block, or with its number pointing outside the
// file, the writer would hand out blocks that memos already use.
bool MemoFile::IsWhole(uint32_t bytes) {
  if (bytes < kBlockSize) {
    Error(erBadMemoBlock, elMemoNotWhole);
    return false;
  }
  endOfFile_ = CeilBlocks(bytes);
  uint8_t header[kBlockSize];
  ReadBlock(0, header);
  const uint32_t first = dbf::Get32(header);
  if (first == 0 || first > endOfFile_) {
    Error(erBadMemoBlock, elNextFree);
    return false;
  }
  return true;
}

// The file's end in blocks as the write under way found it (its own blocks go behind it, and
// other writers wait for the lock); measured again when no write is under way.
uint32_t MemoFile::EndOfFile() { return endOfFile_ > 0 ? endOfFile_ : BlocksInFile(); }

uint32_t MemoFile::WriteMemo(uint32_t oldBlock) {
  if (!lines_) return 0;
  if (!IsOpen()) {
    Error(dos::kInvalidHandle, flWriteAt);
    return 0;
  }
  const bool ownLog = !inChange_;
  if (ownLog) StartLog();
  memoBlock_ = oldBlock;
  const uint32_t size = lines_->TotalTextSize();
  // The end IsWhole measures holds for this write alone, however it ends (an heir's Error may
  // throw).
  struct EndOfWrite {
    uint32_t& end;
    ~EndOfWrite() { end = 0; }
  } endOfWrite{endOfFile_};
  // A write of its own has just measured the file under the lock; one inside a change may follow
  // others that grew it.
  if (size == 0 || !IsWhole(ownLog ? log_.sizeBefore : FileBytes())) {
    if (ownLog) CloseLog();
    return 0;
  }
  blocksWritten_ = 0;
  writeFailed_ = false;
  pendingLink_.due = false;
  PrepareWrite(size);
  for (int i = 0; i < lines_->Count(); ++i) {
    const TaggedString* line = lines_->Line(i);
    for (char c : line->text) PutInBuffer(static_cast<uint8_t>(c));
    PutInBuffer(line->tag);
    PutInBuffer(kLineFeed);
    FlushFullBlocks(false);
  }
  FlushFullBlocks(true);
  WriteEnd();
  FlushFullBlocks(false);
  if (buffer_.position > 0) {
    std::memset(buffer_.bytes + buffer_.position, 0, sizeof buffer_.bytes - buffer_.position);
    WriteBlock(memoBlock_ + blocksWritten_, buffer_.bytes);
  }
  if (pendingLink_.due && !writeFailed_) WriteBlock(pendingLink_.block, pendingLink_.bytes.data());
  pendingLink_.due = false;
  const bool failed = writeFailed_;
  if (failed) GiveBack();
  if (ownLog) CloseLog();
  if (failed) {
    Error(erDiskFull, flWriteAt);
    return 0;
  }
  return memoBlock_;
}

void MemoFile::PutInBuffer(uint8_t byte) { buffer_.bytes[buffer_.position++] = byte; }

// Writes out the block in the buffer while the text has run past it; with flushExact also a block
// that is exactly full.
void MemoFile::FlushFullBlocks(bool flushExact) {
  Buffer& b = buffer_;
  while (b.position > kBlockSize || (flushExact && b.position == kBlockSize)) {
    WriteBlock(memoBlock_ + blocksWritten_, b.bytes);
    ++blocksWritten_;
    std::memmove(b.bytes, b.bytes + kBlockSize, b.position - kBlockSize);
    b.position -= kBlockSize;
  }
}

void MemoFile::WriteEnd() {
  if (SecondLayout()) return;
  PutInBuffer(kEndOfText);
  PutInBuffer(kEndOfText);
}

void MemoFile::PrepareWrite(uint32_t size) {
  if (SecondLayout()) {
    PrepareSecondLayout(size);
  } else {
    PrepareFirstLayout(size);
  }
}

void MemoFile::PrepareFirstLayout(uint32_t size) {
  // The text and its two end bytes, in whole blocks.
  const uint32_t needed = CeilBlocks(size + 2);
  buffer_.position = 0;
  blockCount_ = needed;
  if (memoBlock_ > 0 && CountBlocks(memoBlock_) >= needed) return;

  // WriteMemo has checked that block 0 is there and its number inside the file. Blocks below the
  // file's end are no free space whatever the number says: the memo then goes to the end.
  uint8_t header[kBlockSize];
  ReadBlock(0, header);
  const uint32_t end = EndOfFile();
  uint32_t nextFree = dbf::Get32(header);
  if (nextFree < end) {
    if (!HoldsOneUnlinkedMemo(nextFree, end)) Error(erBadMemoBlock, elNextFreeInside);
    nextFree = end;
  }
  memoBlock_ = nextFree;
  dbf::Put32(header, nextFree + needed);
  LinkAfterWriting(0, header);
}

// A write links its memo (the next-free number) only after writing it, so a writer stopped in
// between leaves one memo, whole or cut short, behind the number: an end mark at most in the
// file's last block. An end mark before it is a memo followed by more, live memos the number
// wrongly hands out.
bool MemoFile::HoldsOneUnlinkedMemo(uint32_t from, uint32_t end) {
  if (end - from > kLargestUnlinkedTail) return false;
  const uint32_t blocks = end - from - 1;  // all but the last
  if (blocks == 0) return true;
  std::vector<uint8_t> bytes(std::size_t{blocks} * kBlockSize);
  ReadAt(from, bytes.data(), blocks);
  return BytesTransferred() == bytes.size() && !std::memchr(bytes.data(), kEndOfText, bytes.size());
}

void MemoFile::FreeBlocks(uint32_t block) {
  if (!SecondLayout()) return;
  const uint32_t count = CountBlocks(block);
  // Only a real memo inside the file is put on the chain: freeing anything else would hand out
  // blocks that still belong to another memo.
  if (count == 0 || uint64_t{block} + count > EndOfFile()) return;
  uint8_t header[kBlockSize];
  ReadBlock(0, header);
  uint8_t run[kBlockSize];
  std::memcpy(run, header, kBlockSize);
  dbf::Put32(run + 4, count);
  WriteBlock(block, run);
  dbf::Put32(header, block);
  dbf::Put32(header + 4, 0);
  WriteBlock(0, header);
  freedRun_ = block;
}

// Whether the chain's run at block (its first block in run) is free space the file holds: it
// lies inside the file, its link points neither outside the file nor into itself, and its first
// block does not begin as a memo's does (the mark and the text offset a writer puts there). The
// run the write under way has just given back is free whatever its link reads like.
bool MemoFile::RunIsFree(uint32_t block, const uint8_t* run, uint32_t end) const {
  const uint32_t next = dbf::Get32(run);
  const uint32_t length = dbf::Get32(run + 4);
  const uint64_t behind = uint64_t{block} + length;
  if (length == 0 || behind > end || next == 0 || next > end || (next >= block && next < behind))
    return false;
  return block == freedRun_ || !BeginsAsMemo(run);
}

// The chain ends at the file's end, and a memo the chain's last link names that reaches to the
// end (or past it, cut short) is what a writer stopped before linking it leaves: nothing lies
// behind it, and the new memo goes behind it, to the end.
bool MemoFile::IsUnlinkedMemo(uint32_t block, const uint8_t* run, uint32_t end) const {
  return block != freedRun_ && BeginsAsMemo(run) &&
         uint64_t{block} + CeilBlocks(dbf::Get32(run + 4)) >= end;
}

void MemoFile::PrepareSecondLayout(uint32_t size) {
  const uint32_t needed = CeilBlocks(size + kSecondLayoutTextOffset);
  freedRun_ = 0;
  if (memoBlock_ > 0) FreeBlocks(memoBlock_);

  // WriteMemo has checked that block 0 is there and the chain's head inside the file.
  uint8_t header[kBlockSize];
  const uint32_t end = EndOfFile();
  ReadBlock(0, header);

  uint32_t previous = 0;
  uint32_t current = dbf::Get32(header);
  uint32_t replacement = 0;
  bool taken = false;
  uint8_t run[kBlockSize];
  for (uint32_t steps = 0; current != end; ++steps) {
    // A valid chain visits each run once, and each run is free space inside the file.
    const bool inside = current > 0 && current < end && steps < end && ReadBlock(current, run);
    if (inside && IsUnlinkedMemo(current, run, end)) break;
    if (!inside || !RunIsFree(current, run, end)) {
      Error(erBadMemoBlock, elFreeChain);
      StartSecondLayoutMemo(needed, end);
      return;
    }
    const uint32_t next = dbf::Get32(run);
    const uint32_t length = dbf::Get32(run + 4);
    if (length >= needed) {
      replacement = next;
      if (length > needed) {
        replacement = current + needed;
        dbf::Put32(run + 4, length - needed);
        WriteBlock(replacement, run);
      }
      taken = true;
      break;
    }
    previous = current;
    current = next;
  }
  if (!taken) {
    current = end;
    replacement = end + needed;
  }
  uint8_t link[kBlockSize];
  ReadBlock(previous, link);
  dbf::Put32(link, replacement);
  // A run taken from the chain leaves it before the memo goes in: a writer stopped in between
  // leaves blocks that nothing uses, never a run in the chain that holds a memo.
  if (taken) {
    WriteBlock(previous, link);
  } else {
    LinkAfterWriting(previous, link);
  }
  StartSecondLayoutMemo(needed, current);
}

// Places a second-layout memo of needed blocks at block and puts its 8 header bytes in the buffer.
void MemoFile::StartSecondLayoutMemo(uint32_t needed, uint32_t block) {
  memoBlock_ = block;
  blockCount_ = needed;
  Buffer& b = buffer_;
  std::memset(b.bytes, 0, sizeof b.bytes);
  dbf::Put16(b.bytes, kSecondLayoutMark);
  dbf::Put16(b.bytes + 2, kSecondLayoutTextOffset);
  dbf::Put32(b.bytes + 4, lines_->TotalTextSize() + kSecondLayoutTextOffset);
  b.position = kSecondLayoutTextOffset;
}

}  // namespace vx
