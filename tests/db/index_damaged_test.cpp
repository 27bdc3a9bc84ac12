// Damaged index files: each flaw a file can have gives one clear error naming the index, and the
// index then finds nothing and changes nothing, never crashing, hanging or writing past a page.
#include <gtest/gtest.h>

#include <functional>

#include "db/dbf_format.h"
#include "db/indexed_table.h"
#include "db/tree_index.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

// An NDX file without the change counter this engine keeps in header bytes 8-11: a rebuild
// raises it, so that programs holding the index open drop the pages they cached.
Bytes WithoutChangeCounter(Bytes ndx) {
  // The parameter is a copy, so the caller's bytes stay as they were read. The range stops before
  // byte 12, where the key length begins, so a comparison still covers all the other bytes of the
  // file.
  std::fill(ndx.begin() + 8, ndx.begin() + 12, 0);
  return ndx;
}

using TestIndexed = Recording<IndexedTable>;
using Mutation = std::function<void(Bytes&)>;

// One flaw and the error it must give. The damage works on the whole file image in memory and may
// also resize it. The message is only a part of the expected text, so it can stop before a number
// that depends on the file, as "the header counts" does.
struct DamageCase {
  const char* flaw;
  const char* file;  // NAME.NDX or NAME.NTX, written sound over the 200 people first
  Mutation damage;
  const char* message;
};

// An NDX header begins with the page number of the root, and pages are 512 bytes long: root page 3
// gives byte offset 1536.
uint32_t NdxRoot(const Bytes& b) { return dbf::Get32(b.data()) * 512; }
// An NTX header holds the root as a byte offset, in bytes 4-7, so nothing is multiplied here.
uint32_t NtxRoot(const Bytes& b) { return dbf::Get32(b.data() + 4); }
// The byte offset of item i of the NTX page at offset page.
uint32_t NtxItem(const Bytes& b, uint32_t page, int i) {
  // A page starts with a two-byte key count, followed by one two-byte slot per item, counted from
  // 0, that holds the item's offset within the page. For the page at 1024, item 1 has its slot at
  // 1028; the value 100 there puts the item at 1124.
  return page + dbf::Get16(b.data() + page + 2 + 2 * i);
}

