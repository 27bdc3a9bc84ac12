// vxdbf on tables and memo files whose own words would cost data if taken: a header length that
// ends before the descriptors, fields that run past the record, a memo field that holds no block
// number, a memo file whose block 0 or free chain hands out blocks that memos use. Readers name
// the damage (status 1, --lenient 0); writers refuse and leave every byte as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/db/support/db_test_support.h"

#ifndef VXDBF_PATH
#define VXDBF_PATH VX_BINARY_DIR "/tools/vxdbf/vxdbf"
#endif

namespace vx::test {
namespace {

class VxdbfDamageTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (!std::filesystem::exists(VXDBF_PATH)) GTEST_SKIP() << "build the vxdbf target first";
  }

  // A command line, its status, its whole standard output (not looked at when absent) and what
  // its standard error holds (nothing when empty).
  struct Run {
    std::string arguments;
    int status;
    std::optional<std::string> out;
    std::string err;
  };

  void ExpectRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
      const std::filesystem::path errFile = folder_ / "stderr.txt";
      std::string out;
      const int status = RunCommand("cd '" + folder_.string() + "' && " VXDBF_PATH " " +
                                        run.arguments + " 2>'" + errFile.string() + "'",
                                    &out);
      const Bytes errBytes = ReadHostFile(errFile);
      const std::string err(errBytes.begin(), errBytes.end());
      std::filesystem::remove(errFile);
      EXPECT_EQ(status, run.status) << run.arguments << "\n" << err;
      if (run.out) {
        EXPECT_EQ(out, *run.out) << run.arguments;
      }
      if (run.err.empty()) {
        EXPECT_EQ(err, "") << run.arguments;
      } else {
        EXPECT_NE(err.find(run.err), std::string::npos) << run.arguments << "\n" << err;
      }
    }
  }
};

Bytes WithWord(Bytes bytes, std::size_t at, uint16_t value) {
  dbf::Put16(&bytes[at], value);
  return bytes;
}

// Memo file blocks, each given from its first byte and zero-filled.
Bytes Blocks(std::vector<std::string> blocks) {
  Bytes file;
  for (std::string& block : blocks) {
    block.resize(512, '\0');
    file.insert(file.end(), block.begin(), block.end());
  }
  return file;
}

std::string Le32(uint32_t v) {
  std::string bytes(4, '\0');
  dbf::Put32(reinterpret_cast<uint8_t*>(bytes.data()), v);
  return bytes;
}

std::string SecondLayoutMemo(const std::string& text) {
  return std::string("\xFF\xFF\x08\x00", 4) + Le32(static_cast<uint32_t>(text.size() + 8)) + text;
}

