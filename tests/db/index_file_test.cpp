// The on-disk indexes (.NDX and .NTX): files other xBase programs wrote open, walk in their
// writer's order and seek; every file the engine writes is read by Perl XBase in the order the
// engine walks it; appends, rewrites and shared use keep the tree sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>

#include "db/dbf_format.h"
#include "db/field_conversions.h"
#include "db/indexed_table.h"
#include "db/tree_index.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

using TestIndexed = Recording<IndexedTable>;
using Order = std::vector<uint32_t>;

constexpr const char* kFixtures = VX_TEST_DATA_DIR "/index";

// Perl XBase's reader: the record numbers of an index in its order.
constexpr const char* kPerlWalk = R"(use strict; use XBase::Index;
my ($file, $type) = @ARGV;
my $index = $type ? XBase::Index->new($file, 'type' => $type) : XBase::Index->new($file);
die XBase::Index->errstr unless $index;
$index->prepare_select;
while (my @d = $index->fetch()) { print "$d[1]\n"; }
)";

// The order an index must have: records by their key (as given by key), equal keys in record
// order; unique keeps the first record of each key.
template <class Key>
Order Expected(IndexedTable& table, Key key, bool unique = false) {
  // The entry takes its key type from the function passed in: text compares byte by byte, a double
  // by its value. One sort thus serves both character and numeric indexes.
  std::vector<std::pair<decltype(key(table)), uint32_t>> entries;
  for (uint32_t n = 1; n <= table.RecCount(); ++n) {
    // This moves the table's current record, so a caller must not count on its position
    // afterwards.
    table.Go(n);
    entries.emplace_back(key(table), n);
  }
  // Only the keys are compared. The entries were added by rising record number, and a stable sort
  // keeps that order among equal keys.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Order order;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Equal keys are neighbours after the sort, so a look at the one before is enough. Keys A, A,
    // B of records 2, 5, 1 give 2, 1.
    if (unique && i > 0 && entries[i].first == entries[i - 1].first) continue;
    order.push_back(entries[i].second);
  }
  return order;
}

// Loading the module in a one-line script exits with 0 only if Perl and the module are both there.
// Each call starts a process, so a test with many cases should keep the answer.
bool PerlXBaseInstalled() { return RunCommand("perl -MXBase::Index -e 1 >/dev/null 2>&1") == 0; }

class IndexFileTest : public DbTest {
 protected:
  // The source may lie in a subfolder of the fixtures, such as peer-a, while the copy gets a plain
  // name in the test's own folder, replacing what an earlier case left there.
  void CopyFixture(const std::string& from, const std::string& to) {
    WriteHostFile(Host(to), ReadHostFile(std::filesystem::path(kFixtures) / from));
  }

  // Errors on opening are reported without ending the test, so the caller gets the table object in
  // any case.
  std::unique_ptr<TestIndexed> OpenTable(const std::string& name) {
    auto table = Create<TestIndexed>(Dos(name));
    table->Open();
    EXPECT_TRUE(table->errors.empty());
    return table;
  }

  // Zero means there is no further record. The limit turns an endless walk over a broken tree into
  // a wrong order that the comparison reports, instead of a hang.
  static Order Walk(IndexFile& index) {
    Order order;
    for (uint32_t r = index.Navigate(inFirst); r != 0 && order.size() < 100000;
         r = index.Navigate(inNext)) {
      order.push_back(r);
    }
    return order;
  }

  static Order WalkBackwards(IndexFile& index) {
    Order order;
    for (uint32_t r = index.Navigate(inLast); r != 0 && order.size() < 100000;
         r = index.Navigate(inPrevious)) {
      order.push_back(r);
    }
    // Turned round, the backward walk can be compared with the same expected order as the forward
    // one.
    std::reverse(order.begin(), order.end());
    return order;
  }

