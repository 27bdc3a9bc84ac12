// The help-file compiler: the bytes it writes for a source, how it reads a source's lines, what
// it refuses before touching the help file, and its progress box.
#include "services/help_compiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/popups.h"
#include "services/help_topic_file.h"
#include "tests/ui/scratch_drive.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/message_recorder.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "tests/ui/wait_recorder.h"

namespace services_test {
namespace {

using ui_test::MessageRecorder;
using ui_test::RecordedMessage;
using ui_test::ScratchDrive;
using Bytes = std::vector<uint8_t>;

// A message is its kind, its text and the value for $1, which is empty where the text has no $1.
const RecordedMessage kGenerated{"I", "Helpfile generated", ""};

class HelpCompilerTest : public ui_test::ToolkitScreenTest {
 protected:
  // Compiles text as D:\HELP.TXT; the messages shown.
  std::vector<RecordedMessage> Compile(std::string_view text, std::string_view name = "HELP") {
    // The compiler gets the name without an extension: it reads the .TXT file and writes the .HLP
    // file beside it.
    drive.Write(std::string(name) + ".TXT", text);
    // Clearing first makes the result hold the messages of this compilation alone.
    messages.Clear();
    vx::CompileHelpFile(drive.Dos(name), vx::DefaultColors);
    return messages.messages();
  }
  // The topic's lines as the viewer reads them: title first.
  std::vector<std::string> TopicLines(uint16_t topic) {
    vx::HelpTopicFile file;
    if (file.Open(drive.Dos("HELP"), topic) != vx::hoFound) return {"<not found>"};
    std::vector<std::string> lines;
    for (uint32_t n = 1; n <= file.BodyLines + 1u; ++n) lines.push_back(file.Line(n).str());
    return lines;
  }

