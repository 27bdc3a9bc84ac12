/*
 * Checks the DOS file calls against real files in a host folder that serves as C:. A test prepares
 * files either through the host helpers or through DOS calls, acts by DOS name or handle, and then
 * checks the returned error code together with what the host folder holds. Handles carry an access
 * mode and a file pointer, which duplicates share, so many results depend on the calls before
 * them. Several tables are run in order against the same files or the same handle, and their rows
 * cannot be shuffled freely.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/dos/dos_fixture.h"

namespace dos_test {
namespace {

using namespace dos;

class DosFile : public DosTest {};

TEST_F(DosFile, CreateWriteReadBackAndHostSeesUpperCaseName) {
  Handle handle = CreateWith("C:\\hap.dbf", "hello world");
  // Numbers 0 to 4 belong to the standard DOS handles, so the first one a file can get is 5.
  EXPECT_GE(handle, 5);
  EXPECT_EQ(ReadAll(handle), "hello world");
  uint32_t size = 0;
  EXPECT_EQ(FileSize(handle, size), kOk);
  EXPECT_EQ(size, 11u);
  EXPECT_EQ(Close(handle), kOk);
  EXPECT_EQ(HostContent("HAP.DBF"), "hello world");
}

TEST_F(DosFile, OpenFindsHostFileWhateverItsCase) {
  MakeHostFile("Data94/hap.Dbf", "abc");
  Handle handle = 0;
  ASSERT_EQ(Open("C:\\DATA94\\HAP.DBF", omRead, handle), kOk);
  EXPECT_EQ(ReadAll(handle), "abc");
  EXPECT_EQ(Close(handle), kOk);
}

TEST_F(DosFile, OpenErrorCodes) {
  MakeHostFile("DIR/FILE.TXT", "x");
  // A missing last part gives kFileNotFound, while anything wrong before it gives kPathNotFound.
  // In the mode byte the low three bits are the access and bits 4 to 6 the sharing: 0x03 asks for
  // access 3 and 0x50 for sharing 5, each one past the highest value DOS defines.
  struct Case {
    const char* path;
    uint8_t mode;
    uint16_t expected;
  } cases[] = {
      {"C:\\DIR\\MISSING.TXT", omRead, kFileNotFound},
      {"C:\\NODIR\\FILE.TXT", omRead, kPathNotFound},
      {"C:\\DIR\\FILE.TXT\\X", omRead, kPathNotFound},  // a file used as a folder
      {"C:\\DIR", omRead, kAccessDenied},               // a folder is no file
      {"C:\\", omRead, kAccessDenied},
      {"Q:\\DIR\\FILE.TXT", omRead, kPathNotFound},  // unmapped drive
      {"C:\\DIR\\FILE.TXT", 0x03, kInvalidAccessCode},
      {"C:\\DIR\\FILE.TXT", 0x50, kInvalidAccessCode},
      {"C:\\DIR\\F*.TXT", omRead, kFileNotFound},  // wildcards name no file
      {"C:\\DIR\\FILE.TXT", omReadWrite | omDenyNone | omNoInherit, kOk},
  };
  for (const Case& c : cases) {
    Handle handle = 0;
    EXPECT_EQ(Open(c.path, c.mode, handle), c.expected) << c.path << " mode " << int(c.mode);
    if (c.expected == kOk) Close(handle);
  }
}

TEST_F(DosFile, ReadOnlyFileRefusesWritingButOpensForReading) {
  MakeHostFile("RO.TXT", "keep");
  // This replaces all permission bits, so no write bit is left, and that is what shows up as the
  // DOS read-only attribute.
  fs::permissions(Host("RO.TXT"), fs::perms::owner_read | fs::perms::group_read);
  uint8_t attributes = 0;
  ASSERT_EQ(GetAttributes("RO.TXT", attributes), kOk);
  EXPECT_EQ(attributes, faReadOnly | faArchive);
  Handle handle = 0;
  EXPECT_EQ(Open("RO.TXT", omWrite, handle), kAccessDenied);
  EXPECT_EQ(Open("RO.TXT", omReadWrite, handle), kAccessDenied);
  // Creating over an existing file would empty it, so it counts as writing; the content check at
  // the end proves that nothing was cut.
  EXPECT_EQ(Create("RO.TXT", 0, handle), kAccessDenied);
  EXPECT_EQ(Delete("RO.TXT"), kAccessDenied);
  ASSERT_EQ(Open("RO.TXT", omRead, handle), kOk);
  std::size_t done = 0;
  EXPECT_EQ(Write(handle, "x", 1, done), kAccessDenied);
  EXPECT_EQ(ReadAll(handle), "keep");
  Close(handle);
  EXPECT_EQ(HostContent("RO.TXT"), "keep");
}

TEST_F(DosFile, AccessModeOfTheHandleIsEnforced) {
  MakeHostFile("F.TXT", "data");
  Handle reader = 0, writer = 0;
  ASSERT_EQ(Open("F.TXT", omRead, reader), kOk);
  ASSERT_EQ(Open("F.TXT", omWrite, writer), kOk);
  char byte = 0;
  std::size_t done = 0;
  EXPECT_EQ(Write(reader, "x", 1, done), kAccessDenied);
  EXPECT_EQ(Write(reader, "x", 0, done), kAccessDenied);  // truncating is writing
  EXPECT_EQ(Read(writer, &byte, 1, done), kAccessDenied);
  EXPECT_EQ(Write(writer, "D", 1, done), kOk);
  // The reader was opened before the write and still sees it, so no handle may keep old content of
  // its own.
  EXPECT_EQ(ReadAll(reader), "Data");
}

TEST_F(DosFile, ZeroLengthWriteCutsOrExtendsAtThePosition) {
  Handle handle = CreateWith("CUT.TXT", "0123456789");
  uint32_t position = 0, size = 0;
  std::size_t done = 0;
  ASSERT_EQ(Seek(handle, 4, SeekOrigin::Begin, position), kOk);
  EXPECT_EQ(Write(handle, nullptr, 0, done), kOk);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(ReadAll(handle), "0123");
  // The file now has 4 bytes; a zero-length write at 6 extends it, and the two new bytes read as
  // zeros.
  ASSERT_EQ(Seek(handle, 6, SeekOrigin::Begin, position), kOk);
  EXPECT_EQ(Write(handle, nullptr, 0, done), kOk);
  EXPECT_EQ(FileSize(handle, size), kOk);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(ReadAll(handle), std::string("0123\0\0", 6));
}

TEST_F(DosFile, SeekOriginsAndLimits) {
  Handle handle = CreateWith("S.TXT", "abcdefgh");
  // The rows share one handle, each starting where the row before left the pointer. In a file of 8
  // bytes: 3, then 3 + 2 = 5, then 8 - 1 = 7, then 8 + 100 = 108. Going 200 back from there would
  // be negative, so it fails and 108 stays. The highest position is 0xFFFFFFFF, and one step
  // further is an error instead of a wrap to 0.
  struct Case {
    int64_t offset;
    SeekOrigin origin;
    uint16_t expected;
    uint32_t position;  // after the call
  } cases[] = {
      {3, SeekOrigin::Begin, kOk, 3},
      {2, SeekOrigin::Current, kOk, 5},
      {-1, SeekOrigin::End, kOk, 7},
      {100, SeekOrigin::End, kOk, 108},  // beyond the end is legal
      {-200, SeekOrigin::Current, kSeekError, 108},
      {-1, SeekOrigin::Begin, kSeekError, 108},
      {0xFFFFFFFFll, SeekOrigin::Begin, kOk, 0xFFFFFFFFu},
      {1, SeekOrigin::Current, kSeekError, 0xFFFFFFFFu},
      {int64_t{1} << 33, SeekOrigin::Begin, kSeekError, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    uint32_t position = 0;
    EXPECT_EQ(Seek(handle, c.offset, c.origin, position), c.expected) << c.offset;
    uint32_t now = 0;
    // A move of 0 from the current place reads the pointer without changing it, which shows that a
    // failed seek left it alone.
    Seek(handle, 0, SeekOrigin::Current, now);
    EXPECT_EQ(now, c.position) << c.offset;
  }
}

TEST_F(DosFile, ShortReadAtEndIsNoError) {
  Handle handle = CreateWith("SHORT.TXT", "abc");
  uint32_t position = 0;
  Seek(handle, 1, SeekOrigin::Begin, position);
  char buffer[10] = {};
  // Starts at a value the call cannot return here, so a count left unset would be noticed.
  std::size_t done = 99;
  EXPECT_EQ(Read(handle, buffer, sizeof buffer, done), kOk);
  // Two of the three bytes lie after position 1. The end of the file is told by the count alone,
  // first short and then 0, never by an error code.
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(Read(handle, buffer, sizeof buffer, done), kOk);
  EXPECT_EQ(done, 0u);
}

TEST_F(DosFile, ReadAtReadsThereAndLeavesTheFilePointer) {
  Handle handle = CreateWith("AT.TXT", "abcdef");
  uint32_t position = 0;
  Seek(handle, 1, SeekOrigin::Begin, position);
  char buffer[10] = {};
  std::size_t done = 99;
  EXPECT_EQ(ReadAt(handle, 4, buffer, sizeof buffer, done), kOk);
  EXPECT_EQ(std::string(buffer, done), "ef");
  // Offset 9 is past the 6 bytes but still a legal position, so it reads nothing without an error;
  // 1 << 32 no longer fits a 32-bit position and is refused.
  EXPECT_EQ(ReadAt(handle, 9, buffer, sizeof buffer, done), kOk);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(ReadAt(handle, uint64_t{1} << 32, buffer, sizeof buffer, done), kSeekError);
  EXPECT_EQ(Read(handle, buffer, 2, done), kOk);  // the pointer stayed at 1
  EXPECT_EQ(std::string(buffer, done), "bc");
  Close(handle);
}

TEST_F(DosFile, WriteAtWritesThereAndLeavesTheFilePointer) {
  Handle handle = CreateWith("WAT.TXT", "abcdef");
  uint32_t position = 0;
  Seek(handle, 1, SeekOrigin::Begin, position);
  std::size_t done = 99;
  // Three bytes from offset 4 end at 7, one more than the 6 the file had.
  EXPECT_EQ(WriteAt(handle, 4, "XYZ", 3, done), kOk);  // past the end: the file grows
  EXPECT_EQ(done, 3u);
  // Unlike Write, where a zero length cuts the file at the pointer, WriteAt leaves the size as it
  // is.
  EXPECT_EQ(WriteAt(handle, 2, "", 0, done), kOk);  // nothing written, nothing cut
  EXPECT_EQ(WriteAt(handle, uint64_t{1} << 32, "x", 1, done), kSeekError);
  char buffer[4] = {};
  EXPECT_EQ(Read(handle, buffer, 2, done), kOk);  // the pointer stayed at 1
  EXPECT_EQ(std::string(buffer, done), "bc");
  Close(handle);
  EXPECT_EQ(HostContent("WAT.TXT"), "abcdXYZ");
}

TEST_F(DosFile, CreateTruncatesAndCreateNewRefusesExisting) {
  Close(CreateWith("T.TXT", "long content"));
  Handle handle = 0;
  // The lower-case name has to find the existing T.TXT and empty it, not make a second host file
  // beside it.
  ASSERT_EQ(Create("t.txt", 0, handle), kOk);
  uint32_t size = 99;
  EXPECT_EQ(FileSize(handle, size), kOk);
  EXPECT_EQ(size, 0u);
  Close(handle);
  EXPECT_EQ(CreateNew("T.TXT", 0, handle), kFileExists);
  // Volume labels and folders are not made through the file calls, whichever of the two is used.
  EXPECT_EQ(Create("LABEL", faVolumeId, handle), kAccessDenied);
  EXPECT_EQ(CreateNew("FOLDER", faDirectory, handle), kAccessDenied);
  ASSERT_EQ(CreateNew("NEW.TXT", 0, handle), kOk);
  Close(handle);
  EXPECT_TRUE(fs::exists(Host("NEW.TXT")));
}

TEST_F(DosFile, CreateWithReadOnlyAttributeGivesWritableHandleAndReadOnlyFile) {
  Handle handle = 0;
  ASSERT_EQ(Create("RO.DAT", faReadOnly, handle), kOk);
  std::size_t done = 0;
  // The attribute binds the file and not the handle that created it, so a program can still fill a
  // file it creates as read-only.
  EXPECT_EQ(Write(handle, "abc", 3, done), kOk);
  Close(handle);
  uint8_t attributes = 0;
  EXPECT_EQ(GetAttributes("RO.DAT", attributes), kOk);
  EXPECT_EQ(attributes, faReadOnly | faArchive);
  EXPECT_EQ(HostContent("RO.DAT"), "abc");
}

TEST_F(DosFile, InvalidNamesGiveDosErrorsAndCreateNothing) {
  // Create and Open report the same bad name differently: a bad last part is kPathNotFound for
  // Create but kFileNotFound for Open, while a bad folder part or an overlong path is
  // kPathNotFound for both. Device names count with an extension too, as CON.TXT shows, and give
  // kAccessDenied on Create.
  struct Case {
    std::string path;
    uint16_t create;
    uint16_t open;
  } cases[] = {
      {"TOOLONGNAME.TXT", kPathNotFound, kFileNotFound},
      {"NAME.LONG", kPathNotFound, kFileNotFound},
      {std::string("BAD\x01.TXT"), kPathNotFound, kFileNotFound},
      {"A B.TXT", kPathNotFound, kFileNotFound},
      {"A+B", kPathNotFound, kFileNotFound},
      {"A.B.C", kPathNotFound, kFileNotFound},
      {".HIDDEN", kPathNotFound, kFileNotFound},
      {"NUL", kAccessDenied, kFileNotFound},
      {"CON.TXT", kAccessDenied, kFileNotFound},
      {"X*.TXT", kPathNotFound, kFileNotFound},
      {"BAD\x02DIR\\F.TXT", kPathNotFound, kPathNotFound},
      {"LONGDIRNAME\\F.TXT", kPathNotFound, kPathNotFound},
      {std::string(300, 'A'), kPathNotFound, kPathNotFound},
  };
  for (const Case& c : cases) {
    Handle handle = 0;
    EXPECT_EQ(Create(c.path, 0, handle), c.create) << c.path;
    EXPECT_EQ(Open(c.path, omRead, handle), c.open) << c.path;
  }
  // A refused name must not leave a shortened or altered file or folder on the host.
  EXPECT_TRUE(fs::is_empty(root_));
}

TEST_F(DosFile, NameEndsAtZeroByteAsOnDos) {
  Handle handle = 0;
  // The explicit length of 13 (8 for ZERO.TXT, 1 for the zero byte, 4 for JUNK) keeps the tail in
  // the string; without it the string would end at the zero and test nothing.
  ASSERT_EQ(Create(std::string("ZERO.TXT\0JUNK", 13), 0, handle), kOk);
  Close(handle);
  EXPECT_TRUE(fs::exists(Host("ZERO.TXT")));
}

TEST_F(DosFile, HandlesRunOutWithErrorFourAndInvalidHandlesGiveSix) {
  MakeHostFile("MANY.TXT", "x");
  std::vector<Handle> handles;
  uint16_t result = kOk;
  // The bound ends the loop even if the handle limit is never reported.
  while (handles.size() < 1000) {
    Handle handle = 0;
    result = Open("MANY.TXT", omRead | omDenyNone, handle);
    if (result != kOk) break;
    handles.push_back(handle);
  }
  EXPECT_EQ(result, kTooManyOpenFiles);
  EXPECT_EQ(handles.size(), 250u);  // 5 .. 254
  Handle spare = 0;
  // A duplicate takes a handle number of its own, so it runs into the same limit.
  EXPECT_EQ(Duplicate(handles.front(), spare), kTooManyOpenFiles);
  EXPECT_EQ(Close(handles.back()), kOk);
  EXPECT_EQ(Close(handles.back()), kInvalidHandle);
  char byte = 0;
  std::size_t done = 0;
  uint32_t value = 0;
  // Three kinds of bad handle: just past the last number, far past it, and one in range that has
  // been closed.
  for (Handle bad : {Handle(255), Handle(4000), handles.back()}) {
    EXPECT_EQ(Read(bad, &byte, 1, done), kInvalidHandle);
    EXPECT_EQ(Write(bad, &byte, 1, done), kInvalidHandle);
    EXPECT_EQ(Seek(bad, 0, SeekOrigin::Begin, value), kInvalidHandle);
    EXPECT_EQ(FileSize(bad, value), kInvalidHandle);
    EXPECT_EQ(Commit(bad), kInvalidHandle);
    // One number is free again since the close above, so the error can only come from the bad
    // source handle.
    EXPECT_EQ(Duplicate(bad, spare), kInvalidHandle);
    EXPECT_EQ(LockRegion(bad, 0, 1), kInvalidHandle);
  }
}

TEST_F(DosFile, DuplicateSharesPositionAndClosingItKeepsTheOriginal) {
  Handle handle = CreateWith("DUP.TXT", "abcdef");
  Handle duplicate = 0;
  ASSERT_EQ(Duplicate(handle, duplicate), kOk);
  EXPECT_NE(duplicate, handle);
  uint32_t position = 0;
  // Both handles move one shared pointer. From 2 the duplicate reads 'c' and leaves it at 3, the
  // original writes X there, and after the duplicate is closed Y goes to 4: abcdef, abcXef,
  // abcXYf.
  Seek(handle, 2, SeekOrigin::Begin, position);
  char byte = 0;
  std::size_t done = 0;
  ASSERT_EQ(Read(duplicate, &byte, 1, done), kOk);
  EXPECT_EQ(byte, 'c');
  EXPECT_EQ(Write(handle, "X", 1, done), kOk);
  EXPECT_EQ(Close(duplicate), kOk);  // the commit idiom: forces the data to disk
  EXPECT_EQ(HostContent("DUP.TXT"), "abcXef");
  EXPECT_EQ(Commit(handle), kOk);
  EXPECT_EQ(Write(handle, "Y", 1, done), kOk);
  EXPECT_EQ(Close(handle), kOk);
  EXPECT_EQ(HostContent("DUP.TXT"), "abcXYf");
}

TEST_F(DosFile, FileDateTimeIsThePackedModificationTime) {
  MakeHostFile("STAMP.TXT");
  std::tm local{};
  // The year counts from 1900 and the month from 0, so these mean 1994 and March.
  local.tm_year = 94;
  local.tm_mon = 2;
  local.tm_mday = 15;
  local.tm_hour = 13;
  local.tm_min = 45;
  local.tm_sec = 31;
  // Lets mktime work out daylight saving itself; the DOS stamp is in local time.
  local.tm_isdst = -1;
  std::time_t stamp = std::mktime(&local);
  auto when = fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(stamp));
  fs::last_write_time(Host("STAMP.TXT"), when);
  Handle handle = 0;
  ASSERT_EQ(Open("STAMP.TXT", omRead, handle), kOk);
  uint16_t time = 0, date = 0;
  EXPECT_EQ(GetFileDateTime(handle, time, date), kOk);
  // The date packs the years since 1980 above 4 bits of month and 5 bits of day.
  EXPECT_EQ(date, ((1994 - 1980) << 9) | (3 << 5) | 15);
  // Only 5 bits are left for the seconds, so they are stored halved: 31 / 2 gives 15, and the odd
  // second is lost.
  EXPECT_EQ(time, (13 << 11) | (45 << 5) | 15);
}

TEST_F(DosFile, DeleteAndRename) {
  MakeHostFile("A/ONE.TXT", "1");
  MakeHostFile("A/TWO.TXT", "2");
  MakeHostDir("B");
  MakeHostDir("A/SUB");
  // The rows run in order on the same files. The refused renames come first and must leave
  // A\ONE.TXT and A\SUB in place, because the last two rows still move them.
  struct Case {
    const char* from;
    const char* to;
    uint16_t expected;
  } renames[] = {
      {"A\\MISSING.TXT", "A\\X.TXT", kFileNotFound},
      {"A\\ONE.TXT", "A\\TWO.TXT", kAccessDenied},  // never replaces
      {"A\\ONE.TXT", "A\\one.txt", kAccessDenied},  // the same DOS name
      {"A\\ONE.TXT", "NODIR\\X.TXT", kPathNotFound},
      {"A\\ONE.TXT", "D:\\X.TXT", kPathNotFound},  // D: is not mapped
      {"A\\ONE.TXT", "A\\BAD NAME", kPathNotFound},
      {"A\\SUB", "B\\SUB", kAccessDenied},  // folders only in place
      {"A\\ONE.TXT", "B\\MOVED.TXT", kOk},
      {"A\\SUB", "A\\SUB2", kOk},
  };
  for (const Case& c : renames)
    EXPECT_EQ(Rename(c.from, c.to), c.expected) << c.from << " " << c.to;
  EXPECT_EQ(HostContent("B/MOVED.TXT"), "1");
  EXPECT_TRUE(fs::is_directory(Host("A/SUB2")));
  // Delete is for files only; a folder is refused even when it is empty.
  EXPECT_EQ(Delete("A\\SUB2"), kAccessDenied);
  EXPECT_EQ(Delete("A\\MISSING.TXT"), kFileNotFound);
  EXPECT_EQ(Delete("NODIR\\X.TXT"), kPathNotFound);
  // A\TWO.TXT still exists and would match, so the failure shows that Delete takes the pattern as
  // a name that no file can have.
  EXPECT_EQ(Delete("A\\*.TXT"), kFileNotFound);
  EXPECT_EQ(Delete("a\\two.txt"), kOk);
  EXPECT_FALSE(fs::exists(Host("A/TWO.TXT")));
}

TEST_F(DosFile, RenameAcrossDrivesIsNotSameDevice) {
  // The folder lies inside the one that serves as C:, so both names are on the same host disk; the
  // drive letters alone decide the error.
  fs::create_directories(Host("other"));
  ASSERT_TRUE(MountDrive('E', Host("other")));
  MakeHostFile("F.TXT");
  EXPECT_EQ(Rename("C:\\F.TXT", "E:\\F.TXT"), kNotSameDevice);
}

TEST_F(DosFile, OpenFilesCannotBeDeletedOrRenamed) {
  Handle handle = CreateWith("BUSY.TXT", "x");
  // The open handle is what blocks both calls: after the close the same rename and a delete
  // succeed.
  EXPECT_EQ(Delete("BUSY.TXT"), kAccessDenied);
  EXPECT_EQ(Rename("BUSY.TXT", "OTHER.TXT"), kAccessDenied);
  Close(handle);
  EXPECT_EQ(Rename("BUSY.TXT", "OTHER.TXT"), kOk);
  EXPECT_EQ(Delete("OTHER.TXT"), kOk);
}

TEST_F(DosFile, GetAttributesTable) {
  MakeHostFile("DIR/FILE.TXT");
  struct Case {
    const char* path;
    uint16_t expected;
    uint8_t attributes;
  } cases[] = {
      {"DIR", kOk, faDirectory},           {"C:\\DIR\\", kOk, faDirectory},
      {"C:\\", kOk, faDirectory},          {"DIR\\FILE.TXT", kOk, faArchive},
      {"DIR\\NONE.TXT", kFileNotFound, 0}, {"NONE\\FILE.TXT", kPathNotFound, 0},
      {"DIR\\*.*", kFileNotFound, 0},      {"DIR\\FILE?.TXT", kFileNotFound, 0},
      {"NONE\\*.*", kPathNotFound, 0},
  };
  for (const Case& c : cases) {
    // Preset to a value no row expects, so the rows that fail also prove that the call sets the
    // attributes to 0. With wildcards the folder is still checked first: DIR\*.* is a missing
    // file, NONE\*.* a missing path.
    uint8_t attributes = 0xFF;
    EXPECT_EQ(GetAttributes(c.path, attributes), c.expected) << c.path;
    EXPECT_EQ(attributes, c.attributes) << c.path;
  }
}

}  // namespace
}  // namespace dos_test
