#include "db/memo_file.h"

#include <gtest/gtest.h>

#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

constexpr uint8_t kFirst = 0x83;
constexpr uint8_t kSecond = 0x8B;

// A memo file of whole blocks; block contents are given from their first byte, zero-filled.
Bytes Blocks(std::vector<Bytes> blocks) {
  Bytes file;
  for (Bytes& block : blocks) {
    // This also cuts anything longer than 512 bytes, so a memo that spans blocks has to be added
    // with Join and padded by the test itself.
    block.resize(512, 0);
    file.insert(file.end(), block.begin(), block.end());
  }
  return file;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Le32(uint32_t v) {
  Bytes b(4);
  dbf::Put32(b.data(), v);
  return b;
}

// A second-layout memo block holding text.
Bytes SecondMemo(std::string_view text) {
  // The stored length counts the 8 bytes of mark and length as well as the text: "Hello" with its
  // CR LF is 7 bytes and is stored as 15.
  return Join({FromHex("FFFF 0800"), Le32(static_cast<uint32_t>(text.size() + 8)), Text(text)});
}

Bytes Block(const Bytes& file, uint32_t n) {
  // Block n must lie wholly inside the file, since the iterators are not checked; tests assert the
  // file size first where a failed write could leave it short.
  return Bytes(file.begin() + n * 512, file.begin() + (n + 1) * 512);
}

class MemoFileTest : public DbTest {
 protected:
  // Each call replaces T.DBT, so a test that opens a second memo object must be done with reading
  // through the first.
  std::unique_ptr<TestMemo> OpenMemo(uint8_t kind, const Bytes& bytes) {
    Write("T.DBT", bytes);
    auto memo = Create<TestMemo>(Dos("T"), kind);
    memo->Open();
    return memo;
  }

  static std::vector<std::pair<std::string, uint8_t>> LinesOf(TestMemo& memo) {
    std::vector<std::pair<std::string, uint8_t>> lines;
    for (int i = 0; i < memo.LineCount(); ++i) {
      // LastTag belongs to the line fetched last, so the text is taken in a statement of its own;
      // as two arguments of one call, the order of GetLine and LastTag would be unspecified.
      std::string text = memo.GetLine(i);
      lines.emplace_back(text, memo.LastTag());
    }
    return lines;
  }

  using Lines = std::vector<std::pair<std::string, uint8_t>>;
};

TEST_F(MemoFileTest, FirstLayoutReadsLinesUpToTheEndMark) {
  auto memo = OpenMemo(
      kFirst, Blocks({Le32(2), Join({Text("AB"), FromHex("0D0A"), Text("C"), FromHex("1A1A")})}));
  memo->ReadMemo(1);
  EXPECT_EQ(LinesOf(*memo), (Lines{{"AB", HardBreak}, {"C", HardBreak}}));
  EXPECT_EQ(memo->BlockCount(), 1u);
  EXPECT_TRUE(memo->errors.empty());
}

TEST_F(MemoFileTest, ReadingBlockZeroGivesNoLines) {
  auto memo = OpenMemo(kFirst, Blocks({Le32(2), Join({Text("AB"), FromHex("1A1A")})}));
  memo->ReadMemo(1);
  // Reading block 0 must also drop the lines of the memo read before, otherwise a record without a
  // memo would show its neighbour's text.
  memo->ReadMemo(0);
  EXPECT_EQ(memo->LineCount(), 0);
}

TEST_F(MemoFileTest, LongParagraphsWrapSoftlyAtLineWidth) {
  const std::string word(100, 'x');
  const std::string spaced =
      "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp";
  auto memo = OpenMemo(
      kFirst,
      Blocks({Le32(3), Join({Text(word), FromHex("0D0A"), Text(spaced), FromHex("0D0A1A1A")})}));
  memo->ReadMemo(1);
  EXPECT_EQ(LinesOf(*memo), (Lines{{std::string(70, 'x'), SoftBreak},
                                   {std::string(30, 'x'), HardBreak},
                                   {spaced.substr(0, 70), SoftBreak},
                                   {spaced.substr(70), HardBreak}}));
  EXPECT_EQ(spaced.substr(0, 70).back(), ' ');
  memo->SetWidth(10);
  memo->ReadMemo(1);
  EXPECT_EQ(memo->GetLine(10), "aaaa bbbb ");  // after ten lines of x
}

TEST_F(MemoFileTest, StoredSoftBreaksJoinWords) {
  auto memo = OpenMemo(
      kFirst, Blocks({Le32(2), Join({Text("one"), FromHex("8D0A"), Text("two-"), FromHex("8D0A"),
                                     Text("three"), FromHex("0D0A 0D0A 1A1A")})}));
  memo->ReadMemo(1);
  EXPECT_EQ(LinesOf(*memo), (Lines{{"one two-three", HardBreak}, {"", HardBreak}}));
}

TEST_F(MemoFileTest, SecondLayoutReadsUpToItsLength) {
  auto memo = OpenMemo(kSecond, Blocks({Le32(3),
                                        SecondMemo("AB\x0D\x0A"
                                                   "C\x0D\x0AXYZ"),
                                        SecondMemo("")}));
  memo->ReadMemo(1);
  EXPECT_EQ(LinesOf(*memo), (Lines{{"AB", HardBreak}, {"C", HardBreak}, {"XYZ", HardBreak}}));
  memo->ReadMemo(2);
  EXPECT_EQ(memo->LineCount(), 0);
  EXPECT_TRUE(memo->errors.empty());
}

// Other programs end lines with a line feed alone; only a line feed behind a tag is a filler.
TEST_F(MemoFileTest, PlainLineFeedsEndLinesInBothLayouts) {
  const std::string text = "one\ntwo\r\nthree\n\nfour\x8D\nfive\rsix\nseven";
  const Lines expected{{"one", HardBreak},  {"two", HardBreak},       {"three", HardBreak},
                       {"", HardBreak},     {"four five", HardBreak}, {"six", HardBreak},
                       {"seven", HardBreak}};
  auto first = OpenMemo(kFirst, Blocks({Le32(2), Join({Text(text), FromHex("1A1A")})}));
  first->ReadMemo(1);
  EXPECT_EQ(LinesOf(*first), expected);
  auto second = OpenMemo(kSecond, Blocks({Le32(2), SecondMemo(text)}));
  second->ReadMemo(1);
  EXPECT_EQ(LinesOf(*second), expected);
  EXPECT_TRUE(first->errors.empty());
  EXPECT_TRUE(second->errors.empty());
}

TEST_F(MemoFileTest, SecondLayoutMemoSpanningBlocks) {
  std::string text;
  // Twenty lines of 42 bytes make 840 bytes, 848 with the header, so the memo runs on into a
  // second block and a line crosses the block border.
  for (int i = 0; i < 20; ++i) text += std::string(40, static_cast<char>('a' + i)) + "\x0D\x0A";
  const Bytes memoBytes = SecondMemo(text);
  Bytes file = Join({Blocks({Le32(3)}), memoBytes});
  file.resize(3 * 512, 0);
  auto memo = OpenMemo(kSecond, file);
  memo->ReadMemo(1);
  ASSERT_EQ(memo->LineCount(), 20);
  EXPECT_EQ(memo->GetLine(19), std::string(40, 't'));
  EXPECT_EQ(memo->BlockCount(), 2u);
}

TEST_F(MemoFileTest, PutLineAppendsAndInserts) {
  auto memo = OpenMemo(kFirst, Blocks({Le32(1)}));
  memo->PutLine(-1, "b");
  memo->PutLine(0, "a");
  // With two lines held, index 2 is neither an existing line nor -1 for appending, so the call
  // changes nothing. An existing index inserts before that line.
  memo->PutLine(2, "ignored");
  memo->PutLine(1, "between");
  EXPECT_EQ(LinesOf(*memo), (Lines{{"a", HardBreak}, {"between", HardBreak}, {"b", HardBreak}}));
  // Every line counts two bytes more than its text, the room for its CR LF in the file.
  EXPECT_EQ(memo->Lines()->TotalTextSize(), 1u + 7 + 1 + 3 * 2);
}

TEST_F(MemoFileTest, GetLineOutsideTheLinesIsAListError) {
  auto memo = OpenMemo(kFirst, Blocks({Le32(1)}));
  // The bad index ends the process with code 213, so the call has to run in the child process of a
  // death test. An object whose file is missing answers with an empty string instead.
  EXPECT_EXIT(memo->GetLine(0), ::testing::ExitedWithCode(213), "");
}

TEST_F(MemoFileTest, EmptyLineListWritesNothing) {
  const Bytes file = Blocks({Le32(1)});
  auto memo = OpenMemo(kFirst, file);
  // Block number 0 means that no memo was stored.
  EXPECT_EQ(memo->WriteMemo(0), 0u);
  memo->Close();
  EXPECT_EQ(Read("T.DBT"), file);
}

TEST_F(MemoFileTest, FirstLayoutWriteFillsOneBlockExactly) {
  auto memo = OpenMemo(kFirst, Blocks({Join({Le32(1), Text("keep")})}));
  memo->PutLine(-1, std::string(253, 'a'));
  memo->PutLine(-1, std::string(253, 'b'));  // 2 * (253 + 2) = 510 bytes
  EXPECT_EQ(memo->WriteMemo(0), 1u);
  memo->Close();
  const Bytes file = Read("T.DBT");
  ASSERT_EQ(file.size(), 2u * 512);
  EXPECT_EQ(Block(file, 0), Blocks({Join({Le32(2), Text("keep")})}));
  EXPECT_EQ(Block(file, 1), Join({Text(std::string(253, 'a')), FromHex("0D0A"),
                                  Text(std::string(253, 'b')), FromHex("0D0A 1A1A")}));
}

// One byte more and the second end mark no longer fits: the memo takes a second block rather
// than losing the mark.
TEST_F(MemoFileTest, FirstLayoutEndMarksNeverFallOffTheLastBlock) {
  auto memo = OpenMemo(kFirst, Blocks({Le32(1)}));
  memo->PutLine(-1, std::string(254, 'a'));
  memo->PutLine(-1, std::string(253, 'b'));  // 511 bytes
  EXPECT_EQ(memo->WriteMemo(0), 1u);
  memo->Close();
  const Bytes file = Read("T.DBT");
  ASSERT_EQ(file.size(), 3u * 512);
  // 511 bytes and two marks make 513, so the memo takes blocks 1 and 2 and the next free block is
  // 3. The marks lie on both sides of the border, at bytes 1023 and 1024.
  EXPECT_EQ(dbf::Get32(file.data()), 3u);
  EXPECT_EQ(file[512 + 511], 0x1A);
  EXPECT_EQ(file[1024], 0x1A);
  memo->Open();
  memo->ReadMemo(1);
  EXPECT_EQ(memo->LineCount(), 4 + 4);  // both lines wrap at 70
  EXPECT_EQ(memo->GetLine(7), std::string(253 - 210, 'b'));
}

TEST_F(MemoFileTest, FirstLayoutRewritesInPlaceOrMovesToTheEnd) {
  auto memo = OpenMemo(kFirst, Blocks({Le32(3), Join({Text("old"), FromHex("0D0A1A1A")}),
                                       Join({Text("next"), FromHex("0D0A1A1A")})}));
  memo->ReadMemo(1);
  memo->PutLine(-1, "more");
  // Old and new text together still fit in the one block the memo has, so it keeps its number.
  EXPECT_EQ(memo->WriteMemo(1), 1u);
  memo->ReadMemo(1);
  EXPECT_EQ(LinesOf(*memo), (Lines{{"old", HardBreak}, {"more", HardBreak}}));

  // The text grows to 5 + 6 + 3 * 202 bytes and two marks, 619 in all, which needs two blocks.
  // Block 2 belongs to the next memo, so this one moves to block 3 and the next free number
  // becomes 5.
  for (int i = 0; i < 3; ++i) memo->PutLine(-1, std::string(200, 'g'));
  EXPECT_EQ(memo->WriteMemo(1), 3u);
  memo->ReadMemo(2);
  EXPECT_EQ(LinesOf(*memo), (Lines{{"next", HardBreak}}));
  memo->ReadMemo(3);
  EXPECT_EQ(memo->LineCount(), 2 + 3 * 3);  // 200-byte lines wrap at 70
  memo->Close();
  EXPECT_EQ(dbf::Get32(Read("T.DBT").data()), 5u);
}

TEST_F(MemoFileTest, WrittenMemosReadBackInBothLayouts) {
  for (uint8_t kind : {kFirst, kSecond}) {
    auto memo = OpenMemo(kind, Blocks({Le32(1)}));
    const std::vector<std::string> lines = {"First line", "", "Zweite Zeile mit \x84 und \x94",
                                            std::string(60, 'q')};
    for (const std::string& line : lines) memo->PutLine(-1, line);
    const uint32_t block = memo->WriteMemo(0);
    EXPECT_EQ(block, 1u);
    memo->ReadMemo(block);
    ASSERT_EQ(memo->LineCount(), 4) << int(kind);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(memo->GetLine(i), lines[i]);
    EXPECT_TRUE(memo->errors.empty());
  }
}

TEST_F(MemoFileTest, SecondLayoutWriteStoresMarkLengthAndChain) {
  auto memo = OpenMemo(kSecond, Blocks({Le32(1)}));
  memo->PutLine(-1, "Hello");
  EXPECT_EQ(memo->WriteMemo(0), 1u);
  memo->Close();
  const Bytes file = Read("T.DBT");
  ASSERT_EQ(file.size(), 2u * 512);
  EXPECT_EQ(dbf::Get32(file.data()), 2u);  // the chain is empty: its head is the file's end
  EXPECT_EQ(Block(file, 1),
            Blocks({Join({FromHex("FFFF 0800"), Le32(15), Text("Hello"), FromHex("0D0A")})}));
}

// Without block 0, or with a number there that points outside the file, a writer would hand out
// blocks that memos already use (an emptied file gave block 1 again, which record 1 refers to).
TEST_F(MemoFileTest, MemoFileThatIsNotWholeIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* what;
    uint8_t kind;
    Bytes file;
    ErrorList errors;
  } cases[] = {
      {"first layout, empty file", kFirst, Bytes{}, {{1005, 6108}}},
      {"second layout, empty file", kSecond, Bytes{}, {{1005, 6108}}},
      {"header block cut short", kFirst, Bytes(100, 0), {{1005, 6108}}},
      {"next-free number 0",
       kFirst,
       Blocks({Le32(0), Join({Text("a"), FromHex("1A1A")})}),
       {{1005, 6107}}},
      {"next-free number beyond the file",
       kFirst,
       Blocks({Le32(99), Join({Text("a"), FromHex("1A1A")})}),
       {{1005, 6107}}},
      {"chain points to the header", kSecond, Blocks({Le32(0)}), {{1005, 6107}}},
      {"chain points beyond the file",
       kSecond,
       Blocks({Le32(9), Join({Le32(1), Le32(1)})}),
       {{1005, 6107}}},
  };
  for (const Case& c : cases) {
    auto memo = OpenMemo(c.kind, c.file);
    memo->PutLine(-1, "x");
    EXPECT_EQ(memo->WriteMemo(0), 0u) << c.what;
    EXPECT_EQ(memo->errors, c.errors) << c.what;
    memo->Close();
    EXPECT_EQ(Read("T.DBT"), c.file) << c.what;
  }
}

