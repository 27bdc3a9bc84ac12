#include "services/help_topic_file.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "services/help_format.h"

namespace vx {

namespace {

// Reads up to count bytes at offset; how many were read.
std::size_t ReadAt(dos::Handle handle, uint32_t offset, void* buffer, std::size_t count) {
  uint32_t position = 0;
  std::size_t done = 0;
  if (dos::Seek(handle, offset, dos::SeekOrigin::Begin, position) != dos::kOk) return 0;
  if (dos::Read(handle, buffer, count, done) != dos::kOk) return 0;
  return done;
}

// The length bytes of a topic's strings, read a block at a time rather than a byte per call.
class LengthWalker {
 public:
  LengthWalker(dos::Handle handle, uint32_t fileSize) : handle_(handle), fileSize_(fileSize) {}

  // The length byte at pos; false when pos is not inside the file or cannot be read.
  bool LengthAt(uint32_t pos, uint8_t& length) {
    if (pos >= fileSize_) return false;
    if (pos < start_ || pos >= start_ + filled_) {
      start_ = pos;
      filled_ = ReadAt(handle_, pos, block_.data(), block_.size());
      if (filled_ == 0) return false;
    }
    length = block_[pos - start_];
    return true;
  }

  // Whether the string starting at pos lies wholly inside the file; next is where the one after
  // it starts.
  bool StringFits(uint32_t pos, uint32_t& next) {
    uint8_t length = 0;
    if (!LengthAt(pos, length)) return false;
    next = pos + 1 + length;
    return next <= fileSize_;
  }

 private:
  dos::Handle handle_;
  uint32_t fileSize_;
  std::array<uint8_t, 4096> block_{};
  uint32_t start_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace

HelpTopicFile::~HelpTopicFile() { Close(); }

HelpTopicFile::HelpTopicFile(HelpTopicFile&& other) noexcept { MoveFrom(other); }

HelpTopicFile& HelpTopicFile::operator=(HelpTopicFile&& other) noexcept {
  if (this != &other) {
    Close();
    MoveFrom(other);
  }
  return *this;
}

void HelpTopicFile::MoveFrom(HelpTopicFile& other) noexcept {
  TopicPos = other.TopicPos;
  BodyLines = other.BodyLines;
  handle_ = other.handle_;
  open_ = std::exchange(other.open_, false);
  fileSize_ = other.fileSize_;
  lineStarts_ = std::move(other.lineStarts_);
}

void HelpTopicFile::Close() {
  if (open_) dos::Close(handle_);
  open_ = false;
  lineStarts_.clear();
  BodyLines = 0;
}

HelpOpenResult HelpTopicFile::Open(std::string_view helpName, uint16_t topic) {
  Close();
  const std::string path = std::string(helpName) + ".HLP";
  if (dos::Open(path, dos::omRead | dos::omDenyNone, handle_) != dos::kOk) return hoFileMissing;
  open_ = true;
  HelpHeaderBytes header{};
  const std::size_t got = ReadAt(handle_, 0, header.data(), header.size());
  const std::optional<HelpIndex> index = DecodeHelpHeader(header.data(), got);
  if (!index || dos::FileSize(handle_, fileSize_) != dos::kOk) {
    Close();
    return hoFileMissing;
  }
  LengthWalker walker(handle_, fileSize_);
  for (const HelpIndexEntry& entry : *index) {
    uint32_t afterTitle = 0;
    if (static_cast<uint16_t>(entry.Topic) != topic || entry.Offset < kHelpHeaderSize) continue;
    if (!walker.StringFits(entry.Offset, afterTitle)) continue;
    TopicPos = entry.Offset;
    FindLineStarts(entry.BodyLines);
    return hoFound;
  }
  Close();
  return hoTopicMissing;
}

void HelpTopicFile::FindLineStarts(uint16_t storedBodyLines) {
  LengthWalker walker(handle_, fileSize_);
  lineStarts_.clear();
  uint32_t pos = TopicPos;
  uint32_t next = 0;
  // The title, then the body lines the entry counts, as long as each lies inside the file.
  while (lineStarts_.size() <= storedBodyLines && walker.StringFits(pos, next)) {
    lineStarts_.push_back(pos);
    pos = next;
  }
  BodyLines = static_cast<uint16_t>(lineStarts_.empty() ? 0 : lineStarts_.size() - 1);
}

ShortString HelpTopicFile::Line(uint32_t n) const {
  if (!open_ || n == 0 || n > lineStarts_.size()) return ShortString();
  std::array<uint8_t, 1 + kShortStringMax> bytes{};
  const std::size_t got = ReadAt(handle_, lineStarts_[n - 1], bytes.data(), bytes.size());
  if (got == 0) return ShortString();
  const std::size_t length = std::min<std::size_t>(bytes[0], got - 1);
  return ShortString(std::string_view(reinterpret_cast<const char*>(bytes.data()) + 1, length));
}

}  // namespace vx
