// The file dialog on a prepared drive: what its lists offer, what typing into the name field does
// to the directory and the mask, choosing a directory or a drive, and the entries it refuses.
#include "services/file_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/strings.h"
#include "controls/combo_box.h"
#include "controls/list_field.h"
#include "controls/static_text.h"
#include "platform/dos/dos.h"
#include "tests/ui/toolkit/dialog_screen_test.h"
#include "tests/ui/toolkit/drive_folder.h"

namespace services_test {
namespace {

namespace fd = vx::file_dialog;
namespace fs = std::filesystem;

using ui_test::DialogScreenTest;
using ui_test::DriveFolder;
using ui_test::HasKey;

using vx::ComboBox;
using vx::FileDialog;
using vx::ListField;

// Positions as ItemAt and FocusIndex count them; a change in the order of the dialog's items has
// to be followed here.
constexpr int kNameField = 4;
constexpr int kDirList = 5;
constexpr int kPathLine = 6;
constexpr int kDriveField = 7;

// At counts from 1 and gives null for 0, hence the loop bounds.
std::vector<std::string> Names(const vx::DirEntryList& list) {
  std::vector<std::string> names;
  for (std::size_t i = 1; i <= list.Count(); ++i) names.push_back(list.At(i)->Name.str());
  return names;
}

// C: holds four files and the folders SUB and TOOLS; SUB holds INNER.TXT and six folders whose
// names test the order. Both carry host entries no DOS program may see: names that are not 8.3
// names in code page 437, links (one of them out of the drive), a device name, a pipe. D: is an
// empty drive labelled DATA.
class FileDialogTest : public DialogScreenTest {
 protected:
  FileDialogTest() {
    for (const char* name : {"README.TXT", "NOTES.TXT", "TODO.TXT", "Z.DAT"}) c.File(name);
    c.Folder("TOOLS");
    c.File("SUB/INNER.TXT");
    // The last name is the UTF-8 form of an A with umlaut; the lists show it as the single code
    // page 437 character 0x8E.
    for (const char* name : {"ZED", "A_B", "DEEP", "A1", "ALPHA", "\xC3\x84"})
      c.Folder(fs::path("SUB") / name);
    for (const fs::path& folder : {fs::path(), fs::path("SUB")}) {
      c.File(folder / "long file name.txt");
      c.File(folder / "\xE6\x97\xA5.TXT");  // no code page 437 form
      c.File(folder / ".HIDDEN");
      c.File(folder / "CON.TXT");
      c.Folder(folder / "long_directory");
      // This link stays inside the drive and is still expected to be hidden: being a link is
      // enough, wherever it leads.
      fs::create_symlink(c.Root() / "NOTES.TXT", c.Root() / folder / "LINK.TXT");
      // Leads to the folder above the drive's root. The tests of refused entries and of ways out
      // of the drive type this name.
      fs::create_directory_symlink(c.Root().parent_path(), c.Root() / folder / "LINKDIR");
      ::mkfifo((c.Root() / folder / "PIPE.TXT").c_str(), 0600);
    }
    dos::SetVolumeLabel('D', "DATA");
  }

  // The dialog is given a mask but no directory: it starts in the current one, which therefore has
  // to be set before the dialog is built. The file and directory lists live in the fd namespace
  // and not in the dialog, so they describe the dialog opened last.
  std::unique_ptr<FileDialog> Open(std::string_view dir = "C:\\", std::string_view mask = "*.*") {
    EXPECT_EQ(vx::ChangeDirectory(dir), dos::kOk);
    auto dialog = std::make_unique<FileDialog>(60, 60, "Select File", mask, vx::DefaultColors);
    dialog->Draw();
    return dialog;
  }
  static ComboBox& NameField(FileDialog& dialog) {
    return *static_cast<ComboBox*>(dialog.ItemAt(kNameField));
  }
  static std::string PathLine(FileDialog& dialog) {
    return static_cast<vx::StaticText*>(dialog.ItemAt(kPathLine))->Text.str();
  }
  // The text of the name field is shared state in fd too; Trim takes off blanks around it so that
  // it compares with a plain name.
  static std::string FieldText() { return vx::Trim(fd::FileNameText).str(); }