// The offsets below rest on the 20-byte key. An NDX page is a four-byte count and then entries of
// 28 bytes (child page, record number, key), so root + 4 is the first child and root + 4 + 28 the
// second. An NTX item has its child first and its record number at + 4. Changing a child needs a
// root with pages below it, which 200 records ensure: one page holds at most 18 keys in the NDX
// and 32 in the NTX.
std::vector<DamageCase> Cases() {
  return {
      {"a child page beyond the file", "NAME.NDX",
       [](Bytes& b) { dbf::Put32(b.data() + NdxRoot(b) + 4, 999); },
       "a page reference (999) points outside the tree's"},
      {"a child that is its own parent", "NAME.NDX",
       [](Bytes& b) { dbf::Put32(b.data() + NdxRoot(b) + 4, dbf::Get32(b.data())); },
       "its pages form a loop"},
      {"a root that is the header", "NAME.NDX", [](Bytes& b) { dbf::Put32(b.data(), 0); },
       "the root page 0 lies outside"},
      {"a key length of 0", "NAME.NDX", [](Bytes& b) { dbf::Put16(b.data() + 12, 0); },
       "the key length 0 is 0 or does not fit a page"},
      {"a key length beyond the page", "NAME.NDX", [](Bytes& b) { dbf::Put16(b.data() + 12, 300); },
       "the key length 300 is 0 or does not fit a page"},
      {"an entry length that contradicts the key length", "NAME.NDX",
       [](Bytes& b) { dbf::Put16(b.data() + 18, 32); },
       "the entry length 32 does not fit the key length 20"},
      {"more keys per page than fit", "NAME.NDX", [](Bytes& b) { dbf::Put16(b.data() + 14, 40); },
       "the keys per page (40) do not fit"},
      {"more pages counted than the file holds", "NAME.NDX",
       [](Bytes& b) { dbf::Put32(b.data() + 4, 99); },
       "the header counts 99 pages, the file holds"},
      {"a file cut short", "NAME.NDX", [](Bytes& b) { b.resize(b.size() - 512); },
       "the header counts"},
      {"a key expression without its end", "NAME.NDX",
       [](Bytes& b) { std::fill(b.begin() + 24, b.begin() + 512, 'N'); },
       "the key expression has no end"},
      {"a page with more keys than a page holds", "NAME.NDX",
       [](Bytes& b) { dbf::Put32(b.data() + 512, 40); },
       "page 1: it holds 40 keys, more than the 18 a page can"},
      {"an inner page with a leaf entry", "NAME.NDX",
       [](Bytes& b) { dbf::Put32(b.data() + NdxRoot(b) + 4 + 28, 0); },
       "it mixes leaf and inner entries"},
      {"an empty file", "NAME.NDX", [](Bytes& b) { b.clear(); },
       "the file is shorter than its header page (0 bytes)"},

      {"a root offset inside a page", "NAME.NTX", [](Bytes& b) { dbf::Put32(b.data() + 4, 1000); },
       "the root offset 1000 is no page"},
      {"a root beyond the file", "NAME.NTX", [](Bytes& b) { dbf::Put32(b.data() + 4, 99 * 1024); },
       "the root offset 101376 is no page"},
      {"a child page beyond the file", "NAME.NTX",
       [](Bytes& b) { dbf::Put32(b.data() + NtxItem(b, NtxRoot(b), 0), 50 * 1024); },
       "a page reference (51200) points outside"},
      {"two inner entries that share one child", "NAME.NDX",
       [](Bytes& b) {
         // The second entry gets the child of the first. No page becomes its own ancestor, so this
         // is no loop; the flaw is that one subtree is reached twice.
         dbf::Put32(b.data() + NdxRoot(b) + 4 + 28, dbf::Get32(b.data() + NdxRoot(b) + 4));
       },
       "the tree's pages are reached more than once"},
      {"two items that share one child", "NAME.NTX",
       [](Bytes& b) {
         // Items lie wherever their slots say, so both places come from NtxItem and not from a
         // fixed step as in the NDX case.
         dbf::Put32(b.data() + NtxItem(b, NtxRoot(b), 1),
                    dbf::Get32(b.data() + NtxItem(b, NtxRoot(b), 0)));
       },
       "the tree's pages are reached more than once"},
      {"a child that is its own parent", "NAME.NTX",
       [](Bytes& b) { dbf::Put32(b.data() + NtxItem(b, NtxRoot(b), 0), NtxRoot(b)); },
       "its pages form a loop"},
      {"an item slot beyond the page", "NAME.NTX",
       [](Bytes& b) { dbf::Put16(b.data() + NtxRoot(b) + 2, 1020); },
       "item 1 lies outside the page's item slots"},
      {"a key length of 0", "NAME.NTX", [](Bytes& b) { dbf::Put16(b.data() + 14, 0); },
       "the key length 0 is 0"},
      {"an item length that contradicts the key length", "NAME.NTX",
       [](Bytes& b) { dbf::Put16(b.data() + 12, 30); },
       "the item length 30 does not fit the key length 20"},
      {"more keys per page than fit", "NAME.NTX", [](Bytes& b) { dbf::Put16(b.data() + 18, 60); },
       "the keys per page (60) do not fit a page"},
      {"a free page beyond the file", "NAME.NTX",
       [](Bytes& b) { dbf::Put32(b.data() + 8, 64 * 1024); }, "the free page offset 65536"},
      {"a page with more keys than a page holds", "NAME.NTX",
       [](Bytes& b) { dbf::Put16(b.data() + 1024, 33); },
       "it holds 33 keys, more than the 32 a page can"},
      {"an entry for record 0", "NAME.NTX",
       [](Bytes& b) { dbf::Put32(b.data() + NtxItem(b, 1024, 0) + 4, 0); },
       "an entry names record 0"},
      {"another file's signature", "NAME.NTX", [](Bytes& b) { dbf::Put16(b.data(), 0x99); },
       "the signature 153 is not that of an NTX index"},
  };
}

// The sound images are made afresh for each test and only copies of them are damaged, so no case
// starts from the damage of the one before.
class IndexDamagedTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    WriteHostFile(Host("PEOPLE.DBF"), ReadHostFile(VX_TEST_DATA_DIR "/index/PEOPLE.DBF"));
    auto table = Create<TestIndexed>(Dos("PEOPLE"));
    table->Open();
    for (const char* file : {"NAME.NDX", "NAME.NTX"}) {
      ASSERT_TRUE(CreateIndexFile(*table, Dos(file), "NAME", false));
      // The index object made in the assertion is a temporary and already destroyed here, so the
      // bytes are read after their writer is gone.
      sound_[file] = Read(file);
    }
  }
  // Keyed by the same names as DamageCase::file. They must match exactly, because operator[]
  // answers an unknown name with empty bytes.
  std::map<std::string, Bytes> sound_;
};

