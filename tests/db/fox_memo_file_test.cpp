/*
 * Checks reading memos from FPT files, whole and damaged. Each test opens a file through the
 * recording memo class, reads by block number and then compares the text and the collected errors.
 * A memo starts at its block number times the block size, with 8 bytes of type and length, high
 * byte first, ahead of the text.
 */
#include "db/fox_memo_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

using TestFoxMemo = Recording<FoxMemoFile>;

class FoxMemoFileTest : public DbTest {
 protected:
  std::unique_ptr<TestFoxMemo> OpenMemo(const Bytes& bytes) {
    Write("T.FPT", bytes);
    auto memo = Create<TestFoxMemo>(Dos("T"));
    memo->Open();
    return memo;
  }
};

TEST_F(FoxMemoFileTest, ReadsEachMemoAsStoredInAnyBlockSize) {
  const std::string longText(1000, 'x');
  const std::vector<FoxMemo> memos = {{1, "line one\r\nline two\nthree"},
                                      {1, ""},
                                      {0, std::string("\0\x01\xFF", 3)},
                                      {1, longText}};
  // Size 1 makes block numbers plain byte offsets, and 33 catches code that counts on powers of
  // two. The 1000-byte memo spans several blocks in each size: with its 8-byte header it takes 2
  // blocks of 512.
  for (uint16_t blockSize : {1, 64, 512, 33}) {
    SCOPED_TRACE(blockSize);
    std::vector<uint32_t> blocks;
    auto memo = OpenMemo(BuildFoxMemoFile(blockSize, memos, &blocks));
    EXPECT_EQ(memo->BlockSize(), blockSize);
    for (std::size_t i = 0; i < memos.size(); ++i) {
      EXPECT_EQ(memo->ReadMemo(blocks[i]), memos[i].bytes) << i;
      EXPECT_EQ(memo->LastType(), memos[i].type) << i;
    }
    // Block 0 stands for no memo, so it gives empty text without an error.
    EXPECT_EQ(memo->ReadMemo(0), "");
    EXPECT_TRUE(memo->errors.empty());
  }
}

// A damaged file gives what it holds and says so; nothing is read outside it.
TEST_F(FoxMemoFileTest, DamageIsReportedAndWhatTheFileHoldsIsGiven) {
  std::vector<uint32_t> blocks;
  // The first memo takes 18 bytes of one block; the second takes 108 and is padded to two blocks,
  // 128 bytes. The cut positions and the expected text below rest on these sizes.
  const Bytes good = BuildFoxMemoFile(64, {{1, "first memo"}, {1, std::string(100, 'y')}}, &blocks);
  struct Case {
    const char* what;
    std::function<Bytes()> file;
    uint32_t block;
    std::string text;
    ErrorList errors;
  } cases[] = {
      {"block beyond the file", [&] { return good; }, 99, "", {{erBadMemoBlock, elMemoBeyondFile}}},
      {"block header cut",
       [&] { return Bytes(good.begin(), good.begin() + blocks[1] * 64 + 5); },
       blocks[1],
       "",
       {{erBadMemoBlock, elMemoBeyondFile}}},
      {"text cut",
       [&] { return Bytes(good.begin(), good.begin() + blocks[1] * 64 + 8 + 30); },
       blocks[1],
       std::string(30, 'y'),
       {{erBadMemoBlock, elMemoBeyondFile}}},
      {"length of 4 GB",
       [&] {
         Bytes file = good;
         // Bytes 4 to 7 of the memo hold its length. With the largest value, the read runs to the
         // end of the file: the text, 46 bytes of padding, the second memo's header, its 100
         // letters and 20 more bytes of padding.
         for (int i = 4; i < 8; ++i) file[blocks[0] * 64 + static_cast<uint32_t>(i)] = 0xFF;
         return file;
       },
       blocks[0],
       "first memo" + std::string(64 - 8 - 10, '\0') + std::string("\0\0\0\x01\0\0\0\x64", 8) +
           std::string(100, 'y') + std::string(128 - 108, '\0'),
       {{erBadMemoBlock, elMemoBeyondFile}}},
      {"header shorter than 512 bytes",
       [&] { return Bytes(good.begin(), good.begin() + 500); },
       blocks[0],
       "",
       {{erBadMemoBlock, elFoxMemoHeader}}},
      {"block size 0",
       [&] {
         Bytes file = good;
         // The file header keeps the block size in these two bytes; with 0, a block number could
         // not be turned into a position.
         file[6] = file[7] = 0;
         return file;
       },
       blocks[0],
       "",
       {{erBadMemoBlock, elFoxMemoHeader}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto memo = OpenMemo(c.file());
    EXPECT_EQ(memo->ReadMemo(c.block), c.text);
    EXPECT_EQ(memo->errors, c.errors);
  }
}

TEST_F(FoxMemoFileTest, MissingFileIsReportedAndGivesNoMemos) {
  auto memo = Create<TestFoxMemo>(Dos("NONE"));
  memo->Open();
  EXPECT_EQ(memo->ReadMemo(8), "");
  // The failed open is the one error recorded; the read after it adds none.
  EXPECT_EQ(memo->errors, (ErrorList{{dos::kFileNotFound, elFoxMemoMissing}}));
}

}  // namespace
}  // namespace vx::test