  // Members are built before the constructor's body runs, so both folders exist when the body
  // fills C: and labels D:.
  DriveFolder c{'C', "file_dialog_c"};
  DriveFolder d{'D', "file_dialog_d"};
};

TEST_F(FileDialogTest, AsFirstDrawnAtTheRoot) {
  const auto dialog = Open();
  EXPECT_EQ(dialog->ItemCount(), 8);
  EXPECT_EQ(dialog->FocusIndex, kNameField);
  EXPECT_EQ(fd::CurDir.str(), "C:\\");
  EXPECT_EQ(fd::CurDrive.str(), "C:");
  EXPECT_EQ(PathLine(*dialog), "C:\\*.*") << "one backslash at the root";
  EXPECT_EQ(FieldText(), "*.*");
  EXPECT_EQ(Names(fd::DirList), (std::vector<std::string>{"SUB", "TOOLS"})) << "no .. at the root";
  // The drive field has to stand on the row of the current drive, not simply on the first row.
  EXPECT_EQ(static_cast<ListField*>(dialog->ItemAt(kDriveField))->CurrentItem, fd::DriveIndex());
  EXPECT_TRUE(ui_test::HintIs("Enter the name or choose one from the list."));
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "file_dialog"));
}

TEST_F(FileDialogTest, ListsOfferOnlyWhatDosShowsInCharacterCodeOrder) {
  struct Case {
    const char* dir;
    const char* mask;
    std::vector<std::string> dirs, files;
  };
  // The mask filters files only: *.TXT drops Z.DAT but leaves both folders. Character code order
  // puts A1 before ALPHA before A_B, because '1' is 0x31, 'L' is 0x4C and '_' is 0x5F; sorting by
  // letters alone would place the underscore elsewhere.
  const Case cases[] = {
      {"C:\\", "*.*", {"SUB", "TOOLS"}, {"NOTES.TXT", "README.TXT", "TODO.TXT", "Z.DAT"}},
      {"C:\\", "*.TXT", {"SUB", "TOOLS"}, {"NOTES.TXT", "README.TXT", "TODO.TXT"}},
      // ".." first, "." never; the umlaut (code 142) after every ASCII name.
      {"C:\\SUB", "*.*", {"..", "A1", "ALPHA", "A_B", "DEEP", "ZED", "\x8E"}, {"INNER.TXT"}},
      {"C:\\SUB\\DEEP", "*.*", {".."}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.dir) + " " + k.mask);
    const auto dialog = Open(k.dir, k.mask);
    EXPECT_EQ(Names(fd::DirList), k.dirs);
    EXPECT_EQ(Names(fd::FileList), k.files);
    // The field's list never counts fewer than one row: C:\SUB\DEEP has no files, yet Count is 1.
    EXPECT_EQ(NameField(*dialog).Count, std::max<std::size_t>(k.files.size(), 1));
  }
}

// One entry typed into the name field: where the dialog starts, what is typed, and the directory,
// mask, field text and full name expected after Enter.
struct Typed {
  const char* name;
  const char* startDir;
  const char* typed;
  bool ownerGetsEnter;  // the check answered true; false keeps the focus in the field
  const char* curDir;
  const char* mask;
  const char* field;
  const char* fullName;
};

