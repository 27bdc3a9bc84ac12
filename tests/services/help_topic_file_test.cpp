// Reading a topic from a help file, also from files that are damaged or made to do harm: the
// reader finds the first good entry, reads every line from the file, and never reads outside it.
#include "services/help_topic_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/help_format.h"
#include "tests/ui/scratch_drive.h"

namespace services_test {
namespace {

using Bytes = std::vector<uint8_t>;

// A help file made byte by byte: the header with the given entries, then the data.
class HelpBytes {
 public:
  // Fills the next entry of the index in call order. The offset counts from the start of the file,
  // so data begins at 2004, right after the header; nothing here checks it, which lets tests store
  // wrong ones.
  HelpBytes& Entry(int16_t topic, uint32_t offset, uint16_t bodyLines) {
    index_[next_++] = vx::HelpIndexEntry{topic, offset, bodyLines};
    return *this;
  }
  HelpBytes& String(std::string_view s) {
    vx::AppendHelpString(data_, s);
    return *this;
  }
  // Adds bytes without a length byte in front, so a single one can pose as the length of a string
  // that is not there.
  HelpBytes& Raw(std::size_t count, uint8_t byte) {
    data_.insert(data_.end(), count, byte);
    return *this;
  }
  // The header is written in full even for one entry, and entries not set stay zero because index_
  // starts out zeroed.
  Bytes Build() const {
    const vx::HelpHeaderBytes header = vx::EncodeHelpHeader(index_);
    Bytes file(header.begin(), header.end());
    file.insert(file.end(), data_.begin(), data_.end());
    return file;
  }

