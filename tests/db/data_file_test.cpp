/*
 * Tests a file object that counts in fixed-size records, and a growable list that owns the items
 * it holds. Each file test writes real bytes to disk, opens them through an error-recording
 * object, and then checks the object's state, the recorded error pairs or the bytes left behind.
 * The exclusive-use setting belongs to no single object, so the tests that switch it on do so
 * before creating the object concerned and switch it off at the end. The list tests use an item
 * that counts live instances and a list that records its errors.
 */
#include "db/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

using TestFile = Recording<DataFile>;

class DataFileTest : public DbTest {
 protected:
  // Replaces the file on disk before opening it, so a second call with the same name also resets
  // the contents. The record size passed to Reset is the unit for later positions, counts and
  // sizes.
  std::unique_ptr<TestFile> OpenFile(std::string_view name, const Bytes& bytes,
                                     uint16_t recordSize = 1) {
    Write(name, bytes);
    auto file = Create<TestFile>(Dos(name), DataFile::kSharedReadWrite);
    EXPECT_TRUE(file->Reset(recordSize));
    return file;
  }
};

TEST_F(DataFileTest, MissingFileIsNamedButNotFound) {
  TestFile file(Dos("NOSUCH.DAT"), DataFile::kSharedReadWrite);
  EXPECT_FALSE(file.Exists());
  EXPECT_EQ(file.FoundEntry().size, 0u);
  EXPECT_EQ(file.FoundEntry().name, "");
  // With write access and sharing the mode is 0x42; exclusive use leaves 0x02, and a read-only
  // file gives 0x20 shared or 0x00 exclusive.
  EXPECT_EQ(file.OpenMode(), 0x42);
  EXPECT_TRUE(file.Shared());
  EXPECT_FALSE(file.Reset(1));
  EXPECT_EQ(file.errors, (ErrorList{{2, 1107}}));
  file.Close();  // never opened: nothing happens, nothing is reported
  EXPECT_EQ(file.errors.size(), 1u);
}

TEST_F(DataFileTest, FoundEntryDescribesTheFile) {
  Write("DATA.BIN", Bytes(300, 7));
  TestFile file(Dos("data.bin"), DataFile::kSharedReadWrite);
  EXPECT_TRUE(file.Exists());
  EXPECT_EQ(file.FoundEntry().size, 300u);
  EXPECT_EQ(file.FoundEntry().name, "DATA.BIN");
}

TEST_F(DataFileTest, ReadOnlyFilesOpenForReading) {
  Write("RO.BIN", Bytes(4, 1));
  ASSERT_EQ(chmod(Host("RO.BIN").c_str(), 0444), 0);
  TestFile shared(Dos("RO.BIN"), DataFile::kSharedReadWrite);
  EXPECT_EQ(shared.OpenMode(), 0x20);
  SetExclusive(true);
  TestFile alone(Dos("RO.BIN"), DataFile::kSharedReadWrite);
  EXPECT_EQ(alone.OpenMode(), 0x00);
  SetExclusive(false);
}

TEST_F(DataFileTest, ExclusiveUseDropsSharingBitsAndLocks) {
  SetExclusive(true);
  auto file = OpenFile("X.BIN", Bytes(10, 0));
  EXPECT_EQ(file->OpenMode(), 0x02);
  EXPECT_FALSE(file->Shared());
  // An exclusive file answers 1 and holds no region, so a caller must not take this result for a
  // lock it has to release.
  EXPECT_EQ(file->Lock(0, 4), 1);
  EXPECT_FALSE(file->Locked());
  // Shared and exclusive files refuse different things: erasing needs exclusive use.
  file->Close();
  file->Erase();
  EXPECT_TRUE(file->errors.empty());
  EXPECT_FALSE(std::filesystem::exists(Host("X.BIN")));
  SetExclusive(false);
}

TEST_F(DataFileTest, SharedFilesRefuseEraseRenameAndTruncate) {
  auto file = OpenFile("S.BIN", Bytes(10, 0));
  file->Erase();
  file->Rename(Dos("T.BIN"));
  file->Truncate(2);
  // The second numbers tell the refused operations apart in call order: 1104 erase, 1106 rename,
  // 1109 truncate.
  EXPECT_EQ(file->errors, (ErrorList{{5, 1104}, {5, 1106}, {5, 1109}}));
  EXPECT_EQ(Read("S.BIN").size(), 10u);
}

