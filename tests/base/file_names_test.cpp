/*
 * Checks how DOS path names are taken apart, judged and looked up. The fixture mounts a fresh host
 * folder as drive C:, so lookups meet a known set of files and directories; the plain TEST cases
 * work on the text of a path alone and need no drive. ParseFileSpec depends on both, since the
 * same spelling gives a different mask and directory depending on whether it names a directory, a
 * file or nothing yet.
 */
#include "base/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/dos.h"
#include "platform/rt/rt.h"
#include "platform/rt/test_reset.h"

namespace {

namespace fs = std::filesystem;

// Drive C: on a fresh folder holding \DOS\EDIT.COM and \README.TXT, C:\ current.
class FileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the mount and the drive selection, so that it cannot undo them.
    rt::ResetAllForTests();
    // The test's own name in the folder name keeps tests apart that run at the same time in
    // separate processes.
    root_ = fs::temp_directory_path() /
            ("vx_file_names_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted earlier run may have left behind.
    fs::remove_all(root_);
    fs::create_directories(root_ / "DOS");
    std::ofstream(root_ / "DOS" / "EDIT.COM") << "x";
    std::ofstream(root_ / "README.TXT") << "x";
    ASSERT_TRUE(dos::MountDrive('C', root_));
    // Leaves Q: as a drive that does not exist, which the drive and volume label tests count on.
    dos::UnmountDrive('Q');
    // Drives are numbered from 0 for A:, so 2 is C:.
    dos::SelectDrive(2);
    ASSERT_EQ(dos::ChangeDir("C:\\"), 0);
  }
  void TearDown() override {
    // Lets go of the drive state first, so that no mount still points at the folder when it is
    // deleted.
    rt::ResetAllForTests();
    fs::remove_all(root_);
  }
  fs::path root_;
};

// Input is trimmed and upper-cased, and a directory gets "\*.*" added to its mask. The directory
// result drops its closing "\" for a named directory or a new file, but keeps it for the root, for
// "." and for an existing file. A missing parent directory is no error: C:\NODIR\DEEPER is handed
// back as it stands.
TEST_F(FileNamesTest, ParseFileSpecSplitsMaskAndDirectory) {
  struct Case {
    const char* input;
    bool ok;
    const char* mask;
    const char* dir;
  } cases[] = {
      {"c:\\dos\\*.com", true, "C:\\DOS\\*.COM", "C:\\DOS"},
      {"C:", true, "C:*.*", "C:"},
      {"", true, "*.*", ""},
      {"  c:\\dos  ", true, "C:\\DOS\\*.*", "C:\\DOS"},  // an existing directory
      {"c:\\dos\\", true, "C:\\DOS\\*.*", "C:\\DOS"},
      {"c:\\", true, "C:\\*.*", "C:\\"},                              // the root keeps its "\"
      {"c:\\dos\\edit.com", true, "C:\\DOS\\EDIT.COM", "C:\\DOS\\"},  // an existing file
      {"readme.txt", true, "README.TXT", ""},
      {"c:\\*.txt", true, "C:\\*.TXT", "C:\\"},
      {"c:\\dos\\new.txt", true, "C:\\DOS\\NEW.TXT", "C:\\DOS"},  // a name to be created
      {"*.pas", true, "*.PAS", ""},
      {".", true, ".\\*.*", ".\\"},
      {"..", true, "..\\*.*", ".."},
      {"c:\\dos\\..", true, "C:\\DOS\\..\\*.*", "C:\\DOS\\.."},
      {"c:.", true, "C:.\\*.*", "C:."},
      // An unknown name with characters DOS refuses still gets its mask and directory.
      {"c:\\dos\\a+b.txt", false, "C:\\DOS\\A+B.TXT", "C:\\DOS"},
      // Rejected outright: mask and directory are left alone.
      {"ab:c", false, "old", "old"},
      {"c:/dos", false, "old", "old"},
      {"c::x", false, "old", "old"},
      {"c:\\\\dos", false, "old", "old"},
      {"c:\\nodir\\deeper\\x.txt", true, "C:\\NODIR\\DEEPER\\X.TXT", "C:\\NODIR\\DEEPER"},
  };
  for (const Case& c : cases) {
    // Both results start as "old", which shows the cases where the call leaves them alone; a false
    // return alone does not say so, because A+B.TXT fails and still fills them.
    vx::ShortString mask("old"), dir("old");
    EXPECT_EQ(vx::ParseFileSpec(c.input, mask, dir), c.ok) << c.input;
    EXPECT_EQ(mask, c.mask) << c.input;
    EXPECT_EQ(dir, c.dir) << c.input;
  }
}

