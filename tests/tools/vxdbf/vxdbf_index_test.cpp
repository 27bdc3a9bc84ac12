// vxdbf's index commands, run as a user runs them: writing an index, dumping and seeking in its
// order, checking it, rebuilding a damaged one, and options anywhere after the command.
#include <gtest/gtest.h>

#include "db/dbf_format.h"
#include "tests/db/support/db_test_support.h"

#ifndef VXDBF_PATH
#define VXDBF_PATH VX_BINARY_DIR "/tools/vxdbf/vxdbf"
#endif

namespace vx::test {
namespace {

// An NDX file without the change counter this engine keeps in header bytes 8-11: a rebuild
// raises it, so that programs holding the index open drop the pages they cached.
Bytes WithoutChangeCounter(Bytes ndx) {
  std::fill(ndx.begin() + 8, ndx.begin() + 12, 0);
  return ndx;
}

class VxdbfIndexTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (!std::filesystem::exists(VXDBF_PATH)) GTEST_SKIP() << "build the vxdbf target first";
    // NAME C8, AMOUNT N6.2; record 3 deleted.
    Write("PEOPLE.DBF", DbfBuilder(0x03, {{"NAME", 'C', 8}, {"AMOUNT", 'N', 6, 2}})
                            .Record("Meyer    12.50")
                            .Record("Adams    -5.00")
                            .DeletedRecord("Zorn      3.00")
                            .Record("Adams   100.00")
                            .Record("Koch      0.00")
                            .Build());
  }

  // Standard output and error together, and the exit status.
  int Vxdbf(const std::string& arguments, std::string* output = nullptr) {
    return RunIn(folder_, VXDBF_PATH, arguments, output);
  }
  std::string Out(const std::string& arguments) {
    std::string text;
    EXPECT_EQ(Vxdbf(arguments, &text), 0) << arguments << "\n" << text;
    return text;
  }
};

TEST_F(VxdbfIndexTest, IndexDumpSeekAndCheckInBothFormats) {
  for (const std::string file : {"name.ndx", "NAME.NTX"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Out("index people " + file + " NAME"), file + ": 5 entries for 5 records on NAME\n");
    EXPECT_EQ(Out("dump people --index " + file),
              "NAME,AMOUNT\r\nAdams,-5.00\r\nAdams,100.00\r\nKoch,0.00\r\nMeyer,12.50\r\n");
    EXPECT_EQ(Out("dump --deleted --index=" + file + " people.dbf --raw"),
              "deleted,NAME,AMOUNT\r\n,Adams   , -5.00\r\n,Adams   ,100.00\r\n,Koch    ,  0.00\r\n"
              ",Meyer   , 12.50\r\n*,Zorn    ,  3.00\r\n");
    EXPECT_EQ(Out("seek people Koch --index " + file), "NAME,AMOUNT\r\nKoch,0.00\r\n");
    std::string output;
    EXPECT_EQ(Vxdbf("seek --index " + file + " people Kolb", &output), 1);
    EXPECT_NE(output.find("no record has the key Kolb"), std::string::npos) << output;
    EXPECT_EQ(Out("check people --index " + file),
              file + ": sound: 5 entries for 5 records on NAME\n");
  }
  // A number alone sorts by value, and a unique index keeps the first record of a key.
  Out("index people amount.ndx AMOUNT");
  EXPECT_EQ(Out("dump people --index amount.ndx --deleted"),
            "deleted,NAME,AMOUNT\r\n,Adams,-5.00\r\n,Koch,0.00\r\n*,Zorn,3.00\r\n,Meyer,12.50\r\n,"
            "Adams,100.00\r\n");
  EXPECT_EQ(Out("seek people -5 --index amount.ndx"), "NAME,AMOUNT\r\nAdams,-5.00\r\n");
  EXPECT_EQ(Out("index people --unique uname.ntx NAME"),
            "uname.ntx: 4 entries for 5 records on NAME (unique)\n");
  EXPECT_EQ(Out("check people --index uname.ntx"),
            "uname.ntx: sound: 4 entries for 5 records on NAME (unique)\n");
}

