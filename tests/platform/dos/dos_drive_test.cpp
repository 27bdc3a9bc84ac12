/*
 * Checks how DOS drive letters are tied to host folders, and what the date, time and country calls
 * report. Letters come from VELTIX_DRIVE_ variables, which take effect at ResetForTests, or from
 * mount calls at run time; the tests then look through DOS names and compare with the host folder
 * behind them. Two ways of counting drives meet here: SelectDrive and GetCurrentDrive take A: as
 * 0, while DiskSize, DiskFree and GetCurrentDir take A: as 1. The drive table, the current drive
 * and the clock outlast a single call, so the order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include "platform/rt/clock.h"
#include "tests/platform/dos/dos_fixture.h"

namespace dos_test {
namespace {

using namespace dos;

class DosDrive : public DosTest {};

TEST_F(DosDrive, DrivesFromTheEnvironment) {
  MakeHostDir("floppy");
  MakeHostDir("data");
  ::setenv("VELTIX_DRIVE_A", Host("floppy").c_str(), 1);
  ::setenv("VELTIX_DRIVE_D", Host("data").c_str(), 1);
  ::setenv("VELTIX_DRIVE_E", Host("missing").c_str(), 1);
  // The variables are read at the reset, not at each lookup, so every change to them here is
  // followed by one.
  ResetForTests();
  EXPECT_EQ(FloppyCount(), 1);
  EXPECT_GT(DiskSize(1), 0) << "A:";
  EXPECT_EQ(DiskSize(2), -1) << "B: is absent unless configured";
  EXPECT_GT(DiskSize(4), 0) << "D:";
  EXPECT_EQ(DiskSize(5), -1) << "E: names no folder";
  EXPECT_EQ(GetCurrentDrive(), 2) << "C: is current at start";
  ::setenv("VELTIX_DRIVE_B", Host("floppy").c_str(), 1);
  // A: and B: now name the same host folder and still count as two floppy drives.
  ResetForTests();
  EXPECT_EQ(FloppyCount(), 2);
}

TEST_F(DosDrive, DefaultDriveCIsCreatedInTheUserDataFolder) {
  ::unsetenv("VELTIX_DRIVE_C");
  // Copied into a string before setenv, which may invalidate the pointer getenv returned.
  std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  ::setenv("XDG_DATA_HOME", Host("xdg").c_str(), 1);
  // Only the outer folder is made here; veltix/C below it has to come from the reset.
  fs::create_directories(Host("xdg"));
  ResetForTests();
  EXPECT_TRUE(fs::is_directory(Host("xdg/veltix/C")));
  EXPECT_EQ(HostPath("C:\\"), fs::canonical(Host("xdg/veltix/C")));
  if (oldXdg.empty())
    ::unsetenv("XDG_DATA_HOME");
  else
    ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
}

TEST_F(DosDrive, SelectDriveReportsLetterCountAndKeepsCurrentOnBadDrive) {
  EXPECT_EQ(SelectDrive(0), 5);  // A: absent: nothing changes, DOS counts at least 5 letters
  EXPECT_EQ(GetCurrentDrive(), 2);
  MakeHostDir("k");
  ASSERT_TRUE(MountDrive('k', Host("k")));
  // K: is number 10 counted from 0, and the result is the count of letters up to the highest
  // mapped one: 10 + 1 = 11.
  EXPECT_EQ(SelectDrive(10), 11);
  EXPECT_EQ(GetCurrentDrive(), 10);
  MakeHostFile("k/ON_K.TXT");
  uint8_t attributes = 0;
  EXPECT_EQ(GetAttributes("ON_K.TXT", attributes), kOk) << "names without a drive use K: now";
  // Number 25 is Z:, which is not mapped: the count still comes back, but K: stays current, so a
  // caller has to ask GetCurrentDrive whether the change took place.
  EXPECT_EQ(SelectDrive(25), 11);
  EXPECT_EQ(GetCurrentDrive(), 10);
}

TEST_F(DosDrive, MountingAtRunTime) {
  MakeHostDir("one");
  MakeHostDir("two");
  // MountFree takes the lowest free letter from D: on and returns 0 when the folder does not
  // exist.
  EXPECT_EQ(MountFree(Host("one")), 'D');
  EXPECT_EQ(MountFree(Host("two")), 'E');
  EXPECT_EQ(MountFree(Host("missing")), 0);
  EXPECT_FALSE(MountDrive('1', Host("one")));
  EXPECT_FALSE(MountDrive('F', Host("missing")));
  MakeHostFile("one/F.TXT");
  ASSERT_EQ(ChangeDir("D:\\"), kOk);
  uint8_t attributes = 0;
  EXPECT_EQ(GetAttributes("D:F.TXT", attributes), kOk);
  UnmountDrive('D');
  // With the drive gone the same name fails as a path, not as a missing file.
  EXPECT_EQ(GetAttributes("D:F.TXT", attributes), kPathNotFound);
  EXPECT_EQ(DiskSize(4), -1);
  // The freed D: is handed out again, although the folder is still mounted as E: too.
  EXPECT_EQ(MountFree(Host("two")), 'D');
}

// A host file whose name is no DOS name is reached under the DOS name its alias gives it, in the
// drive's root only, and only while the file exists.
TEST_F(DosDrive, AliasedHostFilesAreReachedByTheirDosNames) {
  MakeHostDir("long");
  MakeHostDir("long/sub");
  MakeHostFile("long/boston_tracts.dbf", "tracts");
  MakeHostFile("long/sub/boston_tracts.dbf", "other");
  const char drive = MountFree(Host("long"));
  ASSERT_NE(drive, 0);
  const std::string root = std::string(1, drive) + ":\\";
  uint8_t attributes = 0;
  EXPECT_EQ(GetAttributes(root + "TRACTS.DBF", attributes), kFileNotFound);
  EXPECT_TRUE(AliasHostFile(drive, "TRACTS.DBF", "boston_tracts.dbf"));
  // An alias may be set for a host file that does not exist; the lookup further down reports it
  // missing. Only an unmapped drive makes the call itself fail.
  EXPECT_TRUE(AliasHostFile(drive, "GONE.DBT", "boston_tracts.dbt"));
  EXPECT_FALSE(AliasHostFile('Q', "X.DBF", "x"));
  Handle handle = 0;
  ASSERT_EQ(Open(root + "TRACTS.DBF", omRead, handle), kOk);
  char text[16] = {};
  std::size_t done = 0;
  EXPECT_EQ(Read(handle, text, sizeof text, done), kOk);
  EXPECT_EQ(std::string(text, done), "tracts");
  Close(handle);
  SearchRec rec;
  // A search reports the alias, not the host name, with the size of the real file: "tracts" is 6
  // bytes.
  ASSERT_EQ(FindFirst(root + "TRACTS.DBF", faArchive, rec), kOk);
  EXPECT_EQ(rec.name, "TRACTS.DBF");
  EXPECT_EQ(rec.size, 6u);
  EXPECT_EQ(GetAttributes(root + "GONE.DBT", attributes), kFileNotFound)
      << "the aliased file does not exist";
  // The subfolder holds a host file of the same long name, so only the alias being limited to the
  // root can make this fail.
  EXPECT_EQ(GetAttributes(root + "SUB\\TRACTS.DBF", attributes), kFileNotFound)
      << "aliases are of the root";
}

// A held root serves every lookup of the drive; a search started from it outlives the drive.
TEST_F(DosDrive, AHeldRootServesTheDriveUntilItIsUnmapped) {
  MakeHostDir("held");
  MakeHostFile("held/a.txt", "a");
  const char drive = MountFree(Host("held"));
  ASSERT_NE(drive, 0);
  EXPECT_FALSE(HoldDriveRoot('Q'));
  ASSERT_TRUE(HoldDriveRoot(drive));
  ASSERT_TRUE(HoldDriveRoot(drive));  // once is enough
  const std::string root = std::string(1, drive) + ":\\";
  Handle handle = 0;
  // Gives the search below a second match beside a.txt, so that FindNext still has an entry to
  // return after the unmount.
  ASSERT_EQ(Create(root + "B.TXT", 0, handle), kOk);
  Close(handle);
  EXPECT_EQ(HostContent("held/B.TXT"), "");
  SearchRec rec;
  ASSERT_EQ(FindFirst(root + "*.TXT", faArchive, rec), kOk);
  UnmountDrive(drive);
  EXPECT_EQ(FindNext(rec), kOk);  // the search keeps the folder it reads
  FindClose(rec);
  EXPECT_EQ(Open(root + "A.TXT", omRead, handle), kPathNotFound);
}

// A folder mounted again while a drive holds it gets a drive of its own (aliases, current folder)
// on the same held root: the folder is not resolved or opened a second time.
TEST_F(DosDrive, AHeldFolderMountedAgainSharesItsRoot) {
  MakeHostDir("held");
  MakeHostFile("held/a.txt", "a");
  MakeHostFile("held/long name.txt", "b");
  const char first = MountFree(Host("held"));
  ASSERT_TRUE(HoldDriveRoot(first));
  const char second = MountFree(Host("held"));
  ASSERT_NE(second, 0);
  ASSERT_NE(second, first);
  ASSERT_TRUE(AliasHostFile(second, "LONG.TXT", "long name.txt"));
  // From here the old path leads to a new, empty folder. A drive that resolved its path again
  // would no longer find A.TXT; both letters still find it through the held root.
  std::filesystem::rename(Host("held"), Host("moved"));
  MakeHostDir("held");  // a new folder at the old name is another folder
  uint8_t attributes = 0;
  for (char drive : {first, second}) {
    EXPECT_EQ(GetAttributes(std::string(1, drive) + ":\\A.TXT", attributes), kOk) << drive;
  }
  EXPECT_EQ(GetAttributes(std::string(1, second) + ":\\LONG.TXT", attributes), kOk);
  EXPECT_EQ(GetAttributes(std::string(1, first) + ":\\LONG.TXT", attributes), kFileNotFound);
  // The shared root has to live until the last drive using it is gone.
  UnmountDrive(first);
  EXPECT_EQ(GetAttributes(std::string(1, second) + ":\\A.TXT", attributes), kOk);
}

TEST_F(DosDrive, DiskFiguresOfValidDrives) {
  // Drive 0 means the current drive, which is C: here.
  int64_t size = DiskSize(0), free = DiskFree(0);
  EXPECT_GT(size, 0);
  EXPECT_GE(free, 0);
  EXPECT_LE(free, size);
  EXPECT_EQ(DiskSize(3), size) << "drive 3 is C:, as the default";
  // Z: is 26 in this count, so 27 is past the last letter.
  EXPECT_EQ(DiskFree(27), -1);
}

TEST_F(DosDrive, ResetForTestsRestoresTheStartUpState) {
  MakeHostDir("SUB");
  MakeHostDir("x");
  Handle handle = CreateWith("OPEN.TXT", "x");
  ASSERT_EQ(ChangeDir("SUB"), kOk);
  ASSERT_TRUE(MountDrive('X', Host("x")));
  // X: is 23 here but 24 in the DiskSize call at the end, which counts from 1.
  SelectDrive(23);
  SetSharingRetry(9, 9);
  ResetForTests();
  uint32_t size = 0;
  // A handle from before the reset must not reach a file afterwards.
  EXPECT_EQ(FileSize(handle, size), kInvalidHandle);
  std::string path = "?";
  EXPECT_EQ(GetCurrentDir(3, path), kOk);
  EXPECT_EQ(path, "");
  EXPECT_EQ(GetCurrentDrive(), 2);
  EXPECT_EQ(DiskSize(24), -1);
}

TEST_F(DosDrive, DateAndTimeComeFromTheClock) {
  host::LocalDateTime start;
  start.year = 1994;
  start.month = 3;
  start.day = 15;
  start.hour = 23;
  start.minute = 59;
  start.second = 59;
  start.millisecond = 870;
  host::Clock::UseVirtual(start);
  Date date = GetDate();
  Time time = GetTime();
  EXPECT_EQ(date.year, 1994);
  EXPECT_EQ(date.month, 3);
  EXPECT_EQ(date.day, 15);
  EXPECT_EQ(date.dayOfWeek, 2);  // a Tuesday
  EXPECT_EQ(time.hour, 23);
  EXPECT_EQ(time.minute, 59);
  EXPECT_EQ(time.second, 59);
  EXPECT_EQ(time.hundredths, 87);
  // 23:59:59.870 plus 200 ms is 00:00:00.070 of the next day, so date and time have to roll over
  // together.
  host::Clock::Advance(200);
  EXPECT_EQ(GetDate().day, 16);
  EXPECT_EQ(GetTime().hour, 0);
  // The clock is not owned by the fixture; left virtual, it would feed later tests of this
  // process.
  host::Clock::UseReal();
}

// The last four pairs map to themselves: the map leaves plain letters such as 'a' alone, as well
// as codes without another upper-case form in it.
TEST(DosCountry, UpperCaseMapAndVersion) {
  const uint8_t pairs[][2] = {{0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A}, {0x87, 0x80},
                              {0x82, 0x90}, {0x91, 0x92}, {0xA4, 0xA5}, {0x86, 0x8F},
                              {0x8E, 0x8E}, {0xE1, 0xE1}, {'a', 'a'},   {0xA0, 0xA0}};
  for (const auto& pair : pairs) EXPECT_EQ(CountryUpperCase(pair[0]), pair[1]) << int(pair[0]);
  EXPECT_GT(GetVersion().major, 2);
}

}  // namespace
}  // namespace dos_test