  // The script runs inside the test's folder, so the index is named without a path. The type
  // stands unquoted at the end of the command: when empty it adds no argument, and the script then
  // opens the file without a type.
  Order PerlWalk(const std::string& file, const std::string& type = "") {
    WriteHostFile(Host("walk.pl"), Bytes(kPerlWalk, kPerlWalk + std::strlen(kPerlWalk)));
    std::string output;
    EXPECT_EQ(
        RunCommand("cd '" + folder_.string() + "' && perl walk.pl " + file + " " + type, &output),
        0)
        << output;
    Order order;
    std::istringstream lines(output);
    // Reading stops at the first text that is no number, so a stray message in the output shortens
    // the order and makes the comparison fail.
    for (uint32_t r; lines >> r;) order.push_back(r);
    return order;
  }
};

auto Raw(std::vector<std::string> fields) {
  // The names are captured by value because the returned function outlives this call. The fields
  // are joined with their padding, which keeps each at its fixed width, so the joined text sorts
  // by the first field and then by the next.
  return [fields](IndexedTable& table) {
    std::string key;
    for (const std::string& f : fields) key += table.GetRaw(f);
    return key;
  };
}
// UPPER(first) + second, as other programs build such a key.
auto UpperThen(std::string first, std::string second) {
  // Only the first part is raised to upper case; the second keeps its letters, so names within one
  // city still sort by their exact bytes.
  return [first, second](IndexedTable& table) {
    return UpperStr(table.GetRaw(first)) + table.GetRaw(second);
  };
}
// Compares by value, as the padded text would not do for negative numbers: a blank sorts before a
// minus sign, so as text "  3.00" comes before " -5.00".
auto Number(std::string field) {
  return [field](IndexedTable& table) {
    return static_cast<double>(TextToReal(Trim(table.GetRaw(field)).str()));
  };
}

// --- Files other programs wrote ------------------------------------------------------------------