TEST_F(DataFileTest, OneRegionPerObject) {
  auto file = OpenFile("L.BIN", Bytes(10, 0));
  EXPECT_EQ(file->Lock(100, 8), 0);
  // Asking again for the region already held succeeds; a different region is refused with 33 even
  // though nobody else holds it, and the first one stays in force.
  EXPECT_EQ(file->Lock(100, 8), 0);
  EXPECT_EQ(file->Lock(200, 8), 33);
  EXPECT_EQ(file->LastError(), 33);
  EXPECT_TRUE(file->Locked());
  EXPECT_EQ(file->LockOffset(), 100u);
  auto other = Create<TestFile>(Dos("L.BIN"), DataFile::kSharedReadWrite);
  ASSERT_TRUE(other->Reset(1));
  dos::SetSharingRetry(1, 0);
  // Byte 104 lies inside the held range 100 to 107, so a one-byte request is enough to conflict.
  EXPECT_EQ(other->Lock(104, 1), 33);
  EXPECT_EQ(file->Unlock(), 0);
  EXPECT_FALSE(file->Locked());
  EXPECT_EQ(other->Lock(104, 1), 0);
  EXPECT_EQ(file->Unlock(), 0);  // nothing locked
}

// POSIX record locks belong to the process, and closing any descriptor of a file drops them all.
// Here the second object goes away at the end of its scope, and the holder's lock must still stop
// a third.
TEST_F(DataFileTest, ClosingOneHandleKeepsAnotherHandlesLock) {
  auto holder = OpenFile("K.BIN", Bytes(10, 0));
  ASSERT_EQ(holder->Lock(0x40000000, 16), 0);
  {
    auto passer = Create<TestFile>(Dos("K.BIN"), DataFile::kSharedReadWrite);
    ASSERT_TRUE(passer->Reset(1));
  }
  auto probe = Create<TestFile>(Dos("K.BIN"), DataFile::kSharedReadWrite);
  ASSERT_TRUE(probe->Reset(1));
  dos::SetSharingRetry(1, 0);
  EXPECT_EQ(probe->Lock(0x40000000, 1), 33);
}

TEST_F(DataFileTest, ReadAtCountsRecordsAndContinuesAtPosition) {
  Bytes bytes;
  for (int i = 0; i < 10; ++i) bytes.push_back(static_cast<uint8_t>(i));
  auto file = OpenFile("R.BIN", bytes, 4);
  // Ten bytes in records of 4 make 2 whole records; the 2 bytes left over are not counted.
  EXPECT_EQ(file->FileSize(), 2u);
  uint8_t buffer[12] = {};
  file->ReadAt(1, buffer, 1);
  EXPECT_EQ(file->BytesDone(), 1u);
  EXPECT_EQ(buffer[0], 4);
  // Record 2 starts at byte 8, where only 2 bytes remain. They reach the buffer, but no whole
  // record was read, so the count is 0. The position still advances by the 3 records requested,
  // from 2 to 5, and the short read is not an error.
  file->ReadAt(-1, buffer, 3);  // from record 2: only a part record is left
  EXPECT_EQ(file->BytesDone(), 0u);
  EXPECT_EQ(buffer[0], 8);
  EXPECT_EQ(file->Position(), 5);
  EXPECT_TRUE(file->errors.empty());
}

TEST_F(DataFileTest, WriteAtEndOverwritesTrailingBytes) {
  auto file = OpenFile("E.BIN", FromHex("0102031A"));
  const uint8_t record[] = {9, 9, 0x1A};
  // The last argument steps back 1 byte from the end, so writing starts at offset 3, over the old
  // 1A, and the file ends up 3 + 3 = 6 bytes long.
  file->WriteAtEnd(record, 3, 1);
  EXPECT_EQ(file->Position(), 6);
  EXPECT_EQ(file->BytesDone(), 3u);
  file->WriteAt(0, record, 1);
  file->Close();
  EXPECT_EQ(Read("E.BIN"), FromHex("090203 09091A"));
}