TEST_F(VxdbfIndexTest, CheckFindsFaultsAndReindexRepairsThem) {
  Out("index people name.ndx NAME");
  Out("index people name.ntx NAME");
  const Bytes sound = Read("name.ndx");

  // A leaf entry that names another record: the key its record gives differs, one record twice.
  Bytes wrongRecord = sound;
  dbf::Put32(wrongRecord.data() + 512 + 4 + 16 + 4, 5);  // the second entry (record 4) now says 5
  Write("name.ndx", wrongRecord);
  std::string output;
  EXPECT_EQ(Vxdbf("check people --index name.ndx", &output), 1);
  EXPECT_NE(output.find("name.ndx: record 5 is in the index more than once"), std::string::npos)
      << output;
  EXPECT_NE(output.find("name.ndx: record 4 is missing from the index"), std::string::npos)
      << output;
  Out("reindex people name.ndx");
  EXPECT_EQ(WithoutChangeCounter(Read("name.ndx")), WithoutChangeCounter(sound));

  // A header that contradicts the file: every command that reads it names it and says how to
  // repair it; reindex still knows the key expression from it.
  Bytes cut = sound;
  cut.resize(512);
  Write("name.ndx", cut);
  for (const std::string command :
       {"check people --index name.ndx", "seek people Koch --index name.ndx",
        "dump people --index name.ndx"}) {
    EXPECT_EQ(Vxdbf(command, &output), 1) << command;
    EXPECT_NE(output.find("name.ndx: the header counts 2 pages, the file holds 1"),
              std::string::npos)
        << output;
  }
  EXPECT_NE(output.find("vxdbf reindex"), std::string::npos) << output;
  Out("reindex people name.ndx");
  EXPECT_EQ(Out("check people --index name.ndx"),
            "name.ndx: sound: 5 entries for 5 records on NAME\n");

  // An index of another table.
  Write("OTHER.DBF", DbfBuilder(0x03, {{"CODE", 'C', 4}}).Record("A001").Build());
  EXPECT_EQ(Vxdbf("dump other --index name.ntx", &output), 1);
  EXPECT_NE(output.find("name.ntx: its key expression NAME does not fit the table's fields"),
            std::string::npos)
      << output;
}