TEST_F(MemoFileTest, FreedRunIsReusedFirstFit) {
  std::string big;
  for (int i = 0; i < 3; ++i)
    big += std::string(400, 'a') + "\x0D\x0A";  // 1206 + 8 bytes: 3 blocks
  Bytes file = Join({Blocks({Le32(5)}), SecondMemo(big)});
  file.resize(4 * 512, 0);
  file = Join({file, Blocks({SecondMemo("tail\x0D\x0A")})});
  auto memo = OpenMemo(kSecond, file);
  memo->ReadMemo(1);
  ASSERT_EQ(memo->LineCount(), 3 * 6);
  memo->ClearLines();
  memo->PutLine(-1, "short");
  EXPECT_EQ(memo->WriteMemo(1), 1u);
  memo->Close();
  const Bytes after = Read("T.DBT");
  ASSERT_EQ(after.size(), 5u * 512);
  EXPECT_EQ(dbf::Get32(after.data()), 2u);  // head: the 2-block rest of the freed run
  EXPECT_EQ(dbf::Get32(after.data() + 4), 0u);
  EXPECT_EQ(dbf::Get32(&after[2 * 512]), 5u);  // which ends the chain
  EXPECT_EQ(dbf::Get32(&after[2 * 512 + 4]), 2u);
  EXPECT_EQ(Block(after, 4), Block(file, 4));  // the other memo is untouched
  memo->Open();
  memo->ReadMemo(1);
  EXPECT_EQ(LinesOf(*memo), (Lines{{"short", HardBreak}}));
  // A memo of two blocks now takes the rest of the run exactly.
  memo->ClearLines();
  memo->PutLine(-1, std::string(255, 'b'));
  memo->PutLine(-1, std::string(255, 'c'));
  EXPECT_EQ(memo->WriteMemo(0), 2u);
  memo->Close();
  EXPECT_EQ(dbf::Get32(Read("T.DBT").data()), 5u);
}