TEST_F(IndexFileTest, PeerFilesOpenWalkInTheirWritersOrderSeekAndPassTheCheck) {
  struct Case {
    const char* folder;
    const char* table;
    const char* file;
    std::vector<std::string> fields;  // the raw fields the key joins
    const char* perlType;
  };
  const Case cases[] = {
      {"peer-a", "PEOPLE", "NAME.NDX", {"NAME"}, ""},
      {"peer-a", "CODES", "CODE.NTX", {"CODE"}, "char"},
      {"peer-b", "PEOPLE", "NAME.NDX", {"NAME"}, ""},
      {"peer-b", "PEOPLE", "CITYNAME.NDX", {"CITY", "NAME"}, ""},
      {"peer-b", "PEOPLE", "STRAMT.NDX", {"AMOUNT"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + "/" + c.file);
    CopyFixture(std::string(c.folder) + "/" + c.table + ".DBF", std::string(c.table) + ".DBF");
    CopyFixture(std::string(c.folder) + "/" + c.file, c.file);
    auto table = OpenTable(c.table);
    std::string problem;
    std::unique_ptr<TreeIndex> index = OpenIndexFile(*table, Dos(c.file), &problem);
    ASSERT_TRUE(index) << problem;
    EXPECT_TRUE(table->errors.empty());

    // Worked out from the table's records alone, without the index, so it can judge both walks and
    // the Perl reader.
    const Order expected = Expected(*table, Raw(c.fields));
    EXPECT_EQ(Walk(*index), expected);
    EXPECT_EQ(WalkBackwards(*index), expected);
    if (PerlXBaseInstalled()) {
      EXPECT_EQ(PerlWalk(c.file, c.perlType), expected);
    }
    EXPECT_EQ(index->Check(), std::vector<std::string>{});

    // Every key is found at its first record; a key between two finds the next one.
    std::map<std::string, uint32_t> first;
    // The records come in index order, and emplace keeps the entry already there, so each key ends
    // up with the first of its records.
    for (uint32_t r : expected) {
      table->Go(r);
      first.emplace(Raw(c.fields)(*table), r);
    }
    for (const auto& [key, r] : first) ASSERT_EQ(index->Find(key), r) << "[" << key << "]";
    const auto& [lowest, lowestRec] = *first.begin();
    // Replacing the last byte with 1 makes a key just below the lowest one. It is not found, hence
    // 0, but the cursor stays at the next higher key, which the following line reads.
    EXPECT_EQ(index->Find(lowest.substr(0, lowest.size() - 1) + "\x01"), 0u);
    EXPECT_EQ(index->Navigate(inCurrent), lowestRec);
    // A full-length key of 0xFF bytes sorts behind the keys of the file. The search leaves the
    // cursor past the last entry, and one step back from there must give the last record.
    EXPECT_EQ(index->Find(std::string(index->KeyLength(), '\xFF')), 0u);
    EXPECT_TRUE(index->AtEnd());
    EXPECT_EQ(index->Navigate(inPrevious), expected.back());
  }
}

// --- Files the engine writes ---------------------------------------------------------------------

struct WrittenCase {
  const char* file;
  const char* expression;
  bool unique;
  const char* perlType;
  // Takes the table as an argument because the order is worked out late: a table grown by shuffled
  // appends has other record numbers than the fixture.
  std::function<Order(IndexedTable&)> expected;
};

// Both formats get the same keys, some spelled in lower case or with blanks around the plus sign.
// A date counts as its raw field because a DBF stores it as year, month and day digits, whose text
// order is the order of the dates.
std::vector<WrittenCase> WrittenCases() {
  auto byRaw = [](std::vector<std::string> fields, bool unique = false) {
    return [fields, unique](IndexedTable& t) { return Expected(t, Raw(fields), unique); };
  };
  auto byNumber = [](std::string field) {
    return [field](IndexedTable& t) { return Expected(t, Number(field)); };
  };
  return {
      {"NAME.NDX", "NAME", false, "", byRaw({"NAME"})},
      {"NAME.NTX", "NAME", false, "char", byRaw({"NAME"})},
      {"AMOUNT.NDX", "AMOUNT", false, "", byNumber("AMOUNT")},
      {"AMOUNT.NTX", "AMOUNT", false, "num", byNumber("AMOUNT")},
      {"BORN.NDX", "DTOS(BORN)", false, "", byRaw({"BORN"})},
      {"BORN.NTX", "dtos(born)", false, "char", byRaw({"BORN"})},
      {"BORNDAY.NDX", "BORN", false, "", byRaw({"BORN"})},
      {"BORNDAY.NTX", "BORN", false, "char", byRaw({"BORN"})},
      {"STRAMT.NDX", "STR(AMOUNT,10,2)", false, "", byRaw({"AMOUNT"})},
      {"STRAMT.NTX", "STR(AMOUNT,10,2)", false, "char", byRaw({"AMOUNT"})},
      {"CITYNAME.NDX", "CITY+NAME", false, "", byRaw({"CITY", "NAME"})},
      {"CITYNAME.NTX", "CITY + NAME", false, "char", byRaw({"CITY", "NAME"})},
      {"UCITY.NDX", "UPPER(CITY)+NAME", false, "",
       [](IndexedTable& t) { return Expected(t, UpperThen("CITY", "NAME")); }},
      {"UCITY.NTX", "upper(city)+name", false, "char",
       [](IndexedTable& t) { return Expected(t, UpperThen("CITY", "NAME")); }},
      {"UNAME.NDX", "NAME", true, "", byRaw({"NAME"}, true)},
      {"UNAME.NTX", "NAME", true, "char", byRaw({"NAME"}, true)},
  };
}

// The people of the peer fixture, appended one by one in shuffled order to an empty copy of
// the table that already has the index attached.
void AppendShuffled(IndexedTable& source, IndexedTable& target) {
  Order order;
  for (uint32_t n = 1; n <= source.RecCount(); ++n) order.push_back(n);
  // The fixed seed gives the same order on each run with the same library, so a failure can be
  // repeated.
  std::shuffle(order.begin(), order.end(), std::mt19937(18));
  for (uint32_t n : order) {
    source.Go(n);
    target.BlankRecord();
    // Fields count from 1. The raw bytes are copied, so no value changes its form on the way
    // through a conversion.
    for (int f = 1; f <= source.FieldCount(); ++f) target.PutRawN(f, source.GetRawN(f));
    target.Append();
    // The mark is set once the record exists. A deleted record keeps its place in the index, since
    // the expected order counts every record.
    if (source.Deleted()) target.MarkDeleted();
  }
}

TEST_F(IndexFileTest, EveryIndexTheEngineWritesIsReadInItsOrderByPerlXBase) {
  const bool perl = PerlXBaseInstalled();
  // A missing module fails the test but does not end it: the engine's own walks and checks below
  // still run.
  if (!perl)
    ADD_FAILURE()
        << "Perl XBase (libdbd-xbase-perl) is missing: scripts/install-deps.sh installs it";
  CopyFixture("PEOPLE.DBF", "PEOPLE.DBF");
  for (const WrittenCase& c : WrittenCases()) {
    // Each index is made in two ways that must agree with the same rule: built in one go over all
    // records, or made over an empty table and filled entry by entry.
    for (const bool grown : {false, true}) {
      SCOPED_TRACE(std::string(c.file) + (grown ? " grown by appends" : " built whole"));
      std::unique_ptr<TestIndexed> source = OpenTable("PEOPLE");
      std::unique_ptr<TestIndexed> table;
      if (grown) {
        Bytes empty = ReadHostFile(Host("PEOPLE.DBF"));
        // Cutting the file after its header and setting the record count in bytes 4-7 to 0 leaves
        // a table with the same fields and no records.
        empty.resize(source->HeaderLength());
        dbf::Put32(empty.data() + 4, 0);
        Write("GROWN.DBF", empty);
        table = OpenTable("GROWN");
      } else {
        table = OpenTable("PEOPLE");
      }
      std::string problem;
      std::unique_ptr<TreeIndex> created =
          CreateIndexFile(*table, Dos(c.file), c.expression, c.unique, &problem);
      ASSERT_TRUE(created) << problem;
      ASSERT_EQ(table->AttachIndex(std::move(created)), 1);
      if (grown) AppendShuffled(*source, *table);
      EXPECT_TRUE(table->errors.empty());
      auto& index = static_cast<TreeIndex&>(*table->Index(1));

      // Must come after the appends, because it reads the records as they now stand in the table
      // under test.
      const Order expected = c.expected(*table);
      EXPECT_EQ(Walk(index), expected);
      EXPECT_EQ(index.Check(), std::vector<std::string>{});
      if (perl) {
        EXPECT_EQ(PerlWalk(c.file, c.perlType), expected);
      }

      // Opened again, the file gives the same order and finds what it holds.
      std::unique_ptr<TreeIndex> reopened = OpenIndexFile(*table, Dos(c.file), &problem);
      ASSERT_TRUE(reopened) << problem;
      EXPECT_EQ(Walk(*reopened), expected);
      // A key is found at the first of its records in the order.
      table->Go(expected[expected.size() / 2]);
      // The key is copied before the search below moves the table to other records.
      const std::string key = table->KeyValue(reopened->Key());
      const uint32_t first = *std::find_if(expected.begin(), expected.end(), [&](uint32_t r) {
        table->Go(r);
        // Both sides are compared in the form the index stores, so two keys count as equal here
        // exactly when their entries have the same key.
        return reopened->EntryKeyOf(table->KeyValue(reopened->Key())) == reopened->EntryKeyOf(key);
      });
      EXPECT_EQ(reopened->Find(key), first);
    }
  }
}

TEST_F(IndexFileTest, RewrittenRecordsMoveTheirEntries) {
  CopyFixture("PEOPLE.DBF", "PEOPLE.DBF");
  for (const char* file : {"NAME.NDX", "NAME.NTX"}) {
    SCOPED_TRACE(file);
    auto table = OpenTable("PEOPLE");
    ASSERT_EQ(table->AttachIndex(CreateIndexFile(*table, Dos(file), "NAME", false)), 1);
    // Every third record gets a new name; some move to the front, some to the back, one stays.
    for (uint32_t n = 1; n <= table->RecCount(); n += 3) {
      table->Go(n);
      // Record 7 becomes "Aaron 7" and record 4 "zz996". The number behind zz falls as the record
      // number rises, so these entries end up in the opposite order to their records.
      const std::string name =
          n % 2 ? "Aaron " + std::to_string(n) : "zz" + std::to_string(1000 - n);
      table->PutText("NAME", n == 100 ? Trim(table->GetRaw("NAME")).str() : name);
      table->Post();
    }
    auto& index = static_cast<TreeIndex&>(*table->Index(1));
    const Order expected = Expected(*table, Raw({"NAME"}));
    EXPECT_EQ(Walk(index), expected);
    EXPECT_EQ(index.Check(), std::vector<std::string>{});
    if (PerlXBaseInstalled()) {
      EXPECT_EQ(PerlWalk(file, "char"), expected);
    }
    EXPECT_TRUE(table->errors.empty());
  }
}

TEST_F(IndexFileTest, AUniqueKeyPassesToTheNextRecordWhenItsHolderChanges) {
  for (const char* file : {"UNAME.NDX", "UNAME.NTX"}) {
    SCOPED_TRACE(file);
    CopyFixture("PEOPLE.DBF", "PEOPLE.DBF");
    auto table = OpenTable("PEOPLE");
    ASSERT_EQ(table->AttachIndex(CreateIndexFile(*table, Dos(file), "NAME", true)), 1);
    auto& index = static_cast<TreeIndex&>(*table->Index(1));
    // Taken before the change: the first record of each name, which is the one a unique index
    // holds.
    const Order holders = Expected(*table, Raw({"NAME"}), true);
    table->Go(holders[3]);
    const std::string name = table->GetRaw("NAME");
    table->PutText("NAME", "Newname");
    table->Post();
    // The next record of the old name holds it now; the changed record has its new key.
    uint32_t next = 0;
    // The old holder was the lowest record with this name, so the search for its successor can
    // start right behind it. The assertion after the loop makes sure the fixture has such a second
    // record.
    for (uint32_t n = holders[3] + 1; n <= table->RecCount() && next == 0; ++n) {
      table->Go(n);
      if (table->GetRaw("NAME") == name) next = n;
    }
    ASSERT_NE(next, 0u);
    EXPECT_EQ(index.Find(name), next);
    EXPECT_EQ(index.Find("Newname"), holders[3]);
    EXPECT_EQ(index.Check(), std::vector<std::string>{});
    EXPECT_TRUE(table->errors.empty());
  }
}

TEST_F(IndexFileTest, TwoProgramsRewritingTheSameRecordsKeepOneEntryEach) {
  CopyFixture("PEOPLE.DBF", "PEOPLE.DBF");
  for (const char* file : {"NAME.NDX", "NAME.NTX"}) {
    SCOPED_TRACE(file);
    {
      auto writer = OpenTable("PEOPLE");
      ASSERT_TRUE(CreateIndexFile(*writer, Dos(file), "NAME", false));
    }
    // Two table objects with their own files and locks, as two programs have.
    auto first = OpenTable("PEOPLE");
    auto second = OpenTable("PEOPLE");
    for (auto* table : {first.get(), second.get()})
      table->AttachIndex(OpenIndexFile(*table, Dos(file)));
    for (int round = 0; round < 6; ++round) {
      // The two tables take turns, so from the second round on each rewrite must remove an entry
      // that the other one made. Using a name it remembered from its own last turn would leave two
      // entries for one record.
      TestIndexed& table = round % 2 ? *second : *first;
      for (uint32_t n : {3u, 50u, 120u}) {
        table.Go(n);
        // The first letter rises with the round, from "a3" in round 0 to "f3" in round 5, so each
        // rewrite changes the key.
        table.PutText("NAME", std::string(1, static_cast<char>('a' + round)) + std::to_string(n));
        table.Post();
      }
    }
    auto& index = static_cast<TreeIndex&>(*first->Index(1));
    EXPECT_EQ(index.Check(), std::vector<std::string>{});
    // The last round was written through the second table, so the first one must see the other's
    // records and pages to pass.
    EXPECT_EQ(Walk(index), Expected(*first, Raw({"NAME"})));
    EXPECT_TRUE(first->errors.empty() && second->errors.empty());
  }
}

TEST_F(IndexFileTest, SeekSoftSeekAndSkipFollowTheIndex) {
  CopyFixture("peer-b/PEOPLE.DBF", "PEOPLE.DBF");
  CopyFixture("peer-b/NAME.NDX", "NAME.NDX");
  auto table = OpenTable("PEOPLE");
  const int slot = table->AttachIndex(OpenIndexFile(*table, Dos("NAME.NDX")));
  // From here on Go, Skip and Seek follow the index instead of the record numbers.
  ASSERT_TRUE(table->SetMasterIndex(slot));
  const Order expected = Expected(*table, Raw({"NAME"}));

  Order skipped;
  for (table->Go(goTop); !table->Eof(); table->Skip(1)) skipped.push_back(table->RecNo());
  EXPECT_EQ(skipped, expected);
  table->Go(goBottom);
  EXPECT_EQ(table->RecNo(), expected.back());

  table->Go(expected[10]);
  const std::string name = Trim(table->GetRaw("NAME")).str();
  EXPECT_TRUE(table->Seek(name));
  EXPECT_EQ(table->RecNo(),
            Expected(*table, Raw({"NAME"}))[std::distance(
                expected.begin(), std::find_if(expected.begin(), expected.end(), [&](uint32_t r) {
                  table->Go(r);
                  return Trim(table->GetRaw("NAME")).str() == name;
                }))]);
  EXPECT_FALSE(table->Seek("Zzzzzz"));
  EXPECT_TRUE(table->Eof());
  // Two letters are no whole name, so the result is false, but the table stops at the next record
  // in order, where the failed Seek above ended at Eof.
  EXPECT_FALSE(table->SoftSeek(name.substr(0, 2)));
  EXPECT_FALSE(table->Eof());
  EXPECT_GE(Trim(table->GetRaw("NAME")).str(), name.substr(0, 2));
  EXPECT_TRUE(table->errors.empty());
}

TEST_F(IndexFileTest, AKeyThatDoesNotFitTheTableIsRefused) {
  CopyFixture("peer-b/PEOPLE.DBF", "PEOPLE.DBF");
  CopyFixture("peer-a/CODES.DBF", "CODES.DBF");
  CopyFixture("peer-b/CITYNAME.NDX", "CITYNAME.NDX");
  CopyFixture("peer-a/CODE.NTX", "CODE.NTX");
  struct Case {
    const char* table;
    const char* file;
    const char* expression;  // nullptr: open the file
    uint16_t code;
  };
  // The refusals fall into three kinds: a key with a field the table lacks, a key that cannot be
  // indexed because it adds a number to text or grows too long, and a file that does not exist.
  const Case cases[] = {
      {"CODES", "CITYNAME.NDX", nullptr, erKeyNamesNoField},
      {"PEOPLE", "CODE.NTX", nullptr, erKeyNamesNoField},
      {"PEOPLE", "X.NDX", "NAME+NOFIELD", erKeyNamesNoField},
      {"PEOPLE", "X.NTX", "AMOUNT+NAME", erIndexMismatch},
      {"PEOPLE", "X.NDX", "NAME+CITY+NAME+CITY+NAME+CITY", erIndexMismatch},  // 105 bytes
      {"PEOPLE", "MISSING.NDX", nullptr, dos::kFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " on " + c.table);
    auto table = OpenTable(c.table);
    std::string problem;
    // An expression means the index is created, none means an existing file is opened; both must
    // refuse by returning null, recording an error and naming the file in problem.
    std::unique_ptr<TreeIndex> index =
        c.expression ? CreateIndexFile(*table, Dos(c.file), c.expression, false, &problem)
                     : OpenIndexFile(*table, Dos(c.file), &problem);
    EXPECT_FALSE(index);
    ASSERT_FALSE(table->errors.empty());
    EXPECT_EQ(table->errors.front().first, c.code);
    EXPECT_NE(problem.find(c.file), std::string::npos) << problem;
  }
  auto table = OpenTable("PEOPLE");
  std::string problem;
  // The format follows from the file's extension, so an unknown one is refused with a message that
  // names the two it may have.
  EXPECT_FALSE(CreateIndexFile(*table, Dos("NAME.IDX"), "NAME", false, &problem));
  EXPECT_NE(problem.find(".NDX or .NTX"), std::string::npos);
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

// The bound on a walk must never call a sound index damaged: a cache of a few pages makes the
// cursor find its place again at nearly every step, and equal keys that run over several leaves
// make each such search pass leaves the walk has already been through; walks both ways and
// back and forth over the whole index then still give every record once.
TEST_F(IndexFileTest, LongWalksWithASmallCacheOverManyEqualKeysAreNoDamage) {
  constexpr uint32_t kRecords = 6000;
  DbfBuilder builder(0x03, {{"NAME", 'C', 20}});
  // 6000 records share 40 names, 150 records each. With at most 18 entries to an NDX page, one
  // name fills at least nine leaves.
  for (uint32_t n = 0; n < kRecords; ++n) builder.Record("Name" + std::to_string(n % 40));
  Write("MANY.DBF", builder.Build());
  for (const char* file : {"MANY.NDX", "MANY.NTX"}) {
    SCOPED_TRACE(file);
    auto table = OpenTable("MANY");
    ASSERT_TRUE(CreateIndexFile(*table, Dos(file), "NAME", false));
    std::unique_ptr<TreeIndex> index = OpenIndexFile(*table, Dos(file));
    ASSERT_TRUE(index);
    // Room for six NDX pages of 512 bytes or three NTX pages of 1024, far fewer than the tree has.
    index->SetCacheBytes(3 * 1024);
    // The table owns the index after the next line, so this reference is kept for the check at the
    // end.
    TreeIndex& kept = *index;
    table->SetMasterIndex(table->AttachIndex(std::move(index)));
    for (int pass = 0; pass < 2; ++pass) {
      uint32_t forward = 0, backward = 0;
      for (table->Go(goTop); !table->Eof(); table->Skip(1)) ++forward;
      for (table->Go(goBottom); !table->Bof(); table->Skip(-1)) ++backward;
      EXPECT_EQ(forward, kRecords);
      EXPECT_EQ(backward, kRecords);
    }
    table->Go(goTop);
    // Two steps forward and one back move on by one record in three steps. After 5999 such rounds
    // the table is at the last record; the final round runs into Eof twice and steps back onto
    // that record, so Eof must be false afterwards.
    for (uint32_t step = 0; step < 3 * kRecords; ++step) table->Skip(step % 3 == 2 ? -1 : 1);
    EXPECT_FALSE(table->Eof());
    EXPECT_EQ(kept.Check(), std::vector<std::string>{});
    EXPECT_TRUE(table->errors.empty());
  }
}

}  // namespace
}  // namespace vx::test