TEST_F(FileDialogTest, TypedEntriesChangeDirectoryAndMask) {
  // Enter reaches the owner when the entry changes the directory or names a file; a mask for the
  // same directory only refills the list and keeps the focus. Directories and masks come out in
  // upper case, while a file name keeps the case it was typed in. When an entry holds no mask the
  // old one stays, so "sub" ends as C:\SUB with *.* in the field. Blanks go from the middle as
  // well: " *. txt " becomes *.TXT.
  const Typed cases[] = {
      {"a mask stays in the directory", "C:\\", "*.pas", false, "C:\\", "*.PAS", "*.PAS",
       "C:\\*.PAS"},
      {"a subdirectory keeps the mask", "C:\\", "sub", true, "C:\\SUB", "*.*", "*.*",
       "C:\\SUB\\*.*"},
      {"up one level", "C:\\SUB", "..", true, "C:\\", "*.*", "*.*", "C:\\*.*"},
      {"the root", "C:\\SUB\\DEEP", "\\", true, "C:\\", "*.*", "*.*", "C:\\*.*"},
      {"a file name stands as typed", "C:\\", "readme.txt", true, "C:\\", "*.*", "readme.txt",
       "C:\\readme.txt"},
      {"a file with its directory", "C:\\", "SUB\\INNER.TXT", true, "C:\\SUB", "*.*", "INNER.TXT",
       "C:\\SUB\\INNER.TXT"},
      {"a directory and a mask", "C:\\", "SUB\\*.TXT", true, "C:\\SUB", "*.TXT", "*.TXT",
       "C:\\SUB\\*.TXT"},
      {"blanks are dropped", "C:\\", " *. txt ", false, "C:\\", "*.TXT", "*.TXT", "C:\\*.TXT"},
      {"another drive", "C:\\", "d:", true, "D:\\", "*.*", "*.*", "D:\\*.*"},
  };
  for (const Typed& k : cases) {
    SCOPED_TRACE(k.name);
    const auto dialog = Open(k.startDir);
    screen.Type(k.typed);
    // Finding Enter among the keys the owner gets means that the field's check answered true.
    EXPECT_EQ(HasKey(OwnerSees(*dialog, "Enter"), vx::kbEnter), k.ownerGetsEnter);
    EXPECT_EQ(dialog->FocusIndex, kNameField);
    EXPECT_EQ(fd::CurDir.str(), k.curDir);
    // The dialog keeps its own copy of the directory in CurDir; the current directory of DOS has
    // to move with it, or a later relative name would be looked up elsewhere.
    EXPECT_EQ(vx::CurrentDirectory().str(), k.curDir) << "DOS agrees";
    EXPECT_EQ(fd::FileMask.str(), k.mask);
    EXPECT_EQ(FieldText(), k.field);
    // A root already ends in a backslash and gets no second one: "C:\" and "*.PAS" give C:\*.PAS,
    // while "C:\SUB" and "*.*" need one between them.
    EXPECT_EQ(PathLine(*dialog), vx::ShortString(k.curDir).ends_with('\\')
                                     ? std::string(k.curDir) + k.mask
                                     : std::string(k.curDir) + "\\" + k.mask);
    EXPECT_EQ(dialog->FullFileName().str(), k.fullName);
    EXPECT_EQ(NameField(*dialog).Count, std::max<std::size_t>(fd::FileList.Count(), 1));
    // Reads just as many characters as the expected text has, so whatever follows it in the field
    // is not compared.
    EXPECT_EQ(screen.TextAt(82, 117, static_cast<int>(std::string(k.field).size())), k.field);
  }
}

TEST_F(FileDialogTest, ALongPathLineKeepsItsDriveAndEndInsideItsStrip) {
  // With the mask the path is 52 characters long, too long for the strip, so its middle has to
  // give way to dots.
  c.Folder("KORVA/DATA94/ARCHIVE/YEAR1995/MONTHS/DECEMBER");
  const auto dialog = Open("C:\\KORVA\\DATA94\\ARCHIVE\\YEAR1995\\MONTHS");
  // The last step is typed instead of opened directly, so the line has to be shortened when it is
  // renewed and not only when the dialog is first drawn.
  screen.Type("DECEMBER");
  OwnerSees(*dialog, "Enter");
  EXPECT_EQ(fd::CurDir.str(), "C:\\KORVA\\DATA94\\ARCHIVE\\YEAR1995\\MONTHS\\DECEMBER");
  const std::string shown = PathLine(*dialog);
  // The drive with the dots takes 7 characters, and the last directory with the mask takes 13: a
  // backslash, 8 for DECEMBER, a backslash and 3 for *.*.
  EXPECT_EQ(shown.substr(0, 7), "C:\\...\\");
  EXPECT_EQ(shown.substr(shown.size() - 13), "\\DECEMBER\\*.*");
  const vx::View& strip = *dialog->ItemAt(kPathLine);
  // Text that ran over the strip would leave pixels to its right, so that area up to x = 449 must
  // still have the plain fill colour.
  EXPECT_TRUE(screen.RegionIs(strip.X + strip.Width + 1, strip.Y, 449, strip.Y + strip.Height,
                              vx::DefaultColors[vx::crDialogFill]))
      << "nothing drawn beyond the strip";
}

TEST_F(FileDialogTest, TypingAMaskRefillsTheFileList) {
  const auto dialog = Open();
  screen.Type("*.txt");
  OwnerSees(*dialog, "Enter");
  EXPECT_EQ(Names(fd::FileList), (std::vector<std::string>{"NOTES.TXT", "README.TXT", "TODO.TXT"}));
  // Rows are 10 pixels apart and ten characters are read from each, so shorter names must be
  // followed by blanks. The *.* list had four files and the new one has three: the fourth row has
  // to be blank and not still show Z.DAT.
  EXPECT_EQ(screen.TextAt(82, 132, 10), "NOTES.TXT ");
  EXPECT_EQ(screen.TextAt(82, 142, 10), "README.TXT");
  EXPECT_EQ(screen.TextAt(82, 152, 10), "TODO.TXT  ");
  EXPECT_EQ(screen.TextAt(82, 162, 10), "          ");
}