TEST_F(FileNamesTest, ParseFileSpecRefusesSeventySevenCharactersAndCutsToTheCallersFields) {
  std::string longName = "C:\\";
  // 3 + 8 * 9 + 2 = 77 characters, one more than the longest accepted name.
  for (int i = 0; i < 8; ++i) longName += "ABCDEFGH\\";
  longName += "AB";  // 77 characters
  vx::ShortString mask, dir;
  ASSERT_EQ(longName.size(), 77u);
  EXPECT_FALSE(vx::ParseFileSpec(longName, mask, dir));
  EXPECT_TRUE(vx::ParseFileSpec(longName.substr(0, 76), mask, dir));

  // Results are cut to the caller's fields without turning the call into a failure: C:\DOS\*.COM
  // keeps its first 8 characters.
  vx::BoundedString<8> shortMask, shortDir;
  EXPECT_TRUE(vx::ParseFileSpec("c:\\dos\\*.com", shortMask, shortDir));
  EXPECT_EQ(shortMask, "C:\\DOS\\*");
  EXPECT_EQ(shortDir, "C:\\DOS");
}

// The decision rests on the spelling alone: C:\DOS is not recognised without its closing "\",
// while "C:", "." and ".." are. A dot at the end is not enough, as "A." and "..." show.
TEST(FileNames, IsDirSpecRecognisesDirectoryForms) {
  struct Case {
    const char* path;
    bool dir;
  } cases[] = {
      {"", true},     {".", true},         {"..", true},        {"C:", true},
      {"C:\\", true}, {"C:\\DOS\\", true}, {"C:\\..", true},    {"C:.", true},
      {"C:..", true}, {"..\\..", true},    {"FILE.TXT", false}, {"C:\\DOS", false},
      {"C:X", false}, {"A.", false},       {"...", false},      {"X:\\A\\..\\B\\..", false},
  };
  for (const Case& c : cases) EXPECT_EQ(vx::IsDirSpec(c.path), c.dir) << c.path;
}

// Looks at characters, not at the form of a name: wildcards, ":", "\", code page letters and even
// an empty text pass.
TEST(FileNames, ValidFileCharsRefusesControlAndReservedCharacters) {
  for (const char* ok : {"", "C:\\DOS\\*.COM", "A?B.TXT", "GR\x9AN.DBF", "a-b_c!#$%&'()@^`{}~"}) {
    EXPECT_TRUE(vx::ValidFileChars(ok)) << ok;
  }
  for (const char* bad :
       {"A\"B", "A+B", "A,B", "A;B", "A<B", "A=B", "A>B", "A[B", "A]B", "A|B", "A\tB", "\x1F"}) {
    EXPECT_FALSE(vx::ValidFileChars(bad)) << bad;
  }
}