TEST_F(MemoFileTest, MissingMemoFileIsReportedAndHoldsNoLines) {
  // Creating the object already reports the missing file; Open is not needed. The calls below must
  // then pass quietly, with nothing stored or returned.
  auto memo = Create<TestMemo>(Dos("NONE"), kFirst);
  EXPECT_EQ(memo->errors, (ErrorList{{2, 6101}}));
  EXPECT_EQ(memo->MemoState(), msMissing);
  memo->PutLine(-1, "x");
  memo->ReadMemo(1);
  EXPECT_EQ(memo->LineCount(), 0);
  EXPECT_EQ(memo->WriteMemo(0), 0u);
  EXPECT_EQ(memo->GetLine(0), "");
}

// --- Damaged memo files --------------------------------------------------------------------------

TEST_F(MemoFileTest, SecondLayoutBlockWithoutMarkIsRefused) {
  // The block does not start with FF FF 08 00, so its next bytes must not be used as a length.
  auto memo = OpenMemo(kSecond, Blocks({Le32(2), Text("not a memo")}));
  memo->ReadMemo(1);
  EXPECT_EQ(memo->errors, (ErrorList{{1005, 6199}}));
  EXPECT_EQ(memo->LineCount(), 0);
}

TEST_F(MemoFileTest, DamagedMemosAreRefused) {
  struct Case {
    const char* what;
    uint8_t kind;
    Bytes file;
    uint32_t block;
    ErrorList errors;
    int lines;
  } cases[] = {
      {"block beyond the file",
       kFirst,
       Blocks({Le32(2), FromHex("41 1A1A")}),
       7,
       {{1005, 6103}},
       0},
      {"block far beyond the file", kSecond, Blocks({Le32(2)}), 0xFFFFFFFF, {{1005, 6103}}, 0},
      {"first layout without end mark",
       kFirst,
       Blocks({Le32(2), Text(std::string(512, 'a'))}),
       1,
       {{1005, 6103}},
       8},
      {"length far beyond the file",
       kSecond,
       Blocks({Le32(2), Join({FromHex("FFFF 0800 FFFFFF7F"), Text("x")})}),
       1,
       {{1005, 6104}},
       0},
      {"offset beyond the block",
       kSecond,
       Blocks({Le32(2), Join({FromHex("FFFF 0004 10000000"), Text("x")})}),
       1,
       {{1005, 6104}},
       0},
      {"length below the offset",
       kSecond,
       Blocks({Le32(2), Join({FromHex("FFFF 0800 04000000"), Text("x")})}),
       1,
       {{1005, 6104}},
       0},
  };
  for (const Case& c : cases) {
    auto memo = OpenMemo(c.kind, c.file);
    memo->ReadMemo(c.block);
    EXPECT_EQ(memo->errors, c.errors) << c.what;
    EXPECT_EQ(memo->LineCount(), c.lines) << c.what;
  }
}