TEST_F(FileDialogTest, RefusedEntriesFlashAndChangeNothing) {
  const char* const cases[] = {
      "a:",             // no such drive
      "Q:\\X.TXT",      // no such drive, with a path
      "NOSUCH\\X.TXT",  // no such directory
      "LINKDIR\\*.*",   // a link that leads out of the drive
      "SUB/INNER.TXT",
      "C::X",
      "SUB\\\\X",
      "AB:C",
      "SUB\\A:B",
  };
  for (const char* typed : cases) {
    SCOPED_TRACE(typed);
    const auto dialog = Open("C:\\SUB", "*.TXT");
    // Forgets the waits recorded so far, so that the flash counted below belongs to this entry.
    waits.Clear();
    screen.Type(typed);
    EXPECT_FALSE(HasKey(OwnerSees(*dialog, "Enter"), vx::kbEnter));
    // The same message flashes for a missing drive, a missing directory and a malformed name, and
    // it does so once.
    EXPECT_EQ(TimesFlashed(fd::kInvalidDrive), 1);
    EXPECT_EQ(dialog->FocusIndex, kNameField);
    EXPECT_EQ(fd::CurDir.str(), "C:\\SUB");
    EXPECT_EQ(vx::CurrentDirectory().str(), "C:\\SUB");
    EXPECT_EQ(fd::FileMask.str(), "*.TXT");
    EXPECT_EQ(Names(fd::FileList), (std::vector<std::string>{"INNER.TXT"}));
  }
}

TEST_F(FileDialogTest, NoWayLeadsOutOfTheDrivesFolder) {
  // Above the root there is nothing to go to, for a plain ".." as for a longer chain with a mask,
  // and the link would lead to the host folder above the drive.
  const char* const cases[] = {"..", "..\\..\\*.*", "\\..\\..", "LINKDIR"};
  for (const char* typed : cases) {
    SCOPED_TRACE(typed);
    const auto dialog = Open();
    screen.Type(typed);
    // The answer to Enter is not checked here: what counts is that directory and lists still
    // describe the root.
    OwnerSees(*dialog, "Enter");
    EXPECT_EQ(fd::CurDir.str(), "C:\\");
    EXPECT_EQ(vx::CurrentDirectory().str(), "C:\\");
    EXPECT_EQ(Names(fd::DirList), (std::vector<std::string>{"SUB", "TOOLS"}));
  }
}

TEST_F(FileDialogTest, ChoosingADirectoryChangesIntoItAndKeepsTheDialog) {
  const auto dialog = Open();
  // An empty result means that the dialog used up every key itself, so the owner never sees the
  // Enter that would end it.
  EXPECT_TRUE(OwnerSees(*dialog, "Tab Tab Enter").empty())
      << "Enter on SUB does not end the dialog";
  EXPECT_EQ(dialog->FocusIndex, kDirList);
  EXPECT_EQ(fd::CurDir.str(), "C:\\SUB");
  EXPECT_EQ(PathLine(*dialog), "C:\\SUB\\*.*");
  EXPECT_EQ(Names(fd::FileList), (std::vector<std::string>{"INNER.TXT"}));
  EXPECT_EQ(screen.TextAt(242, 131, 2), "..");
  EXPECT_EQ(screen.TextAt(242, 141, 2), "A1");

  // The list now reads "..", A1, ALPHA, A_B, DEEP and starts on its first row, so four steps down
  // reach DEEP. Inside DEEP the only row is "..", and the next Enter goes back up without any
  // step.
  EXPECT_TRUE(OwnerSees(*dialog, "Down Down Down Down Enter").empty());
  EXPECT_EQ(fd::CurDir.str(), "C:\\SUB\\DEEP");
  EXPECT_TRUE(OwnerSees(*dialog, "Enter").empty()) << "back up by ..";
  EXPECT_EQ(fd::CurDir.str(), "C:\\SUB");
  EXPECT_EQ(vx::CurrentDirectory().str(), "C:\\SUB");
}