TEST_F(DataFileTest, RewriteEmptiesAndTruncateCuts) {
  SetExclusive(true);
  auto file = OpenFile("W.BIN", Bytes(10, 5));
  // Rewrite also changes the record size to 2: the three records written next take 6 bytes, and
  // cutting at record 2 keeps the first 4.
  file->Rewrite(2);
  EXPECT_EQ(file->FileSize(), 0u);
  const uint8_t data[] = {1, 2, 3, 4, 5, 6};
  file->WriteAt(0, data, 3);
  file->Truncate(2);
  file->Commit();
  file->Close();
  EXPECT_TRUE(file->errors.empty());
  EXPECT_EQ(Read("W.BIN"), FromHex("01020304"));
  SetExclusive(false);
}

TEST_F(DataFileTest, RegistryFollowsObjectsAndReleasesLocks) {
  const int before = OpenFileCount();
  auto file = OpenFile("G.BIN", Bytes(4, 0));
  EXPECT_EQ(OpenFileCount(), before + 1);
  // New objects join at the end of the registry, so the old count is the new object's index.
  EXPECT_EQ(OpenFileAt(before), file.get());
  ASSERT_EQ(file->Lock(0x40000000, 4), 0);
  ReleaseAllLocks();
  auto other = OpenFile("G.BIN", Bytes(4, 0));
  // Succeeds only because the first object's lock on the same range was released, though that
  // object is still open.
  EXPECT_EQ(other->Lock(0x40000000, 4), 0);
  other.reset();
  file.reset();
  EXPECT_EQ(OpenFileCount(), before);
}

// --- PointerList ---------------------------------------------------------------------------------

struct Counted : ListItem {
  // The counter is shared by all items of a test and must outlive the list, whose destructor may
  // still lower it.
  explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
  ~Counted() override { --*alive_; }
  int* alive_;
};

class RecordingList : public PointerList {
 public:
  using PointerList::PointerList;
  // Keeps the errors for comparison, so a test can go on after a bad call.
  void Error(int code, int info) override { errors.emplace_back(code, info); }
  std::vector<std::pair<int, int>> errors;
};

TEST(PointerList, InsertsDeletesAndOwnsItems) {
  int alive = 0;
  {
    RecordingList list(2, 2);
    Counted* a = new Counted(&alive);
    Counted* b = new Counted(&alive);
    Counted* c = new Counted(&alive);
    list.Insert(a);
    list.Insert(c);
    list.AtInsert(1, b);
    EXPECT_EQ(list.Count(), 3);
    // The third item does not fit the initial limit of 2, so the list grows by its delta of 2.
    EXPECT_EQ(list.Limit(), 4);
    EXPECT_EQ(list.IndexOf(b), 1);
    list.Delete(b);  // removed, not destroyed
    EXPECT_EQ(alive, 3);
    EXPECT_EQ(list.At(1), c);
    delete b;
    list.SetLimit(0);  // never below the count
    EXPECT_EQ(list.Limit(), 2);
    EXPECT_TRUE(list.errors.empty());
  }
  EXPECT_EQ(alive, 0);
}

TEST(PointerList, IndexesOutsideTheListAreListErrors) {
  RecordingList list(0, 4);
  Counted* item = nullptr;
  int alive = 0;
  EXPECT_EQ(list.At(0), nullptr);
  list.AtDelete(-1);
  list.AtInsert(1, item);
  // This address was never inserted; the list may compare it but must not use it as an item.
  list.Delete(reinterpret_cast<ListItem*>(&alive));
  EXPECT_EQ(list.errors,
            (std::vector<std::pair<int, int>>{{213, 0}, {213, 0}, {213, 0}, {213, 0}}));
  EXPECT_EQ(list.Count(), 0);
}

TEST(PointerList, FullListRefusesFurtherItems) {
  RecordingList list(PointerList::kMaxItems, 0);
  // Null pointers are accepted and take up a place like any other item.
  for (int i = 0; i < PointerList::kMaxItems; ++i) list.Insert(nullptr);
  EXPECT_TRUE(list.errors.empty());
  list.Insert(nullptr);
  EXPECT_EQ(list.Count(), PointerList::kMaxItems);
  EXPECT_EQ(list.errors.size(), 1u);
  list.SetLimit(PointerList::kMaxItems + 100);
  EXPECT_EQ(list.Limit(), PointerList::kMaxItems);
}

TEST(PointerList, ZeroDeltaStillGrows) {
  RecordingList list(0, 0);
  list.Insert(nullptr);
  list.Insert(nullptr);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.errors.empty());
}

}  // namespace
}  // namespace vx::test