TEST_F(VxdbfDamageTest, TableWhoseLayoutFailsIsNamedAndNeverWritten) {
  const Bytes shortHeader =
      WithWord(DbfBuilder(0x03, {{"NAME", 'C', 4}}).Record("Anna").Record("Bert").Build(), 8, 33);
  const Bytes shortRecord = WithWord(
      DbfBuilder(0x03, {{"NAME", 'C', 4}, {"CITY", 'C', 4}}).Record("AnnaRome").Build(), 10, 6);
  struct Case {
    const char* what;
    Bytes bytes;
    std::string damage;
    std::optional<std::string> lenientOut;
  } cases[] = {
      {"header length 33", shortHeader,
       "its header length ends before its field descriptors and their end mark", std::nullopt},
      {"record shorter than its fields", shortRecord, "its fields do not fit into its records",
       std::string("NAME\r\nAnna\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("T.DBF", c.bytes);
    ExpectRuns({
        {"info t.dbf", 1, "", "T.DBF: the table is damaged: " + c.damage},
        {"dump t.dbf", 1, "", c.damage},
        {"dump t.dbf --lenient", 0, c.lenientOut, c.damage},
        {"delete t.dbf 1", 1, "", c.damage},
        {"recall t.dbf 1", 1, "", c.damage},
        {"append t.dbf NAME=Zoe", 1, "", c.damage},
    });
    EXPECT_EQ(Read("T.DBF"), c.bytes);
  }
}

TEST_F(VxdbfDamageTest, MemoFieldsHoldingNoBlockNumberAreNamedInDumps) {
  Write("NOTES.DBF", DbfBuilder(0x83, {{"TITLE", 'C', 3}, {"TEXT", 'M', 10}})
                         .Record("one        -1")
                         .Record("two     12abc")
                         .Record("thr         1")
                         .Record("fou" + std::string(10, ' '))
                         .Build());
  Write("NOTES.DBT", Blocks({Le32(2), "a\x1A\x1A"}));
  std::vector<uint32_t> blocks;
  Write("FOX.FPT", BuildFoxMemoFile(64, {{1, "text"}}, &blocks));
  Write("FOX.DBF", DbfBuilder(0xF5, {{"TITLE", 'C', 3}, {"TEXT", 'M', 10}})
                       .Record("one     12abc")
                       .Record("two" + std::string(10 - std::to_string(blocks[0]).size(), ' ') +
                               std::to_string(blocks[0]))
                       .Build());
  const std::string rows = "TITLE,TEXT\r\none,\r\ntwo,\r\nthr,a\r\nfou,\r\n";
  ExpectRuns({
      {"dump notes --memo", 1, rows,
       "record 1, field TEXT: the memo field holds no memo block number"},
      {"dump notes --memo", 1, rows,
       "record 2, field TEXT: the memo field holds no memo block number"},
      {"dump notes --memo --lenient", 0, rows, "no memo block number"},
      {"dump fox --memo", 1, "TITLE,TEXT\r\none,\r\ntwo,text\r\n",
       "record 1, field TEXT: the memo field holds no"},
  });
}

// A new memo goes where block 0 or the free chain says only when no memo lies there; otherwise
// it goes to the end of the file and the damage is named, every earlier memo as it was. A memo
// behind the next-free number that a writer stopped before linking it is passed over in silence.
TEST_F(VxdbfDamageTest, AppendsNeverWriteAMemoOverALiveOne) {
  const auto notes = [&](uint8_t version, const Bytes& memo) {
    Write("NOTES.DBF", DbfBuilder(version, {{"TITLE", 'C', 3}, {"TEXT", 'M', 10}})
                           .Record("one         1")
                           .Record("two         2")
                           .Build());
    Write("NOTES.DBT", memo);
  };
  struct Case {
    const char* what;
    uint8_t version;
    Bytes memo;
    std::string err;
  } cases[] = {
      {"next-free names a live memo", 0x83, Blocks({Le32(1), "a\r\n\x1A\x1A", "b\r\n\x1A\x1A"}),
       "the next-free block number in its header points at blocks memos use"},
      {"free chain names a live memo", 0x8B,
       Blocks({Le32(1), SecondLayoutMemo("a\r\n"), SecondLayoutMemo("b\r\n")}),
       "the memo file's free-block chain is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notes(c.version, c.memo);
    ExpectRuns({
        {"append notes TITLE=new TEXT=hello", 0, "3\n", c.err},
        {"dump notes --memo", 0, "TITLE,TEXT\r\none,a\r\ntwo,b\r\nnew,hello\r\n", ""},
    });
    const Bytes memo = Read("NOTES.DBT");
    ASSERT_GE(memo.size(), c.memo.size());
    EXPECT_TRUE(std::equal(c.memo.begin() + 512, c.memo.end(), memo.begin() + 512))
        << "an earlier memo changed";
  }
  notes(0x83, Blocks({Le32(3), "a\r\n\x1A\x1A", "b\r\n\x1A\x1A",
                      "left by a writer stopped early\x1A\x1A"}));
  ExpectRuns({
      {"append notes TITLE=new TEXT=hello", 0, "3\n", ""},
      {"dump notes --memo", 0, "TITLE,TEXT\r\none,a\r\ntwo,b\r\nnew,hello\r\n", ""},
  });
  EXPECT_EQ(dbf::Get32(Read("NOTES.DBT").data()), 5u);
}

}  // namespace
}  // namespace vx::test