TEST_F(FileNamesTest, FileExistsOnlyForFiles) {
  EXPECT_TRUE(vx::FileExists("C:\\README.TXT"));
  // A relative name is looked up from the current directory, which SetUp made C:\.
  EXPECT_TRUE(vx::FileExists("dos\\edit.com"));
  EXPECT_FALSE(vx::FileExists("C:\\DOS"));
  EXPECT_FALSE(vx::FileExists("C:\\"));
  EXPECT_FALSE(vx::FileExists("C:\\MISSING.TXT"));
  EXPECT_FALSE(vx::FileExists(""));
  uint8_t attr = 0xFF;
  EXPECT_EQ(vx::GetFileAttr("C:\\DOS", attr), 0);
  EXPECT_EQ(attr & dos::faDirectory, dos::faDirectory);
  // A missing directory on the way has its own error code, returned as the function's result; 0
  // means success.
  EXPECT_EQ(vx::GetFileAttr("C:\\NOPE\\X.TXT", attr), dos::kPathNotFound);
}

TEST_F(FileNamesTest, DriveValidAsksTheDriveOfTheFirstLetter) {
  EXPECT_TRUE(vx::DriveValid("C:\\DOS"));
  EXPECT_TRUE(vx::DriveValid("c"));
  EXPECT_FALSE(vx::DriveValid("Q:\\"));
  EXPECT_FALSE(vx::DriveValid(""));
  EXPECT_FALSE(vx::DriveValid("\\DOS"));  // no letter, no drive (not the default one)
}

// The directory ends with the last "\" or ":" and keeps it, so a file name can be appended
// directly; a bare program name gives an empty directory. Upper-casing covers the umlaut, \x81 to
// \x9A.
TEST_F(FileNamesTest, ProgramDirIsTheUpperCasedDirectoryOfTheProgram) {
  struct Case {
    const char* path;
    const char* dir;
  } cases[] = {
      {"c:\\veltix\\vxdemo.exe", "C:\\VELTIX\\"},
      {"C:\\gr\x81n\\VX.EXE", "C:\\GR\x9AN\\"},
      {"d:vx.exe", "D:"},
      {"VX.EXE", ""},
  };
  for (const Case& c : cases) {
    rt::SetProgramPath(c.path);
    EXPECT_EQ(vx::ProgramDir(), c.dir) << c.path;
  }
}

TEST_F(FileNamesTest, GetVolumeLabelRunsNameAndExtensionTogether) {
  struct Case {
    const char* label;
    const char* shown;
  } cases[] = {
      {"SYSTEM", "SYSTEM"},
      {"VELTIXDATA", "VELTIXDATA"},  // found as VELTIXDA.TA: the dot after 8 just goes
      {"DATA    1", "DATA    1"},    // found as DATA.1: the name is padded back to 8
      {"disk 1", "DISK 1"},
  };
  for (const Case& c : cases) {
    dos::SetVolumeLabel('C', c.label);
    vx::ShortString label("old");
    EXPECT_EQ(vx::GetVolumeLabel('C', label), 0) << c.label;
    EXPECT_EQ(label, c.shown) << c.label;
  }
  // Without a label the call reports an error and also empties the caller's string, so the "old"
  // below must be gone.
  dos::SetVolumeLabel('C', "");
  vx::ShortString label("old");
  EXPECT_NE(vx::GetVolumeLabel('C', label), 0);
  EXPECT_EQ(label, "");
  EXPECT_NE(vx::GetVolumeLabel('Q', label), 0);  // no such drive
}

// Only a dot after the last "\" or ":" counts, and only the last one: ARCHIVE.TAR.GZ loses .GZ,
// while the dot in the directory A.B stays. A closing ".." is no extension.
TEST(FileNames, StripExtDropsOnlyTheLastComponentsExtension) {
  struct Case {
    const char* path;
    const char* stripped;
  } cases[] = {
      {"C:\\DATA\\HAP.DBF", "C:\\DATA\\HAP"},
      {"VX.HLP", "VX"},
      {"C:\\A.B\\NAME", "C:\\A.B\\NAME"},
      {"ARCHIVE.TAR.GZ", "ARCHIVE.TAR"},
      {"C:FILE.TXT", "C:FILE"},
      {"..", ".."},
      {"C:\\DOS\\..", "C:\\DOS\\.."},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(vx::StripExt(c.path), c.stripped) << c.path;
}

}  // namespace