// What a program does with an index: open it, walk it both ways, seek, append a record.
void UseEveryWay(TestIndexed& table, const std::string& file) {
  std::string problem;
  std::unique_ptr<TreeIndex> index = OpenIndexFile(table, file, &problem);
  // Attaching moves the ownership to the table, so this plain pointer is what remains for the
  // check at the end; it relies on the table keeping the index.
  TreeIndex* kept = index.get();
  if (index) {
    table.SetMasterIndex(table.AttachIndex(std::move(index)));
    // Both walks share this count. A sound walk takes about 200 steps, so the limits of 1000 and
    // 2000 in all only end a walk that would otherwise go round in damaged pages.
    int steps = 0;
    for (table.Go(goTop); !table.Eof() && steps < 1000; table.Skip(1)) ++steps;
    for (table.Go(goBottom); !table.Bof() && steps < 2000; table.Skip(-1)) ++steps;
    table.Seek("Taylor");
    table.SoftSeek("M");
  }
  // This part also runs when the index could not be opened, so the table gains one record either
  // way, which the caller counts on.
  table.BlankRecord();
  table.PutText("NAME", "Newcomer");
  table.Append();
  if (kept) (void)kept->Check();
}

// Each case uses the damaged file twice: first the index alone, for the wording and number of its
// errors, then through a table, for what a program would notice.
TEST_F(IndexDamagedTest, EachFlawGivesOneClearErrorNamingTheIndex) {
  for (const DamageCase& c : Cases()) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.flaw);
    Bytes bytes = sound_[c.file];
    c.damage(bytes);
    Write(c.file, bytes);
    auto table = Create<TestIndexed>(Dos("PEOPLE"));
    table->Open();
    std::string problem;
    // A flaw shows at one of two moments: the open returns null and fills problem, or the index
    // opens and finds the flaw later, and then problem is taken from the index. The checks after
    // the block hold for both.
    std::unique_ptr<TreeIndex> index = OpenIndexFile(*table, Dos(c.file), &problem);
    if (index) {
      // Damage below the root shows when the tree is walked.
      for (uint32_t r = index->Navigate(inFirst), steps = 0; r != 0 && steps < 1000;
           r = index->Navigate(inNext))
        ++steps;
      EXPECT_TRUE(index->Damaged());
      EXPECT_EQ(index->Navigate(inLast), 0u);
      EXPECT_EQ(index->Find("Taylor"), 0u);
      problem = index->Problem();
    }
    // Searching backwards from position 0 can only match at the very start, so this demands that
    // the message begins with the path of the index.
    EXPECT_EQ(problem.rfind(Dos(c.file) + ": ", 0), 0u) << problem;
    EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
    ASSERT_EQ(table->errors.size(), 1u);
    EXPECT_EQ(table->errors[0].first, erDamagedIndex);

    // Used every way, the index reports once and neither crashes nor hangs; the table's own
    // records stay as they were apart from the one appended.
    auto user = Create<TestIndexed>(Dos("PEOPLE"));
    user->Open();
    UseEveryWay(*user, Dos(c.file));
    EXPECT_GE(user->errors.size(), 1u);
    for (const auto& [code, where] : user->errors) EXPECT_EQ(code, erDamagedIndex) << where;
    EXPECT_EQ(user->RecCount(), 201u);
    // The append left 201 records, while the indexes of the following cases were built over 200.
    WriteHostFile(Host("PEOPLE.DBF"), ReadHostFile(VX_TEST_DATA_DIR "/index/PEOPLE.DBF"));
  }
}

TEST_F(IndexDamagedTest, ARebuiltIndexIsSoundAgain) {
  Bytes bytes = sound_["NAME.NDX"];
  // The first child of the root now points at page 999, so the file on disk is unusable before the
  // rebuild replaces it.
  dbf::Put32(bytes.data() + NdxRoot(bytes) + 4, 999);
  Write("NAME.NDX", bytes);
  auto table = Create<TestIndexed>(Dos("PEOPLE"));
  table->Open();
  std::unique_ptr<TreeIndex> rebuilt = CreateIndexFile(*table, Dos("NAME.NDX"), "NAME", false);
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(rebuilt->Check(), std::vector<std::string>{});
  // The same records and key must give the same bytes as the first build, whatever the damaged
  // file held; only the change counter may differ.
  EXPECT_EQ(WithoutChangeCounter(Read("NAME.NDX")), WithoutChangeCounter(sound_["NAME.NDX"]));
  EXPECT_TRUE(table->errors.empty());
}

}  // namespace
}  // namespace vx::test