TEST_F(MemoFileTest, PartLastBlockWrittenByAnotherProgramIsRead) {
  Bytes file = Blocks({Le32(2)});
  // The memo is 15 bytes and is not padded, so the file ends at 527 bytes, inside block 1. The end
  // has to be rounded up to block 2 before anything is appended.
  const Bytes memoBytes = SecondMemo("short\x0D\x0A");
  file.insert(file.end(), memoBytes.begin(), memoBytes.end());
  auto memo = OpenMemo(kSecond, file);
  memo->ReadMemo(1);
  EXPECT_EQ(LinesOf(*memo), (Lines{{"short", HardBreak}}));
  // A new memo goes behind it, not over it.
  memo->PutLine(-1, "new");
  EXPECT_EQ(memo->WriteMemo(0), 2u);
  memo->ReadMemo(1);
  EXPECT_EQ(memo->GetLine(0), "short");
  EXPECT_TRUE(memo->errors.empty());
}

TEST_F(MemoFileTest, MemoWithMoreLinesThanAListHoldsStopsReading) {
  // Each CR alone ends a line, so the text holds five lines more than a list can take. Reading
  // stops with a report and keeps the lines that fit.
  Bytes text(PointerList::kMaxItems + 5, 0x0D);
  text.push_back(0x1A);
  auto memo = OpenMemo(kFirst, Join({Blocks({Le32(40)}), text}));
  memo->ReadMemo(1);
  EXPECT_EQ(memo->errors, (ErrorList{{1005, 6106}}));
  EXPECT_EQ(memo->LineCount(), PointerList::kMaxItems);
}