TEST_F(FileDialogTest, ChoosingADriveTakesItsCurrentDirectoryOrFlashes) {
  // Choosing a drive leads to that drive's own current directory, so it is set to a known place
  // first.
  ASSERT_EQ(dos::ChangeDir("D:\\"), dos::kOk);
  {
    const auto dialog = Open();
    // The choice below moves by rows, which only works if D: directly follows C: in the table.
    ASSERT_EQ(fd::DriveTable[fd::DriveIndex()].str(), "\x0A C: ");
    ASSERT_EQ(fd::DriveTable[fd::DriveIndex() + 1].str(), "\x0A D: DATA");
    OwnerSees(*dialog, "Tab Tab Tab Down Down Enter");
    EXPECT_EQ(fd::CurDir.str(), "D:\\");
    EXPECT_EQ(fd::CurDrive.str(), "D:");
    EXPECT_EQ(vx::CurrentDirectory().str(), "D:\\");
    // D: is empty and its root offers no "..", so both lists have no entries at all.
    EXPECT_TRUE(fd::FileList.Count() == 0 && fd::DirList.Count() == 0);
    EXPECT_EQ(PathLine(*dialog), "D:\\*.*");
  }
  {
    const auto dialog = Open();
    // The drive goes away after the dialog has been opened, so its row can still be chosen but
    // changing to it fails; the dialog has to stay on C: in every respect.
    dos::UnmountDrive('D');
    waits.Clear();
    OwnerSees(*dialog, "Tab Tab Tab Down Down Enter");
    EXPECT_EQ(TimesFlashed(fd::kInvalidDrive), 1);
    EXPECT_EQ(fd::CurDir.str(), "C:\\");
    EXPECT_EQ(vx::CurrentDirectory().str(), "C:\\");
  }
}

TEST_F(FileDialogTest, DriveBIsListedOnlyWithTwoFloppyDrives) {
  DriveFolder a{'A', "file_dialog_a"};
  DriveFolder b{'B', "file_dialog_b"};
  // Drives are numbered from 0 here: A: is 0 and C: is 2. Starting on C: keeps the current drive
  // valid while A: and B: come and go.
  dos::SelectDrive(2);
  struct Case {
    bool mountA, mountB;
    std::vector<std::string> drives;
  };
  // B: alone is left out although it is mounted; it appears only together with A:. The hard drives
  // are the same in each case.
  const Case cases[] = {
      {false, false, {"\x0A C: ", "\x0A D: DATA"}},
      {true, false, {"\xF0 A: Floppy", "\x0A C: ", "\x0A D: DATA"}},
      {false, true, {"\x0A C: ", "\x0A D: DATA"}},
      {true, true, {"\xF0 A: Floppy", "\xF0 B: Floppy", "\x0A C: ", "\x0A D: DATA"}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.mountA) + std::to_string(k.mountB));
    // Both are unmounted first, so that a case does not inherit the drives of the one before it.
    dos::UnmountDrive('A');
    dos::UnmountDrive('B');
    if (k.mountA) dos::MountDrive('A', a.Root());
    if (k.mountB) dos::MountDrive('B', b.Root());
    fd::ReadDrives();
    std::vector<std::string> drives;
    // The table counts from 1, and DriveCount is its last valid row.
    for (int i = 1; i <= fd::DriveCount; ++i) drives.push_back(fd::DriveTable[i].str());
    EXPECT_EQ(drives, k.drives);
    EXPECT_EQ(dos::GetCurrentDrive(), 2) << "the current drive is put back";
  }
}

TEST(DirEntryList, KeepsNamesSortedAndRefusesDuplicates) {
  vx::DirEntryList list;
  std::vector<bool> added;
  for (const char* name : {"B", "..", "\x8E", "A_B", "A1", "B"}) {
    auto entry = std::make_unique<vx::DirEntry>();
    entry->Name = name;
    // Insert takes the entry over and answers whether it went in; the second "B" gives false and
    // the list stays at five names.
    added.push_back(list.Insert(std::move(entry)));
  }
  EXPECT_EQ(added, (std::vector<bool>{true, true, true, true, true, false}));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"..", "A1", "A_B", "B", "\x8E"}));
  vx::ShortString s;
  // The list has five names, so row 6 is the first one beyond the end.
  list.ItemText(6, s, 255);
  EXPECT_EQ(s.str(), " ") << "rows beyond the end show a blank";
  // Row 4 is "B"; a length limit of 0 cuts it to nothing, which differs from the blank of a
  // missing row.
  list.ItemText(4, s, 0);
  EXPECT_EQ(s.str(), "");
  EXPECT_EQ(list.At(0), nullptr);
}

}  // namespace
}  // namespace services_test