 private:
  vx::HelpIndex index_{};
  std::size_t next_ = 0;
  Bytes data_;
};

struct Shown {
  vx::HelpOpenResult result;
  std::vector<std::string> lines;  // title, then the body
};

// Writes the bytes as a help file, opens one topic and collects what a viewer would show.
Shown Open(const ui_test::ScratchDrive& drive, const Bytes& bytes, uint16_t topic) {
  drive.Write("T.HLP", bytes);
  vx::HelpTopicFile file;
  Shown shown{file.Open(drive.Dos("T"), topic), {}};
  if (shown.result != vx::hoFound) {
    EXPECT_FALSE(file.IsOpen()) << "the file is closed when the topic is not shown";
    return shown;
  }
  // BodyLines is what the reader found to be readable, not the count in the entry: 1000 lines
  // claimed and one stored give the title and one line.
  for (uint32_t n = 1; n <= file.BodyLines + 1u; ++n) shown.lines.push_back(file.Line(n).str());
  EXPECT_EQ(file.Line(0), "");
  EXPECT_EQ(file.Line(file.BodyLines + 2u), "") << "beyond the last line";
  return shown;
}

TEST(HelpTopicFile, FindsTheFirstGoodEntryAndReadsItsLines) {
  ui_test::ScratchDrive drive;
  // A one-letter string takes 2 bytes with its length, so "B" starts at 2004 + 2 + 2 = 2008. The
  // second entry for topic 5 points there too, so a reader that took the later entry would show
  // "B".
  const uint32_t first = 2004, second = first + 2 + 2;  // "A" "x", then "B"
  const Bytes file = HelpBytes()
                         .Entry(5, first, 1)
                         .Entry(5, second, 0)
                         .Entry(-1, second, 0)
                         .String("A")
                         .String("x")
                         .String("B")
                         .Build();
  struct Case {
    uint16_t topic;
    vx::HelpOpenResult result;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {5, vx::hoFound, {"A", "x"}},
      {65535, vx::hoFound, {"B"}},  // the 16 bits of -1
      {6, vx::hoTopicMissing, {}},
      {0, vx::hoTopicMissing, {}},  // the zero entries after the last topic are empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    const Shown shown = Open(drive, file, c.topic);
    EXPECT_EQ(shown.result, c.result);
    EXPECT_EQ(shown.lines, c.lines);
  }
  const Shown missing = [&] {
    vx::HelpTopicFile none;
    return Shown{none.Open(drive.Dos("NONE"), 5), {}};
  }();
  EXPECT_EQ(missing.result, vx::hoFileMissing);
}

// Takes its bytes by value, so the good file stays unchanged; it needs at least the four bytes of
// the stamp.
Bytes WithStamp(Bytes bytes, uint32_t stamp) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(stamp >> (8 * i));
  return bytes;
}

TEST(HelpTopicFile, DamagedOrHostileFilesStopAtTheGoodData) {
  ui_test::ScratchDrive drive;
  const Bytes good =
      HelpBytes().Entry(1, 2004, 2).String("Title").String("one").String("two").Build();
  Bytes allFF(5000, 0xFF);
  // Claims 65535 body lines, far more than the data holds, so only the end of the file can stop
  // the reader. Each string takes 256 bytes: 11 * 256 = 2816, and the 184 left over are too few
  // for a twelfth.
  Bytes lengths255 = HelpBytes().Entry(1, 2004, 0xFFFF).Raw(3000, 0xFF).Build();
  struct Case {
    const char* name;
    Bytes bytes;
    vx::HelpOpenResult result;
    std::size_t lines;  // title included
  };
  // The result tells how far the reader got. A bad header, even one byte short of 2004, counts as
  // no help file; an entry whose offset or title lies outside the data counts as no topic; damage
  // further on only ends the body, and the whole lines before it are shown.
  const Case cases[] = {
      {"empty file", {}, vx::hoFileMissing, 0},
      {"shorter than its header", Bytes(good.begin(), good.begin() + 2003), vx::hoFileMissing, 0},
      {"a wrong stamp", WithStamp(good, 19940802), vx::hoFileMissing, 0},
      {"every byte 255", allFF, vx::hoFileMissing, 0},
      {"data offset past the end", HelpBytes().Entry(1, 900000, 2).String("T").Build(),
       vx::hoTopicMissing, 0},
      {"data offset inside the header", HelpBytes().Entry(1, 4, 2).Build(), vx::hoTopicMissing, 0},
      {"a title running past the end",
       HelpBytes().Entry(1, 2004, 0).Raw(1, 50).Raw(10, 'x').Build(), vx::hoTopicMissing, 0},
      {"more body lines counted than stored",
       HelpBytes().Entry(1, 2004, 1000).String("T").String("a").Build(), vx::hoFound, 2},
      {"a body line running past the end",
       HelpBytes().Entry(1, 2004, 3).String("T").String("a").Raw(1, 200).Build(), vx::hoFound, 2},
      // 3000 bytes of 255 hold eleven whole strings of 255 characters: a title and ten lines.
      {"length byte 255 everywhere after the header", lengths255, vx::hoFound, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shown shown = Open(drive, c.bytes, 1);
    EXPECT_EQ(shown.result, c.result);
    EXPECT_EQ(shown.lines.size(), c.lines);
  }
  const Shown big = Open(drive, lengths255, 1);
  ASSERT_EQ(big.lines.size(), 11u);
  // The last line shown is complete: a string cut off by the end of the file is dropped and not
  // shown in part.
  EXPECT_EQ(big.lines.back(), std::string(255, '\xFF'));
}

TEST(HelpTopicFile, ATopicZeroAfterTheEmptyEntriesIsFound) {
  ui_test::ScratchDrive drive;
  // Entry 1 is empty (all zero); a real topic 0 stands in entry 2.
  Bytes file = HelpBytes().Entry(0, 0, 0).Entry(0, 2004, 1).String("Zero").String("z").Build();
  // An unused entry also carries topic number 0, but its offset of 0 lies inside the header. The
  // search has to pass over it and go on, not stop at the first matching number.
  const Shown shown = Open(drive, file, 0);
  EXPECT_EQ(shown.result, vx::hoFound);
  EXPECT_EQ(shown.lines, (std::vector<std::string>{"Zero", "z"}));
}

TEST(HelpTopicFile, EveryLineIsReadFromTheFileWhenAskedFor) {
  ui_test::ScratchDrive drive;
  drive.Write("T.HLP", HelpBytes().Entry(1, 2004, 1).String("Title").String("old").Build());
  vx::HelpTopicFile file;
  ASSERT_EQ(file.Open(drive.Dos("T"), 1), vx::hoFound);
  // "new" is as long as "old", so the line keeps its place in the file; seeing it shows that the
  // reader did not hold on to the text from Open.
  drive.Write("T.HLP", HelpBytes().Entry(1, 2004, 1).String("Title").String("new").Build());
  EXPECT_EQ(file.Line(2), "new");
  drive.Write("T.HLP", Bytes(10, 0));  // shrunk under the reader
  EXPECT_EQ(file.Line(2), "");
}

}  // namespace
}  // namespace services_test