TEST_F(MemoFileTest, LoopingFreeChainIsReportedAndTheMemoGoesToTheEnd) {
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"run points to itself", Blocks({Le32(1), Join({Le32(1), Le32(1)})})},
      {"two runs point to each other",
       Blocks({Le32(1), Join({Le32(2), Le32(1)}), Join({Le32(1), Le32(1)})})},
  };
  for (const Case& c : cases) {
    auto memo = OpenMemo(kSecond, c.file);
    for (int i = 0; i < 3; ++i) memo->PutLine(-1, std::string(250, 'z'));  // needs 2 blocks
    const uint32_t end = static_cast<uint32_t>(c.file.size() / 512);
    EXPECT_EQ(memo->WriteMemo(0), end) << c.what;
    EXPECT_EQ(memo->errors, (ErrorList{{1005, 6105}})) << c.what;
    memo->Close();
    const Bytes after = Read("T.DBT");
    EXPECT_EQ(Bytes(after.begin(), after.begin() + static_cast<long>(c.file.size())), c.file)
        << c.what;
    EXPECT_EQ(after.size(), c.file.size() + 2 * 512) << c.what;
  }
}

// Block 0 and the free chain only suggest where a memo may go: blocks below the file's end that
// hold memos are never handed out, the memo goes to the end instead and the damage is named.
TEST_F(MemoFileTest, NewMemosNeverGoOverLiveOnes) {
  const Bytes a = Join({Text("a"), FromHex("0D0A 1A1A")});
  const Bytes b = Join({Text("b"), FromHex("0D0A 1A1A")});
  struct Case {
    const char* what;
    uint8_t kind;
    Bytes file;
    ErrorList errors;
  } cases[] = {
      {"next-free names the first of two memos", kFirst, Blocks({Le32(1), a, b}), {{1005, 6112}}},
      // What a writer stopped between its memo and the number that links it leaves: one memo
      // nothing refers to, whole or cut short; it is passed over without a word.
      {"next-free names the last memo", kFirst, Blocks({Le32(2), a, b}), {}},
      {"next-free names a memo cut short", kFirst, Blocks({Le32(2), a, Text("cut short")}), {}},
      {"chain ends at a memo reaching the end",
       kSecond,
       Blocks({Le32(2), SecondMemo("a"), SecondMemo("left")}),
       {}},
      {"chain ends at a memo cut short",
       kSecond,
       Blocks({Le32(2), SecondMemo("a"), SecondMemo(std::string(2000, 'c'))}),
       {}},
      {"chain head names a live memo",
       kSecond,
       Blocks({Le32(1), SecondMemo("live"), SecondMemo("more")}),
       {{1005, 6105}}},
      {"run reaches past the file",
       kSecond,
       Blocks({Le32(1), Join({Le32(3), Le32(5)}), SecondMemo("m")}),
       {{1005, 6105}}},
      {"run links outside the file",
       kSecond,
       Blocks({Le32(1), Join({Le32(9), Le32(2)}), SecondMemo("m")}),
       {{1005, 6105}}},
      {"run links into itself",
       kSecond,
       Blocks({Le32(1), Join({Le32(2), Le32(2)}), SecondMemo("m")}),
       {{1005, 6105}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto memo = OpenMemo(c.kind, c.file);
    memo->PutLine(-1, "new");
    const uint32_t end = static_cast<uint32_t>(c.file.size() / 512);
    EXPECT_EQ(memo->WriteMemo(0), end);
    EXPECT_EQ(memo->errors, c.errors);
    memo->Close();
    const Bytes after = Read("T.DBT");
    ASSERT_EQ(after.size(), c.file.size() + 512);
    EXPECT_EQ(Bytes(after.begin() + 512, after.begin() + static_cast<long>(c.file.size())),
              Bytes(c.file.begin() + 512, c.file.end()));
    // The number that handed out the end now points behind the new memo; a damaged chain is
    // left as it was.
    if (c.kind == kFirst || c.errors.empty()) {
      EXPECT_EQ(dbf::Get32(after.data()), end + 1);
    } else {
      EXPECT_EQ(Block(after, 0), Block(c.file, 0));
    }
    memo->Open();
    memo->ReadMemo(end);
    EXPECT_EQ(LinesOf(*memo), (Lines{{"new", HardBreak}}));
  }
}

// The rewrite gives the old memo's blocks back before it looks for room, and takes them again,
// also when the link now stored there (the old head of the chain) happens to read as a memo's
// mark and text offset: 589823 is FFFF 0800. The file holds that many blocks, most of them holes.
TEST_F(MemoFileTest, RewriteReusesTheRunItGaveBackWhateverItsLinkReads) {
  constexpr uint32_t kEnd = 0x0008FFFF;
  Write("T.DBT", Blocks({Le32(kEnd), SecondMemo("old")}));
  std::filesystem::resize_file(Host("T.DBT"), uint64_t{kEnd} * 512);
  auto memo = Create<TestMemo>(Dos("T"), kSecond);
  memo->Open();
  memo->PutLine(-1, "new");
  EXPECT_EQ(memo->WriteMemo(1), 1u);
  EXPECT_TRUE(memo->errors.empty());
  memo->ReadMemo(1);
  EXPECT_EQ(LinesOf(*memo), (Lines{{"new", HardBreak}}));
  memo->Close();
  EXPECT_EQ(std::filesystem::file_size(Host("T.DBT")), uint64_t{kEnd} * 512);
}

TEST_F(MemoFileTest, FreeingSomethingThatIsNoMemoLeavesTheChainAlone) {
  const Bytes file = Blocks({Le32(3), Text("plain text, no mark"), SecondMemo("m")});
  auto memo = OpenMemo(kSecond, file);
  memo->PutLine(-1, "x");
  // The new memo takes block 3, and the header then names 4, the new end. Had block 1 been freed,
  // its text would have been overwritten with chain numbers or with the memo.
  EXPECT_EQ(memo->WriteMemo(1), 3u);  // block 1 is not freed, the memo goes to the end
  memo->Close();
  const Bytes after = Read("T.DBT");
  EXPECT_EQ(Block(after, 1), Block(file, 1));
  EXPECT_EQ(dbf::Get32(after.data()), 4u);
}

// --- Reading ahead and reading as text -----------------------------------------------------------

// The text a reader of the lines makes: wrapped lines run together, paragraphs separated by LF.
std::string JoinedLines(TestMemo& memo) {
  std::string text;
  for (int i = 0; i < memo.LineCount(); ++i) {
    text += memo.GetLine(i);
    // No LF follows the last line, so a memo stored as "first" with CR LF reads as just "first".
    if (memo.LastTag() == HardBreak && i + 1 < memo.LineCount()) text += '\n';
  }
  return text;
}

// Every way of reading gives the same text and the same reports, sound memos and damaged ones:
// line by line from the file, through the read-ahead window, and as one text.
TEST_F(MemoFileTest, ReadAheadAndTextReadingGiveWhatLineReadingGives) {
  const std::string spaced =
      "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp";
  std::string spanning;
  for (int i = 0; i < 20; ++i) spanning += std::string(40, static_cast<char>('a' + i)) + "\x0D\x0A";
  Bytes manyLines(PointerList::kMaxItems + 5, 0x0D);
  manyLines.push_back(0x1A);
  struct Case {
    const char* what;
    uint8_t kind;
    Bytes file;
    uint32_t block;
  } cases[] = {
      {"wrapped paragraphs", kFirst,
       Blocks({Le32(3), Join({Text(std::string(100, 'x')), FromHex("0D0A"), Text(spaced),
                              FromHex("0D0A1A1A")})}),
       1},
      {"stored soft breaks and empty lines", kFirst,
       Blocks({Le32(2), Join({Text("one"), FromHex("8D0A"), Text("two-"), FromHex("8D0A"),
                              Text("three"), FromHex("0D0A 0D0A 0D0A 1A1A")})}),
       1},
      {"second layout", kSecond,
       Blocks({Le32(3),
               SecondMemo("AB\x0D\x0A"
                          "C\x0D\x0AXYZ"),
               SecondMemo("")}),
       1},
      {"second layout, empty", kSecond, Blocks({Le32(3), SecondMemo("AB"), SecondMemo("")}), 2},
      {"second layout over three blocks", kSecond,
       Join({Blocks({Le32(4)}), SecondMemo(spanning + spaced)}), 1},
      {"part last block", kSecond, Join({Blocks({Le32(2)}), SecondMemo("short\x0D\x0A")}), 1},
      {"block beyond the file", kFirst, Blocks({Le32(2), FromHex("41 1A1A")}), 7},
      {"block far beyond the file", kSecond, Blocks({Le32(2)}), 0xFFFFFFFF},
      {"first layout without end mark", kFirst, Blocks({Le32(2), Text(std::string(512, 'a'))}), 1},
      {"second layout without mark", kSecond, Blocks({Le32(2), Text("not a memo")}), 1},
      {"length beyond the file", kSecond,
       Blocks({Le32(2), Join({FromHex("FFFF 0800 00040000"), Text("x")})}), 1},
      {"offset beyond the block", kSecond,
       Blocks({Le32(2), Join({FromHex("FFFF 0004 10000000"), Text("x")})}), 1},
      {"more lines than a list holds", kFirst, Join({Blocks({Le32(40)}), manyLines}), 1},
  };
  for (const Case& c : cases) {
    auto byLines = OpenMemo(c.kind, c.file);
    byLines->ReadMemo(c.block);
    const std::string expected = JoinedLines(*byLines);
    auto ahead = OpenMemo(c.kind, c.file);
    ahead->SetReadAhead(true);
    ahead->ReadMemo(c.block);
    EXPECT_EQ(JoinedLines(*ahead), expected) << c.what;
    EXPECT_EQ(ahead->BlockCount(), byLines->BlockCount()) << c.what;
    EXPECT_EQ(ahead->errors, byLines->errors) << c.what;
    std::string text = "left over";
    ahead->ReadMemoText(c.block, text);
    EXPECT_EQ(text, expected) << c.what;
    EXPECT_EQ(ahead->LineCount(), 0) << c.what;
    ahead->errors.resize(ahead->errors.size() / 2);  // the same reports a second time
    EXPECT_EQ(ahead->errors, byLines->errors) << c.what;
  }
}

// The window holds what the file held when it was read: memos another program adds behind it,
// and a part block it has since filled, are read from the file.
TEST_F(MemoFileTest, ReadAheadFindsWhatAnotherProgramAddsLater) {
  const Bytes start =
      Join({Blocks({Le32(2)}), SecondMemo("first\x0D\x0A")});  // ends in a part block
  auto memo = OpenMemo(kSecond, start);
  memo->SetReadAhead(true);
  std::string text;
  memo->ReadMemoText(1, text);
  EXPECT_EQ(text, "first");
  Bytes grown =
      Blocks({Le32(4), SecondMemo("first, longer now\x0D\x0A"), SecondMemo("second\x0D\x0A")});
  grown = Join({grown, SecondMemo("third\x0D\x0A")});
  WriteHostFile(Host("T.DBT"), grown);
  memo->ReadMemoText(3, text);
  EXPECT_EQ(text, "third");
  memo->ReadMemoText(1, text);
  EXPECT_EQ(text, "first, longer now");
  memo->ReadMemoText(2, text);
  EXPECT_EQ(text, "second");
  EXPECT_TRUE(memo->errors.empty());
  memo->ReadMemoText(4, text);
  EXPECT_EQ(memo->errors, (ErrorList{{1005, 6103}}));
}

// Blocks the window read as a free run may hold a memo by now: what looks damaged in the window
// is read again before it is reported; what is damaged in the file is reported.
TEST_F(MemoFileTest, ReadAheadReadsADamagedLookingMemoAgainBeforeReportingIt) {
  auto memo = OpenMemo(
      kSecond, Blocks({Le32(2), SecondMemo("kept"), Join({Le32(4), Le32(1)}), Text("gone")}));
  memo->SetReadAhead(true);
  std::string text;
  memo->ReadMemoText(1, text);
  EXPECT_EQ(text, "kept");
  WriteHostFile(Host("T.DBT"),
                Blocks({Le32(4), SecondMemo("kept"), SecondMemo("reused"), Text("gone")}));
  memo->ReadMemoText(2, text);
  EXPECT_EQ(text, "reused");
  EXPECT_TRUE(memo->errors.empty());
  memo->ReadMemoText(3, text);
  EXPECT_EQ(memo->errors, (ErrorList{{1005, 6199}}));
  EXPECT_EQ(text, "");
}

// The window is read from the file again after the object's own writes.
TEST_F(MemoFileTest, ReadAheadSeesTheObjectsOwnWrites) {
  for (uint8_t kind : {kFirst, kSecond}) {
    auto memo = OpenMemo(kind, Blocks({Le32(1)}));
    memo->SetReadAhead(true);
    std::string text;
    memo->PutLine(-1, "one");
    const uint32_t one = memo->WriteMemo(0);
    memo->ReadMemoText(one, text);
    EXPECT_EQ(text, "one") << int(kind);
    // ReadMemoText leaves the object without lines, so the memo is loaded again before a line is
    // added to it.
    memo->ReadMemo(one);
    memo->PutLine(-1, "and more");
    // The rewritten memo may get another block, so the returned number is used for the next read.
    const uint32_t again = memo->WriteMemo(one);
    memo->ReadMemoText(again, text);
    EXPECT_EQ(text, "one\nand more") << int(kind);
    EXPECT_TRUE(memo->errors.empty()) << int(kind);
  }
}

}  // namespace
}  // namespace vx::test
