#pragma once
// One topic of a help file, open for reading: the viewer's source of lines. Line 1 is the title,
// lines 2 .. BodyLines + 1 the body; each is read from the file when it is asked for, so the file
// stays open as long as the object lives.
//
// The file may be damaged or made by anyone: the index and the strings are checked against the
// file's size when the topic is opened (help_format.h says what is refused), so no line is ever
// read from outside the file and a topic whose strings run off its end ends at the last good one.
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/short_string.h"
#include "platform/dos/dos.h"

namespace vx {

enum HelpOpenResult : uint8_t {
  hoFound = 0,
  hoFileMissing = 1,  // also a file that is no help file (too short, no stamp)
  hoTopicMissing = 2,
};

class HelpTopicFile {
 public:
  HelpTopicFile() = default;
  ~HelpTopicFile();
  HelpTopicFile(HelpTopicFile&& other) noexcept;
  HelpTopicFile& operator=(HelpTopicFile&& other) noexcept;
  HelpTopicFile(const HelpTopicFile&) = delete;
  HelpTopicFile& operator=(const HelpTopicFile&) = delete;

  // Opens helpName + ".HLP" and finds the first index entry of the topic (the topic number is
  // compared as its 16 bits). The file stays open only when the topic is found.
  HelpOpenResult Open(std::string_view helpName, uint16_t topic);
  void Close();
  bool IsOpen() const { return open_; }

  // Line n from 1; empty beyond the last line or when the file cannot be read any more.
  ShortString Line(uint32_t n) const;

  uint32_t TopicPos = 0;   // file offset of the title string
  uint16_t BodyLines = 0;  // body lines that lie wholly inside the file

 private:
  // Where each string of the topic starts, walking from TopicPos; stops at the first string that
  // runs past the end of the file.
  void FindLineStarts(uint16_t storedBodyLines);
  void MoveFrom(HelpTopicFile& other) noexcept;

  dos::Handle handle_ = 0;
  bool open_ = false;
  uint32_t fileSize_ = 0;
  std::vector<uint32_t> lineStarts_;  // [0] the title
};

}  // namespace vx
