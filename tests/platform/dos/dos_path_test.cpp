/*
 * Checks how DOS paths are resolved to entries in host folders. Drive letters, current
 * directories, "." and ".." are worked out first in DOS terms, and names are then matched to host
 * entries without regard to case. The tests mount folders as drives, run calls such as Open,
 * Create and ChangeDir on them, and compare the DOS code as well as what is really on the host.
 * Drives must keep programs inside their folder, whether the path uses ".." or a symbolic link.
 */
#include <gtest/gtest.h>

#include "tests/platform/dos/dos_fixture.h"

namespace dos_test {
namespace {

using namespace dos;

class DosPath : public DosTest {};

TEST_F(DosPath, ResolutionTable) {
  MakeHostFile("Korva/Data94/hap.dbf", "x");
  MakeHostFile("ROOT.TXT", "x");
  // The relative rows start from this directory. For "..\..\..\ROOT.TXT" the first ".." reaches
  // the root and the other two stay there.
  ASSERT_EQ(ChangeDir("C:\\KORVA"), kOk);
  struct Case {
    const char* path;
    // The code tells which part is missing: a missing last component gives kFileNotFound, while a
    // missing or malformed folder before it gives kPathNotFound.
    uint16_t expected;
  } cases[] = {
      {"C:\\KORVA\\DATA94\\HAP.DBF", kOk},
      {"c:\\korva\\data94\\Hap.Dbf", kOk},
      {"C:/KORVA/DATA94/HAP.DBF", kOk},
      {"DATA94\\HAP.DBF", kOk},    // relative to C:'s current directory
      {"C:DATA94\\HAP.DBF", kOk},  // drive-relative
      {".\\DATA94\\.\\HAP.DBF", kOk},
      {"..\\KORVA\\DATA94\\HAP.DBF", kOk},
      {"..\\..\\..\\ROOT.TXT", kOk},  // '..' at the root stays at the root
      {"\\..\\..\\KORVA\\DATA94\\HAP.DBF", kOk},
      {"DATA94\\..\\..\\ROOT.TXT", kOk},
      {"C:\\KORVA\\DATA94\\NONE.DBF", kFileNotFound},
      {"C:\\KORVA\\NONE\\HAP.DBF", kPathNotFound},
      {"C:\\NONE\\DATA94\\HAP.DBF", kPathNotFound},
      {"C:\\KORVA\\\\DATA94\\HAP.DBF", kPathNotFound},  // empty component
      {"C:\\KORVA\\DATA94\\HAP.DBF\\", kOk},
      {"C:\\KORVA\\DATA94.XYZ\\HAP.DBF", kPathNotFound},
      {"1:\\ROOT.TXT", kPathNotFound},
  };
  for (const Case& c : cases) {
    uint8_t attributes = 0;
    EXPECT_EQ(GetAttributes(c.path, attributes), c.expected) << c.path;
  }
}

TEST_F(DosPath, DotDotCannotLeaveTheDriveFolder) {
  MakeHostDir("inner");
  // Placed beside root_, where two host-style steps up from inner would arrive.
  std::ofstream(root_.parent_path() / (root_.filename().string() + "-outside.txt")) << "secret";
  ASSERT_TRUE(MountDrive('D', Host("inner")));
  Handle handle = 0;
  std::string escape = "D:\\..\\..\\" + root_.filename().string() + "-outside.txt";
  EXPECT_NE(Open(escape, omRead, handle), kOk);
  // This name is valid 8.3, so the call succeeds; the three ".." stay at the root of D: and the
  // file lands in inner.
  ASSERT_EQ(Create("D:\\..\\..\\..\\ESCAPE.TXT", 0, handle), kOk);
  Close(handle);
  EXPECT_TRUE(fs::exists(Host("inner/ESCAPE.TXT")));
  EXPECT_FALSE(fs::exists(root_ / "ESCAPE.TXT"));
  // TearDown clears root_ alone, so a file next to it has to be removed here.
  fs::remove(root_.parent_path() / (root_.filename().string() + "-outside.txt"));
}

TEST_F(DosPath, SymbolicLinksAreNeverFollowed) {
  fs::path outside = root_.string() + "-out";
  fs::create_directories(outside);
  std::ofstream(outside / "SECRET.TXT") << "secret";
  // The links below have valid 8.3 names, so a refusal comes from their being links and not from
  // their spelling.
  MakeHostDir("DRIVE");
  fs::create_directory_symlink(outside, Host("DRIVE/LINKDIR"));
  fs::create_symlink(outside / "SECRET.TXT", Host("DRIVE/LINK.TXT"));
  fs::create_symlink(outside / "NEW.TXT", Host("DRIVE/DANGLING.TXT"));
  ASSERT_TRUE(MountDrive('D', Host("DRIVE")));

  Handle handle = 0;
  uint8_t attributes = 0;
  EXPECT_EQ(Open("D:\\LINKDIR\\SECRET.TXT", omRead, handle), kPathNotFound);
  EXPECT_EQ(Open("D:\\LINK.TXT", omRead, handle), kFileNotFound);
  EXPECT_EQ(GetAttributes("D:\\LINK.TXT", attributes), kFileNotFound);
  EXPECT_EQ(ChangeDir("D:\\LINKDIR"), kPathNotFound);
  EXPECT_EQ(Create("D:\\LINKDIR\\NEW.TXT", 0, handle), kPathNotFound);
  // The link's target does not exist, and following the link would create NEW.TXT outside the
  // drive. The name is still taken on the host, so the call is refused.
  EXPECT_EQ(Create("D:\\DANGLING.TXT", 0, handle), kAccessDenied);
  EXPECT_EQ(Create("D:\\LINK.TXT", 0, handle), kAccessDenied);
  EXPECT_EQ(CreateNew("D:\\LINK.TXT", 0, handle), kFileExists);
  EXPECT_EQ(MakeDir("D:\\LINKDIR"), kAccessDenied);
  EXPECT_EQ(Delete("D:\\LINK.TXT"), kFileNotFound);
  EXPECT_FALSE(fs::exists(outside / "NEW.TXT"));
  std::ifstream in(outside / "SECRET.TXT");
  std::string text;
  in >> text;
  // A create that went through LINK.TXT would have emptied this file.
  EXPECT_EQ(text, "secret");
  EXPECT_TRUE(fs::is_symlink(Host("DRIVE/LINK.TXT")));
  fs::remove_all(outside);
}

TEST_F(DosPath, CurrentDirectoryPerDrive) {
  MakeHostDir("ONE/TWO");
  fs::create_directories(Host("d"));
  MakeHostDir("d/THREE");
  ASSERT_TRUE(MountDrive('D', Host("d")));
  // The starting text proves that the call writes an empty string for the root instead of leaving
  // the argument alone.
  std::string path = "unset";
  EXPECT_EQ(GetCurrentDir(0, path), kOk);
  EXPECT_EQ(path, "");
  EXPECT_EQ(ChangeDir("one\\two"), kOk);
  EXPECT_EQ(ChangeDir("D:\\three"), kOk);
  EXPECT_EQ(GetCurrentDrive(), 2) << "changing another drive's directory keeps the current drive";
  EXPECT_EQ(GetCurrentDir(0, path), kOk);
  EXPECT_EQ(path, "ONE\\TWO");
  // Here 0 means the current drive and 1 is A:, so 3 is C: and 4 is D:. GetCurrentDrive counts
  // from 0 instead, which makes C: number 2.
  EXPECT_EQ(GetCurrentDir(3, path), kOk);
  EXPECT_EQ(path, "ONE\\TWO");
  EXPECT_EQ(GetCurrentDir(4, path), kOk);
  EXPECT_EQ(path, "THREE");
  EXPECT_EQ(GetCurrentDir(5, path), kInvalidDrive);
  EXPECT_EQ(ChangeDir(".."), kOk);
  EXPECT_EQ(GetCurrentDir(0, path), kOk);
  EXPECT_EQ(path, "ONE");
  EXPECT_EQ(ChangeDir("NONE"), kPathNotFound);
  EXPECT_EQ(ChangeDir("Q:\\"), kPathNotFound);
  EXPECT_EQ(ChangeDir("C:\\"), kOk);
  EXPECT_EQ(GetCurrentDir(0, path), kOk);
  EXPECT_EQ(path, "");
}

TEST_F(DosPath, FoldersDeeperThanDosAllowsCannotBeMadeOrEntered) {
  std::string path = "C:";
  for (int depth = 0; depth < 7; ++depth) {
    path += "\\DIRNAME" + std::to_string(depth);
    ASSERT_EQ(MakeDir(path), kOk) << path;  // 7 x 9 = 63 characters
  }
  EXPECT_EQ(ChangeDir(path), kOk);
  // The count of 63 leaves out "C:". Adding "\X" would make it 65, and the call fails although the
  // parent folder exists.
  EXPECT_EQ(MakeDir(path + "\\X"), kPathNotFound);
}

TEST_F(DosPath, MakeAndRemoveDirectories) {
  MakeHostFile("FILE.TXT");
  EXPECT_EQ(MakeDir("NEWDIR"), kOk);
  EXPECT_TRUE(fs::is_directory(Host("NEWDIR")));
  struct Case {
    const char* path;
    uint16_t make;
  } makes[] = {{"NEWDIR", kAccessDenied},     {"newdir", kAccessDenied},
               {"FILE.TXT", kAccessDenied},   {"NONE\\SUB", kPathNotFound},
               {"BAD NAME", kPathNotFound},   {"C:\\", kAccessDenied},
               {"TOOLONGNAME", kPathNotFound}};
  // A name already in use gives kAccessDenied whether it belongs to a file or a folder, and a name
  // that is not valid 8.3 gives kPathNotFound.
  for (const Case& c : makes) EXPECT_EQ(MakeDir(c.path), c.make) << c.path;

  ASSERT_EQ(MakeDir("NEWDIR\\SUB"), kOk);
  EXPECT_EQ(RemoveDir("NEWDIR"), kAccessDenied);  // not empty
  ASSERT_EQ(ChangeDir("NEWDIR\\SUB"), kOk);
  EXPECT_EQ(RemoveDir("C:\\NEWDIR\\SUB"), kRemoveCurrentDirectory);
  // The current directory cannot be removed, so the test has to leave it before the next call can
  // succeed.
  ASSERT_EQ(ChangeDir("\\"), kOk);
  EXPECT_EQ(RemoveDir("NEWDIR\\SUB"), kOk);
  EXPECT_EQ(RemoveDir("NEWDIR\\SUB"), kPathNotFound);
  EXPECT_EQ(RemoveDir("FILE.TXT"), kPathNotFound);
  EXPECT_EQ(RemoveDir("C:\\"), kAccessDenied);
  // SUB is gone by now, so this file is the folder's sole entry. DOS has no name for it and would
  // see an empty folder, but removal must still fail to keep the host file.
  MakeHostFile("NEWDIR/long host name.txt");
  EXPECT_EQ(RemoveDir("NEWDIR"), kAccessDenied) << "a folder with hidden host entries stays";
}

TEST_F(DosPath, HostPathGivesExistingEntryOrNameOfNewFile) {
  MakeHostFile("Dir/file.txt");
  // Existing parts keep their host spelling, while a new file takes the upper-case DOS name. The
  // canonical root is used because the temporary folder may itself be reached through a symbolic
  // link.
  EXPECT_EQ(HostPath("C:\\DIR\\FILE.TXT"), fs::canonical(root_) / "Dir" / "file.txt");
  EXPECT_EQ(HostPath("C:\\DIR\\NEW.TXT"), fs::canonical(root_) / "Dir" / "NEW.TXT");
  EXPECT_EQ(HostPath("C:\\"), fs::canonical(root_));
  EXPECT_TRUE(HostPath("C:\\NONE\\NEW.TXT").empty());
  EXPECT_TRUE(HostPath("C:\\DIR\\BAD NAME").empty());
}

TEST_F(DosPath, UmlautNamesMapToUtf8HostNames) {
  MakeHostFile("b\xC3\xA4r.txt", "bear");  // "bär.txt" in UTF-8
  Handle handle = 0;
  ASSERT_EQ(Open("B\x84R.TXT", omRead, handle), kOk);  // ä in code page 437
  EXPECT_EQ(ReadAll(handle), "bear");
  Close(handle);
  // Byte 0x94 is ö in code page 437. It is upper-cased to 0x99 (Ö) and written to the host as the
  // UTF-8 bytes C3 96.
  ASSERT_EQ(Create("\x94L.TXT", 0, handle), kOk);  // öl
  Close(handle);
  EXPECT_TRUE(fs::exists(Host("\xC3\x96L.TXT")));  // stored upper case: ÖL
}

}  // namespace
}  // namespace dos_test