// Index files have any host name: made under the name typed, found in any case, reached through a
// symbolic link (which stays a link when the index is rebuilt), and never left half made.
TEST_F(VxdbfIndexTest, IndexFilesMayHaveAnyHostName) {
  std::filesystem::create_directory(Host("my indexes"));
  const std::string byName =
      "NAME,AMOUNT\r\nAdams,-5.00\r\nAdams,100.00\r\nKoch,0.00\r\nMeyer,12.50\r\n";
  for (const std::string file : {"by_name.index.ndx", "'my indexes/Name Order.NTX'"}) {
    SCOPED_TRACE(file);
    std::string output;
    EXPECT_EQ(Vxdbf("index people " + file + " NAME", &output), 0) << output;
    EXPECT_EQ(Out("dump people --index " + file), byName);
    EXPECT_EQ(Out("seek people Koch --index " + file), "NAME,AMOUNT\r\nKoch,0.00\r\n");
    EXPECT_NE(Out("check people --index " + file).find(": sound: 5 entries"), std::string::npos);
    EXPECT_NE(Out("reindex people " + file).find(": 5 entries for 5 records on NAME"),
              std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::exists(Host("by_name.index.ndx")));
  EXPECT_TRUE(std::filesystem::exists(Host("my indexes/Name Order.NTX")));
  EXPECT_EQ(Out("dump people --index BY_NAME.INDEX.NDX"), byName);

  std::filesystem::create_symlink("by_name.index.ndx", Host("link.ndx"));
  const Bytes before = Read("by_name.index.ndx");
  EXPECT_EQ(Out("dump people --index link.ndx"), byName);
  Out("reindex people link.ndx");
  EXPECT_TRUE(std::filesystem::is_symlink(Host("link.ndx")));
  EXPECT_EQ(WithoutChangeCounter(Read("by_name.index.ndx")), WithoutChangeCounter(before));
  EXPECT_EQ(Out("seek people Meyer --index link.ndx -o found.csv"), "");
  EXPECT_EQ(Read("found.csv"),
            Bytes({'N', 'A', 'M', 'E', ',', 'A', 'M', 'O', 'U', 'N', 'T', '\r', '\n',
                   'M', 'e', 'y', 'e', 'r', ',', '1', '2', '.', '5', '0', '\r', '\n'}));

  std::filesystem::create_directory(Host("folder.ndx"));
  std::filesystem::create_symlink("nothing.ndx", Host("dangling.ndx"));
  struct Case {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"index people by_code.ndx NOSUCH", "by_code.ndx: the key expression NOSUCH does not fit"},
      {"index people 'no folder/x.ndx' NAME", "the folder"},
      {"check people --index folder.ndx", "folder.ndx: is a directory, not an index file"},
      {"dump people --index dangling.ndx",
       "dangling.ndx: is a symbolic link to nothing that exists"},
      {"dump people --index missing.ndx", "missing.ndx: the index file does not exist"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(Vxdbf(c.arguments, &output), 1) << c.arguments << "\n" << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.arguments << "\n" << output;
  }
  EXPECT_FALSE(std::filesystem::exists(Host("by_code.ndx"))) << "a refused index leaves no file";
  EXPECT_FALSE(std::filesystem::exists(Host("by_code.$dx")));
  EXPECT_FALSE(std::filesystem::exists(Host("missing.ndx")));
}

// Inner pages stacked so that each points twice to the one below: no loop, but a walk that
// follows every pointer meets the leaf 2^16 times. Readers must call it damage, as check does,
// whether the leaf's keys differ (the walk goes back in key order) or are all equal (it only
// passes its pages again).
TEST_F(VxdbfIndexTest, AnIndexWhosePagesShareChildrenIsDamageToEveryReader) {
  constexpr uint32_t kLevels = 16;
  for (const bool equalKeys : {false, true}) {
    SCOPED_TRACE(equalKeys ? "equal keys" : "different keys");
    if (equalKeys) {
      Write("PEOPLE.DBF", DbfBuilder(0x03, {{"NAME", 'C', 8}, {"AMOUNT", 'N', 6, 2}})
                              .Record("Adams    1.00")
                              .Record("Adams    2.00")
                              .Record("Adams    3.00")
                              .Build());
    }
    Out("index people name.ndx NAME");
    Bytes file = Read("name.ndx");
    ASSERT_EQ(file.size(), 1024u);
    const uint8_t* highest = file.data() + 512 + 4 + 16 * (dbf::Get32(file.data() + 512) - 1) + 8;
    for (uint32_t page = 2; page < 2 + kLevels; ++page) {
      Bytes inner(512, 0);
      dbf::Put32(inner.data(), 1);
      dbf::Put32(inner.data() + 4, page - 1);
      std::copy(highest, highest + 8, inner.begin() + 12);
      dbf::Put32(inner.data() + 20, page - 1);
      file.insert(file.end(), inner.begin(), inner.end());
      highest = file.data() + 512 + 4 + 16 * (dbf::Get32(file.data() + 512) - 1) + 8;
    }
    dbf::Put32(file.data(), 1 + kLevels);
    dbf::Put32(file.data() + 4, 2 + kLevels);
    Write("name.ndx", file);
    std::string output;
    EXPECT_EQ(Vxdbf("dump people --index name.ndx", &output), 1);
    EXPECT_NE(output.find("name.ndx: the tree's pages are reached more than once"),
              std::string::npos)
        << output.substr(0, 300);
    EXPECT_LT(output.size(), 2000u);
    EXPECT_EQ(Vxdbf("check people --index name.ndx", &output), 1);
    EXPECT_NE(output.find("is reached twice"), std::string::npos) << output;
    Vxdbf("seek people Zorn --index name.ndx", &output);
    EXPECT_LT(output.size(), 2000u);
    Out("reindex people name.ndx");
    EXPECT_NE(Out("check people --index name.ndx").find(": sound: "), std::string::npos);
  }
}

TEST_F(VxdbfIndexTest, CommandLinesThatCannotWork) {
  struct Case {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"seek people Koch", "seek needs --index FILE"},
      {"check people", "check needs --index FILE"},
      {"dump people --index", "--index needs a file"},
      {"index people name.ndx", "too few arguments for index"},
      {"index people name.ndx NAME extra", "too many arguments for index"},
      {"info people --index name.ndx", "info takes no --index"},
      {"reindex people name.ndx --raw", "unknown option for reindex: --raw"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(Vxdbf(c.arguments, &output), 2) << c.arguments;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.arguments << "\n" << output;
  }
  std::string output;
  EXPECT_EQ(Vxdbf("index people name.idx NAME", &output), 1);
  EXPECT_NE(output.find("name.idx: an index file's name ends in .NDX"), std::string::npos)
      << output;
  // "--" ends the options: a key that begins with two dashes can still be sought.
  Out("index people name.ndx NAME");
  EXPECT_EQ(Vxdbf("seek people --index name.ndx -- --x", &output), 1);
  EXPECT_NE(output.find("no record has the key --x"), std::string::npos) << output;
}

}  // namespace
}  // namespace vx::test