  ScratchDrive drive;
  MessageRecorder messages;
};

// Overwrites bytes that must already be there and does not grow the vector. The lowest byte comes
// first: 7 in two bytes is 07 00.
void PutLittleEndian(Bytes& out, std::size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A stored string is one length byte and then its characters, with no end mark, so it can hold at
// most 255 characters.
void AppendString(Bytes& out, std::string_view s) {
  out.push_back(static_cast<uint8_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

TEST_F(HelpCompilerTest, CompileHelpFile_OneTopicGivesStampIndexEntryAndStringsByteForByte) {
  EXPECT_EQ(Compile("7@START@Intro\r\nFirst line\r\nSecond\r\n@END@\r\n"),
            std::vector<RecordedMessage>{kGenerated});
  // The header has a fixed size whatever the number of topics: 4 bytes of stamp and 250 entries of
  // 8 bytes make 2004. An entry is the topic in 2 bytes, the offset in 4 and the number of body
  // lines in 2. The offset counts from the start of the file, so the first topic's data begins at
  // 2004; the 2 body lines leave out the title. Unused entries stay zero.
  Bytes expected(2004, 0);
  PutLittleEndian(expected, 0, 0x013045C1, 4);
  PutLittleEndian(expected, 4, 7, 2);
  PutLittleEndian(expected, 6, 2004, 4);
  PutLittleEndian(expected, 10, 2, 2);
  AppendString(expected, "Intro");
  AppendString(expected, "First line");
  AppendString(expected, "Second");
  EXPECT_EQ(drive.Read("HELP.HLP"), expected);
  // Each string adds one length byte: 1 + 5 for "Intro", 1 + 10 for "First line" and 1 + 6 for
  // "Second".
  EXPECT_EQ(expected.size(), 2004u + 6 + 11 + 7);
}

TEST_F(HelpCompilerTest, CompileHelpFile_StoresTitlesAndBodiesAsTheSourceMeansThem) {
  const std::string line81(81, 'x');
  struct Case {
    const char* name;
    std::string source;
    uint16_t topic;
    std::vector<std::string> lines;  // title, then the body
  };
  // Numbers are signed 16-bit values, while the viewer asks with an unsigned one: -2 is found as
  // 65536 - 2 = 65534. A title ends at the next @, and without a title the number stands in for
  // it. The Ctrl-Z literal is split in two because the c after it would otherwise be read as
  // another hexadecimal digit.
  const Case cases[] = {
      {"a start line without title", "12@START@\nbody\n@END@\n", 12, {"Topic# 12", "body"}},
      {"a title of blanks only", "12@START@   \n@END@\n", 12, {"Topic# 12"}},
      {"title and number with blanks round them",
       " 3 @START@  The title  @x\n@END@\n",
       3,
       {"The title"}},
      {"a missing end line takes the rest of the file",
       "5@START@T\na\nb\n\nc",
       5,
       {"T", "a", "b", " ", "c"}},
      {"an 81-character line is cut to 80",
       "5@START@T\n" + line81 + "\n@END@\n",
       5,
       {"T", std::string(80, 'x')}},
      {"empty and blank lines are one blank, trailing blanks go",
       "5@START@T\n\n   \nab  \n@END@\n",
       5,
       {"T", " ", " ", "ab"}},
      {"a body line may hold the start mark",
       "5@START@T\nsee 6@START@U\n@END@\n",
       5,
       {"T", "see 6@START@U"}},
      {"lines outside topics are comments",
       "intro\n5@START@T\nin\n@END@ trailing\nmiddle\n",
       5,
       {"T", "in"}},
      {"a negative number and a plus sign",
       "-2@START@Neg\n@END@\n+9@START@Plus\n@END@\n",
       65534,
       {"Neg"}},
      {"lone CR ends lines, Ctrl-Z ends the text",
       "5@START@T\ra\rb\x1A"
       "c\r",
       5,
       {"T", "a", "b"}},
      {"an empty topic", "5@START@T\n@END@\n", 5, {"T"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Compile(c.source), std::vector<RecordedMessage>{kGenerated});
    // Reading back through the viewer's own reader checks that compiler and reader agree on the
    // format.
    EXPECT_EQ(TopicLines(c.topic), c.lines);
  }
}

TEST_F(HelpCompilerTest, CompileHelpFile_SameNumberTwiceFindsTheFirst) {
  // A repeated number is not refused: both topics are stored, the first one hides the second, and
  // the topic after them is still found.
  Compile("1@START@First\none\n@END@\n1@START@Second\ntwo\n@END@\n2@START@Other\n@END@\n");
  EXPECT_EQ(TopicLines(1), (std::vector<std::string>{"First", "one"}));
  EXPECT_EQ(TopicLines(2), (std::vector<std::string>{"Other"}));
}

// Builds count topics numbered from 1, each of three source lines with one body line.
std::string Topics(int count) {
  std::string source;
  for (int k = 1; k <= count; ++k)
    source += std::to_string(k) + "@START@T" + std::to_string(k) + "\nline\n@END@\n";
  return source;
}

TEST_F(HelpCompilerTest, CompileHelpFile_TheIndexHoldsExactly250Topics) {
  EXPECT_EQ(Compile(Topics(250)), std::vector<RecordedMessage>{kGenerated});
  // Topic 250 stands in the very last entry of the index, where an error of one in a bound would
  // lose it.
  EXPECT_EQ(TopicLines(250), (std::vector<std::string>{"T250", "line"}));
  EXPECT_EQ(TopicLines(1), (std::vector<std::string>{"T1", "line"}));
}

TEST_F(HelpCompilerTest, CompileHelpFile_RefusesWhatTheIndexCannotHoldAndKeepsTheOldFile) {
  struct Case {
    const char* name;
    std::string source;
    RecordedMessage message;
  };
  const std::string source = drive.Dos("HELP.TXT");
  // Bad lines are counted from 1 over the whole source, blank lines and earlier topics included.
  // 40000 would fit an unsigned 16-bit number but is above 32767, the largest signed one, so it is
  // refused. "12a" is refused as a whole and not read as 12.
  const Case cases[] = {
      {"251 topics",
       Topics(251),
       {"E", "Too many topics in $1; ;A helpfile holds at most 250.", source}},
      {"a word for a number",
       "1@START@ok\n@END@\nabc@START@T\n@END@\n",
       {"E", "No valid topic number in;line 3 of $1.; ;Cant generate helpfile.", source}},
      {"no number at all",
       "@START@Title\n@END@\n",
       {"E", "No valid topic number in;line 1 of $1.; ;Cant generate helpfile.", source}},
      {"beyond 16 bits",
       "\n\n40000@START@T\n@END@\n",
       {"E", "No valid topic number in;line 3 of $1.; ;Cant generate helpfile.", source}},
      {"a number with letters after it",
       "12a@START@T\n",
       {"E", "No valid topic number in;line 1 of $1.; ;Cant generate helpfile.", source}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so every refusal has to prove by itself that the old file is
    // left alone.
    drive.Write("HELP.HLP", std::string("the old help file"));
    EXPECT_EQ(Compile(c.source), std::vector<RecordedMessage>{c.message});
    EXPECT_EQ(drive.Read("HELP.HLP"), (Bytes{'t', 'h', 'e', ' ', 'o', 'l', 'd', ' ', 'h', 'e', 'l',
                                             'p', ' ', 'f', 'i', 'l', 'e'}));
  }
}

TEST_F(HelpCompilerTest, CompileHelpFile_MissingSourceSaysSoAndWritesNothing) {
  vx::CompileHelpFile(drive.Dos("NONE"), vx::DefaultColors);
  EXPECT_EQ(
      messages.messages(),
      (std::vector<RecordedMessage>{
          {"E", "Missing help-sourcefile $1; ;Cant generate helpfile.", drive.Dos("NONE.TXT")}}));
  EXPECT_FALSE(drive.Exists("NONE.HLP"));
}

TEST_F(HelpCompilerTest, CompileHelpFile_AFileThatCannotBeWrittenIsReportedNotAnnounced) {
  // The folder takes the name of the output file, so the source compiles but opening the file for
  // writing fails.
  std::filesystem::create_directory(drive.Host("HELP.HLP"));  // a folder where the file should go
  EXPECT_EQ(Compile("1@START@T\n@END@\n"),
            (std::vector<RecordedMessage>{
                {"E", "Helpfile $1 ; ;could not be written.", drive.Dos("HELP.HLP")}}));
  EXPECT_EQ(vx::PopupDepth(), 0) << "the progress box is closed";
}

TEST_F(HelpCompilerTest, CompileHelpFile_ProgressBoxShowsWhileCompilingAndClosesAtTheEnd) {
  // On a plain background a box that failed to restore what it covered might go unnoticed; over
  // noise nearly any leftover pixel counts as a change.
  ui_test::PaintNoise();
  const std::vector<uint8_t> before = ui_test::Snapshot();
  ui_test::WaitRecorder waits;
  Compile(Topics(25));
  // The box closes half a second after it reaches 100 %: the only wait of the compiler.
  ASSERT_EQ(waits.waits().size(), 1u);
  ASSERT_EQ(waits.waits()[0].ms, 500);
  EXPECT_EQ(vx::PopupDepth(), 0);
  EXPECT_EQ(ui_test::PixelsChangedSince(before), 0) << "what the box covered is back";
  // By now the box is gone, so the screen recorded at the wait is loaded back in order to look at
  // it.
  ui_test::LoadSnapshot(waits.waits()[0].screen);
  // "Helpfile is generated." is 22 characters: the box is 206 wide at x = 217.
  EXPECT_EQ(screen.TextAt(217 + 15, 170, 22, vx::DefaultColors[3]), "Helpfile is generated.");
  EXPECT_EQ(screen.TextAt(217 + 103 - 40, 230, 7, 15), "   100%");
  // The bar runs 11 pixels inside the box on both sides, from x = 228 to x = 412; at 100 % all of
  // it has the bar's colour.
  EXPECT_TRUE(screen.RegionIs(217 + 11, 226, 217 + 206 - 11, 229, vx::DefaultColors[3]))
      << "full bar";
}

// --- The rules of the source, without files ---------------------------------------------------

TEST(HelpSource, SurveyCountsStartMarksTopicsAndTheFirstBadNumber) {
  struct Case {
    const char* source;
    int startMarks, topics, badLine;
  };
  const Case cases[] = {
      {"", 0, 0, 0},
      {"comment only\n", 0, 0, 0},
      {"1@START@a\nx 2@START@ in a body\n@END@\n3@START@c\n", 3, 2, 0},
      {"1@START@a\n@END@\nx@START@b\n@END@\ny@START@c\n", 3, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const vx::HelpSourceSurvey survey = vx::SurveyHelpSource(vx::SplitHelpSource(c.source));
    EXPECT_EQ(survey.StartMarks, c.startMarks);
    EXPECT_EQ(survey.Topics, c.topics);
    EXPECT_EQ(survey.BadNumberLine, c.badLine);
  }
}

TEST(HelpSource, SplitCutsEachLineTo80AndKnowsThreeLineEnds) {
  // The mark starts at column 81, so the cut to 80 characters removes it before anything looks for
  // marks.
  const std::string longLine = std::string(80, 'a') + "@START@";
  const auto lines = vx::SplitHelpSource("one\r\ntwo\nthree\rfour\n\n" + longLine + "\n");
  // CR LF counts as one line end, the empty line is kept, and the last line end does not open a
  // seventh line.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "one");
  EXPECT_EQ(lines[3], "four");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], std::string(80, 'a')) << "a mark beyond column 80 is not seen";
}

}  // namespace
}  // namespace services_test
