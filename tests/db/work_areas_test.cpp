/*
 * Opens small DBF files in numbered work areas and checks what the procedural calls do with the
 * current area's table: moving, reading fields, indexing, reporting errors and closing. The
 * fixture writes the files and collects reported errors as pairs of two numbers, so a test can
 * compare them in order. The selected area, the error and progress hooks and the sharing mode are
 * set through free functions, which is why many calls name no table. Behaviour that ends the
 * program runs in a forked child, whose exit status and output the parent then compares.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "db/field_conversions.h"
#include "db/memory_index.h"
#include "db/work_areas.h"
#include "platform/dos/dos.h"
#include "platform/rt/program_end.h"
#include "platform/rt/test_reset.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

// Walks stop here, so a move that never reaches an end fails instead of hanging.
constexpr std::size_t kMaxSteps = 100;

// A status of -1 means the pipe could not be made or the child did not exit by itself; a real exit
// status lies between 0 and 255, so the two cannot be confused.
struct ChildEnd {
  int status;
  std::string output;
};

// Runs body in a child process that then ends normally, as a program returning from main does,
// unless body ends it first; gives the exit status and what the child wrote to standard output.
ChildEnd RunInChild(const std::function<void()>& body) {
  // Text still buffered here would be copied by fork and written a second time, into the pipe,
  // when the child exits.
  std::fflush(nullptr);
  int out[2];
  if (pipe(out) != 0) return {-1, ""};
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    // Once standard output refers to the pipe, the original descriptor is closed too, so the pipe
    // reaches its end when the child's standard output goes.
    dup2(out[1], STDOUT_FILENO);
    close(out[1]);
    body();
    // Ending here keeps the child from returning into the test runner and running the remaining
    // tests as well. std::exit, unlike _exit, runs exit handlers and static destructors and
    // flushes stdio, which the test of the final close depends on.
    std::exit(0);
  }
  // While the parent holds a write end of its own, read never reports the end of the data and the
  // loop below would wait forever.
  close(out[1]);
  std::string text;
  char chunk[256];
  // The output is drained before waitpid: a child that wrote more than the pipe holds would
  // otherwise block in its write while the parent waited for it.
  for (ssize_t got; (got = read(out[0], chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<std::size_t>(got));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// The system hands back the low eight bits of an exit status: 1008 is 3 * 256 + 240, so the parent
// sees 240.
constexpr int kExitStatusOf1008 = 1008 & 0xFF;

class WorkAreasTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // Errors raised in a forked child land in the child's copy of errors_, so the parent's list
    // stays as it was.
    SetErrorHook([this](uint16_t code, uint16_t where) { errors_.emplace_back(code, where); });
  }
  // NAME C8, BORN D8, one record per name, all born on 31 January 1995.
  void WritePeople(std::string_view file, const std::vector<std::string>& names) {
    DbfBuilder builder(0x03, {{"NAME", 'C', 8}, {"BORN", 'D', 8}});
    // Each record is 16 characters, the blank-padded name and then the date as yyyymmdd, matching
    // the two field lengths of 8.
    for (const std::string& name : names) builder.Record(PadRightBlank(name, 8) + "19950131");
    Write(std::string(file) + ".DBF", builder.Build());
  }
  // Writes the file anew, opens it in the given area and leaves that area selected, so procedural
  // calls that follow act on the returned table.
  AreaTable& UsePeople(int area, const std::vector<std::string>& names,
                       std::string_view file = "PEOPLE") {
    WritePeople(file, names);
    SelectArea(area);
    EXPECT_TRUE(UseTable(Dos(file)));
    return *CurrentTable();
  }
  // Walks the current area from top to end and gives the record numbers met, in index order when
  // an index controls the table. The table is left at its end.
  static std::vector<uint32_t> Forward() {
    std::vector<uint32_t> order;
    for (GoTop(); !AreaEof() && order.size() < kMaxSteps; Skip(1))
      order.push_back(CurrentTable()->RecNo());
    return order;
  }
  // The table passed in must be the one of the current area: Go and Bof act on it directly, while
  // Skip moves whatever area is selected.
  static std::vector<uint32_t> Backward(AreaTable& table) {
    std::vector<uint32_t> order;
    for (table.Go(goBottom); !table.Bof() && order.size() < kMaxSteps; Skip(-1))
      order.push_back(table.RecNo());
    return order;
  }

  ErrorList errors_;
};

TEST_F(WorkAreasTest, SelectAreaOutsideOneToFortyChangesNothing) {
  AreaTable& table = UsePeople(3, {"Anna"});
  // 0 and 41 are the nearest numbers on either side of the valid range.
  for (int n : {0, 41, -1}) {
    SelectArea(n);
    EXPECT_EQ(CurrentArea(), 3) << n;
    EXPECT_EQ(CurrentTable(), &table) << n;
  }
  // The last valid area can be selected without a table in it; the current table is then null,
  // while area 3 keeps its own.
  SelectArea(40);
  EXPECT_EQ(CurrentArea(), 40);
  EXPECT_EQ(CurrentTable(), nullptr);
  EXPECT_EQ(AreaTableAt(3), &table);
  EXPECT_EQ(AreaTableAt(41), nullptr);
}

TEST_F(WorkAreasTest, UseTableWithAnEmptyNameClosesTheAreasTable) {
  AreaTable& table = UsePeople(2, {"Anna"});
  // A freshly opened table stands on no record, so record 1 is chosen before a field is changed.
  table.Go(1);
  table.PutRaw("NAME", "Berta");
  table.Post();
  EXPECT_FALSE(UseTable(""));
  EXPECT_EQ(CurrentTable(), nullptr);
  EXPECT_EQ(AreaTableAt(2), nullptr);
  const Bytes bytes = Read("PEOPLE.DBF");
  // In a DBF header byte 1 is the year counted from 1900 and byte 3 the day of the month; 2024 is
  // stored as 124.
  const dos::Date today = dos::GetDate();
  EXPECT_EQ(bytes[1], today.year - 1900);  // closed, so its header was written
  EXPECT_EQ(bytes[3], today.day);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(WorkAreasTest, AliasIsTheUpperCasedBaseNameCutToTen) {
  // The alias is what follows the last backslash or the drive colon, without trailing blanks. A
  // path ending in a backslash leaves nothing, so its alias is empty.
  const std::pair<const char*, const char*> cases[] = {{"C:\\DATA\\ADDRESS", "ADDRESS"},
                                                       {"c:\\data\\address   ", "ADDRESS"},
                                                       {"B:PEOPLE", "PEOPLE"},
                                                       {"CUSTOMERSOFTHEYEAR", "CUSTOMERSO"},
                                                       {"C:\\DATA\\", ""},
                                                       {"", ""}};
  for (const auto& [name, alias] : cases) EXPECT_EQ(AliasOf(name), alias) << name;

  // The folder has to exist before WritePeople can create a file in it.
  std::filesystem::create_directory(Host("DATA"));
  WritePeople("DATA/ADDRESS", {"Anna"});
  ASSERT_TRUE(UseTable(Dos("DATA\\ADDRESS")));
  EXPECT_EQ(CurrentTable()->Alias(), "ADDRESS");
  EXPECT_TRUE(errors_.empty());
  // A missing file still takes the area; its error went to the hook.
  ASSERT_TRUE(UseTable(Dos("DATA\\CUSTOMERSOFTHEYEAR")));
  EXPECT_EQ(CurrentTable()->Alias(), "CUSTOMERSO");
  // UseTable returned true although the file is missing, so its result alone does not say that the
  // table can be read; the state does.
  EXPECT_EQ(CurrentTable()->TableState(), tsUnusable);
  EXPECT_EQ(errors_, (ErrorList{{2, 1204}}));
}

TEST_F(WorkAreasTest, AreaFieldNameOfAMissingFieldSetsAreaError220) {
  UsePeople(1, {"Anna"});
  // Fields count from 1, and this table has two, so 0 and 3 are the nearest numbers without a
  // field.
  EXPECT_EQ(AreaFieldName(0), "");
  EXPECT_EQ(TakeAreaError(), 220);
  // Taking the error also clears it, so a second call gives 0.
  EXPECT_EQ(TakeAreaError(), 0);
  EXPECT_EQ(AreaFieldName(3), "");
  EXPECT_EQ(AreaFieldName(1), "NAME");  // a good name clears the error again
  EXPECT_EQ(TakeAreaError(), 0);
}

TEST_F(WorkAreasTest, ProceduralOperationsActOnTheCurrentAreasTable) {
  UsePeople(1, {"Anna", "Berta"}, "FIRST");
  DbfBuilder builder(0x03, {{"CODE", 'N', 4}, {"SINCE", 'D', 8}, {"OK", 'L', 1}});
  // The record text splits by field length into "  42", "19951224" and "T", that is 4, 8 and 1
  // characters.
  Write("SECOND.DBF", builder.Record("  4219951224T").Build());
  SelectArea(2);
  ASSERT_TRUE(UseTable(Dos("SECOND")));

  SelectArea(1);
  GoTop();
  EXPECT_EQ(AreaGetRaw(1), "Anna    ");
  Skip(1);
  EXPECT_EQ(AreaGetRaw(1), "Berta   ");
  EXPECT_FALSE(AreaEof());
  SelectArea(2);
  GoTop();
  EXPECT_EQ(AreaFieldCount(), 3);
  EXPECT_EQ(AreaFieldName(2), "SINCE");
  EXPECT_EQ(AreaFieldType(3), 'L');
  EXPECT_EQ(AreaFieldLength(1), 4);
  EXPECT_EQ(AreaGetRaw(1), "  42");
  EXPECT_EQ(AreaGetDate(2), DateToDay(12, 24, 1995));
  // SECOND holds a single record, so one step forward reaches the end.
  Skip(1);
  EXPECT_TRUE(AreaEof());
  SelectArea(1);
  EXPECT_EQ(AreaGetRaw(1), "Berta   ");  // each area keeps its own position
  SelectArea(7);
  EXPECT_EQ(DateText(DateToDay(12, 24, 1995)), "12/24/95");  // no table needed
  EXPECT_TRUE(errors_.empty());
}

TEST_F(WorkAreasTest, OperationsOnAnEmptyAreaEndTheProgramWithRunTimeError1008) {
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"GoTop", [] { GoTop(); }},
      {"Skip", [] { Skip(1); }},
      {"AreaEof", [] { AreaEof(); }},
      {"AreaFieldCount", [] { AreaFieldCount(); }},
      {"AreaFieldName", [] { AreaFieldName(1); }},
      {"AreaFieldLength", [] { AreaFieldLength(1); }},
      {"AreaFieldType", [] { AreaFieldType(1); }},
      {"AreaGetRaw", [] { AreaGetRaw(1); }},
      {"AreaGetDate", [] { AreaGetDate(1); }},
  };
  // Area 1 holds an open table in each child, which shows that an operation looks at the selected
  // area and does not fall back to another one.
  UsePeople(1, {"Anna"});
  for (const auto& [name, operation] : operations) {
    // The init-capture refers to the function in the array instead of copying it; the child runs
    // while the array is still alive.
    const ChildEnd end = RunInChild([&operation = operation] {
      SelectArea(2);
      operation();
    });
    EXPECT_EQ(end.status, kExitStatusOf1008) << name;
    EXPECT_EQ(end.output, "Runtime error 1008 at 0000:0000.\n") << name;
  }
  // Selecting an empty or invalid area, formatting a date and closing an area that holds nothing
  // need no table, so this child reaches its normal end and prints nothing.
  const ChildEnd untouched = RunInChild([] {
    SelectArea(2);
    DateText(0);
    SelectArea(0);
    UseTable("");
  });
  EXPECT_EQ(untouched.status, 0);
  EXPECT_EQ(untouched.output, "");
}

TEST_F(WorkAreasTest, TablesAreClosedWithTheirHeaderWrittenWhenTheProgramEnds) {
  const std::tuple<const char*, std::function<void()>, int> ends[] = {
      {"normal end", [] {}, 0},
      {"Halt", [] { rt::Halt(0); }, 0},
      {"run-time error",
       [] {
         // Area 4 is empty, so GoTop raises run-time error 1008 while area 3 still has its table
         // open.
         SelectArea(4);
         GoTop();
       },
       kExitStatusOf1008},
  };
  for (const auto& [what, end, status] : ends) {
    SCOPED_TRACE(what);
    // Written again for each way of ending, so that each child starts from two records.
    WritePeople("PEOPLE", {"Anna", "Berta"});
    const ChildEnd child = RunInChild([&, &end = end] {
      SelectArea(3);
      UseTable(Dos("PEOPLE"));
      CurrentTable()->BlankRecord();
      CurrentTable()->PutRaw("NAME", "Carla");
      CurrentTable()->Append();
      // Appending adds the third record; this second change is then posted to that same record, so
      // the count stays at three.
      CurrentTable()->PutRaw("BORN", "19960229");
      CurrentTable()->Post();
      // Zeroed on disk, the header's date and count can only come back from the final close.
      std::fstream file(Host("PEOPLE.DBF"), std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(1);
      // Seven bytes from offset 1 cover the three date bytes and the four bytes of the record
      // count.
      file.write("\0\0\0\0\0\0\0", 7);
      // The zeros must be on disk before end() runs, because ending the process from inside it
      // does not run the destructors of local objects such as this stream.
      file.close();
      end();
    });
    EXPECT_EQ(child.status, status);
    const Bytes bytes = Read("PEOPLE.DBF");
    ASSERT_GT(bytes.size(), 8u);
    const dos::Date today = dos::GetDate();
    EXPECT_EQ(bytes[1], today.year - 1900);
    EXPECT_EQ(bytes[2], today.month);
    EXPECT_EQ(bytes[3], today.day);
    // Two records from the builder and one appended.
    EXPECT_EQ(dbf::Get32(&bytes[4]), 3u);
  }
}

TEST_F(WorkAreasTest, ErrorHookReceivesEveryTableErrorAndTheDefaultEndsTheProgram) {
  AreaTable& table = UsePeople(1, {"Anna"});
  // With the recording hook in place an error is noted and the call returns, so one table can go
  // through several. The five failing calls here give six entries, since one call may report more
  // than once.
  table.GetNumber("NAME");
  table.GetDate("NOSUCH");
  KeyDescriptor d;
  table.ParseKey("NAME+NOSUCH", d);
  table.Go(0);
  Write("MEMO.DBF", DbfBuilder(0x83, {{"NOTES", 'M', 10}}).Build());
  SelectArea(2);
  UseTable(Dos("MEMO"));  // its memo file is missing
  EXPECT_EQ(
      errors_,
      (ErrorList{{1004, 1299}, {1003, 1299}, {1006, 2101}, {1002, 1207}, {2, 6101}, {2, 1107}}));

  const ChildEnd end = RunInChild([this] {
    // A null hook brings back the default, which prints the error and ends the process with its
    // code. Done in the child, it leaves the parent's hook alone.
    SetErrorHook(nullptr);
    SelectArea(3);
    UseTable(Dos("NOSUCH"));
  });
  EXPECT_EQ(end.status, 2);
  EXPECT_EQ(end.output, "Runtime error 2 at 0000:0000.\n");
}

TEST_F(WorkAreasTest, FilterHookIsHonouredInBothDirectionsWithAControllingIndex) {
  AreaTable& table = UsePeople(1, {"Meyer", "Adams", "Zorn", "Adams", "Koch", "Brandt"});
  ASSERT_TRUE(AttachMemoryIndex(table, "NAME", true));
  // GetRaw gives the value with its trailing blanks, so the names are compared by their beginning.
  table.SetFilterHook([](AreaTable& t) {
    const std::string name = t.GetRaw("NAME");
    return !name.starts_with("Adams") && !name.starts_with("Koch");
  });
  // By name the records run 2, 4, 6, 5, 1, 3. The filter hides 2 and 4 at the top and 5 in the
  // middle, so both GoTop and Skip have to pass over records, and the walk back must reach the
  // beginning across the hidden ones.
  EXPECT_EQ(Forward(), (std::vector<uint32_t>{6, 1, 3}));
  EXPECT_EQ(Backward(table), (std::vector<uint32_t>{3, 1, 6}));
  table.SetFilterHook(nullptr);
  EXPECT_EQ(Forward(), (std::vector<uint32_t>{2, 4, 6, 5, 1, 3}));
}

TEST_F(WorkAreasTest, KeyHooksReplaceParsingAndKeyValues) {
  AreaTable& table = UsePeople(1, {"adams", "Baker", "ZORN", "carl"});
  table.SetParseKeyHook([](AreaTable& t, std::string_view expression, KeyDescriptor& d) {
    // Returning false leaves the expression to the table's own parser, which is how the plain
    // "NAME" index further down still gets its key.
    if (expression != "FOLDED(NAME)") return false;
    // The qualified call runs the parser of IndexedTable directly, so the invented expression gets
    // the descriptor of the NAME field.
    t.IndexedTable::ParseKey("NAME", d);
    return true;
  });
  table.SetKeyValueHook([](AreaTable& t, std::string& key, const KeyDescriptor&) {
    key = UpperStr(t.GetRaw("NAME"));
    return true;
  });
  ASSERT_TRUE(AttachMemoryIndex(table, "FOLDED(NAME)", true));
  // The upper-cased keys sort as ADAMS, BAKER, CARL, ZORN, which are records 1, 2, 4 and 3.
  EXPECT_EQ(Forward(), (std::vector<uint32_t>{1, 2, 4, 3}));
  EXPECT_TRUE(table.Seek("CARL"));
  EXPECT_EQ(table.RecNo(), 4u);
  // Removed before the next index is built, which is to hold the names as stored.
  table.SetKeyValueHook(nullptr);
  ASSERT_TRUE(AttachMemoryIndex(table, "NAME", true));
  EXPECT_EQ(Forward(), (std::vector<uint32_t>{2, 3, 1, 4}));  // stored bytes: capitals first
  EXPECT_TRUE(errors_.empty());  // the expression the table cannot parse never reached it
}

TEST_F(WorkAreasTest, ProgressHookReceivesTheTablesValues) {
  AreaTable& table = UsePeople(1, {"Anna"});
  std::vector<ProgressValues> seen;
  SetProgressHook([&seen](const ProgressValues& values) { seen.push_back(values); });
  table.Progress({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(seen, (std::vector<ProgressValues>{{1, 2, 3, 4, 5, 6}}));
  // The hook refers to a local vector, so it is taken out while that still exists; the second call
  // then shows that no values arrive any more.
  SetProgressHook(nullptr);
  table.Progress({7, 7, 7, 7, 7, 7});
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(WorkAreasTest, ExclusiveModeOpensLaterTablesWithoutSharing) {
  SetExclusiveMode();
  AreaTable& exclusive = UsePeople(1, {"Anna"});
  EXPECT_FALSE(exclusive.Shared());
  EXPECT_EQ(exclusive.OpenMode(), dos::omReadWrite);
  exclusive.Go(1);
  // In a table opened without sharing, locking succeeds but no lock is recorded as held.
  EXPECT_TRUE(exclusive.LockRecord());
  EXPECT_FALSE(exclusive.Locked());
  SetSharedMode();
  AreaTable& shared = UsePeople(2, {"Anna"}, "OTHER");
  EXPECT_TRUE(shared.Shared());
  EXPECT_EQ(shared.OpenMode(), DataFile::kSharedReadWrite);
  EXPECT_FALSE(exclusive.Shared());  // a table keeps the mode it was opened with
}

TEST_F(WorkAreasTest, SelectAreaBringsTheControllingIndexBackToTheRecord) {
  AreaTable& table = UsePeople(1, {"Adams", "Adams", "Adams", "Baker"});
  ASSERT_TRUE(AttachMemoryIndex(table, "NAME", true));
  UsePeople(2, {"Other"}, "OTHER");
  // Moves by record number leave the index where it was; selecting the area again brings it to
  // the record, even among equal keys.
  const std::pair<uint32_t, int32_t> moves[] = {{2, 1}, {4, -1}, {3, -1}, {1, 1}};
  // Going to record 2 and skipping one must land on 3. An index brought back by the key "Adams"
  // alone would stand on record 1 and step to 2 instead.
  const uint32_t lands[] = {3, 3, 2, 2};
  for (std::size_t i = 0; i < std::size(moves); ++i) {
    SelectArea(1);
    table.Go(moves[i].first);
    SelectArea(2);
    SelectArea(1);
    Skip(moves[i].second);
    EXPECT_EQ(table.RecNo(), lands[i]) << i;
  }

  // A table standing on no record goes to the top of its index.
  AreaTable& fresh = UsePeople(3, {"Zorn", "Adams"}, "FRESH");
  KeyDescriptor d;
  fresh.ParseKey("NAME", d);
  // The index is filled and attached by hand so that the table still stands on record 0 when its
  // area is selected again; the assertion below makes sure of that. Ownership passes to the table
  // with the moved pointer.
  auto index = std::make_unique<MemoryIndex>(fresh, d);
  index->UpdateKey(1, "Zorn", true);
  index->UpdateKey(2, "Adams", true);
  fresh.SetMasterIndex(fresh.AttachIndex(std::move(index)));
  ASSERT_EQ(fresh.RecNo(), 0u);
  SelectArea(2);
  SelectArea(3);
  EXPECT_EQ(fresh.RecNo(), 2u);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(WorkAreasTest, AnIndexFileCreatedOrUsedInAnAreaControlsTheOrderAndFollowsAppends) {
  for (const char* file : {"NAMES.NDX", "NAMES.NTX"}) {
    SCOPED_TRACE(file);
    AreaTable& table = UsePeople(1, {"Zorn", "Adams", "Meyer"});
    ASSERT_TRUE(CreateIndex(Dos(file), "NAME", false));
    EXPECT_EQ(table.RecNo(), 2u);  // the first record in the new order
    EXPECT_EQ(Forward(), (std::vector<uint32_t>{2, 3, 1}));
    table.BlankRecord();
    table.PutText("NAME", "Baker");
    // Appending also enters the new key into the open index file; without that, the Seek for
    // "Baker" would find nothing.
    table.Append();
    EXPECT_TRUE(table.Seek("Baker"));
    EXPECT_EQ(table.RecNo(), 4u);

    // The file outlives the table: used again in another area it gives the same order.
    SelectArea(2);
    ASSERT_TRUE(UseTable(Dos("PEOPLE")));
    ASSERT_TRUE(UseIndex(Dos(file)));
    EXPECT_EQ(Forward(), (std::vector<uint32_t>{2, 4, 3, 1}));
    // An empty name releases the index and counts as success; the records then come in the order
    // they are stored.
    EXPECT_TRUE(UseIndex(""));
    EXPECT_EQ(Forward(), (std::vector<uint32_t>{1, 2, 3, 4}));
    // Both areas give up the table before the next pass writes PEOPLE.DBF anew with its three
    // records.
    UseTable("");
    SelectArea(1);
    UseTable("");
  }
  EXPECT_TRUE(errors_.empty());

  // A file that does not belong to the table reaches the error hook and is not used.
  UsePeople(1, {"Anna"});
  // Zero bytes do not form an index header, so the open fails with one error and the table stays
  // without a controlling index.
  Write("OTHER.NDX", Bytes(1024, 0));
  EXPECT_FALSE(UseIndex(Dos("OTHER.NDX")));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], (std::pair<uint16_t, uint16_t>{erDamagedIndex, elIndexOpen}));
  EXPECT_EQ(CurrentTable()->MasterIndex(), nullptr);
}

}  // namespace
}  // namespace vx::test
