/*
 * Runs a file chooser whose state is the process's current drive and directory plus a set of
 * variables at namespace scope. The constructor reads that state first, then builds the controls
 * from it and remembers in Parts those that change later. A choice in a list or an entry in the
 * name field changes the DOS directory or drive, ReadCurrentDirectory copies the result into
 * CurDir and CurDrive, and Refresh refills lists and controls from there. The steps test the
 * pointers in Parts before using them, so they also run while no dialog is built.
 */
#include "services/file_dialog.h"

#include <memory>
#include <string>

#include "base/case_map.h"
#include "base/file_names.h"
#include "base/strings.h"
#include "gfx/popups.h"
#include "platform/bios/bios_data.h"
#include "platform/dos/dos.h"
#include "views/control.h"

namespace vx {

namespace file_dialog {

BoundedString<kMaxPathLength> CurDir;
BoundedString<2> CurDrive;
ShortString FileMask;
ShortString FileNameText;
DirEntryList FileList;
DirEntryList DirList;
// Entries count from 1 and slot 0 stays unused, hence the extra element.
std::array<BoundedString<kDriveTextLength>, kMaxDrives + 1> DriveTable;
uint16_t DriveCount = 0;

namespace {

// The controls the steps refresh; null while no dialog is built.
struct DialogParts {
  // Compared in the destructor, so that a dialog clears Parts only while the pointers are still
  // its own.
  const FileDialog* Owner = nullptr;
  ComboBox* Files = nullptr;
  ListBox* Dirs = nullptr;
  StaticText* Path = nullptr;
  ListField* Drives = nullptr;
};
DialogParts Parts;

constexpr uint8_t kSearchFiles = dos::faReadOnly | dos::faArchive;
constexpr uint16_t kSecondFloppy = 0x0040;
constexpr char kFloppyIcon = static_cast<char>(240);
constexpr char kDiskIcon = static_cast<char>(10);

// The three parts of a typed path ("C:\DOS\", "EDIT", ".COM"), split as DOS splits them: the
// directory up to its last "\" or ":", the extension from the name's last ".".
struct PathParts {
  ShortString Dir, Name, Ext;
};

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  const std::size_t nameStart = path.find_last_of("\\:") + 1;  // npos + 1 == 0
  parts.Dir = path.substr(0, nameStart);
  std::string_view name = path.substr(nameStart);
  // The directory is already cut off, so a dot in it is not taken for an extension: "A.B\C" gives
  // the name "C" and no extension.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    parts.Ext = name.substr(dot);
    name = name.substr(0, dot);
  }
  parts.Name = name;
  return parts;
}

ShortString WithBackslash(std::string_view dir) {
  ShortString s(dir);
  // The root "C:\" already ends in a backslash, "C:\DOS" does not; the test keeps the root from
  // getting two.
  if (!s.ends_with('\\')) s.push_back('\\');
  return s;
}

bool HasWildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Runs a search to its end, handing each record to take. Any error ends it: 18 (no more
// entries) as well as a vanished directory, which then simply lists nothing.
template <typename Take>
void Search(std::string_view pattern, uint8_t attributes, Take take) {
  dos::SearchRec rec;
  for (uint16_t err = dos::FindFirst(pattern, attributes, rec); err == dos::kOk;
       err = dos::FindNext(rec)) {
    take(rec);
  }
}

// Has to run after a change of drive or directory and before Refresh, which builds its searches
// from CurDir.
void ReadCurrentDirectory() {
  CurDir = CurrentDirectory();
  CurDrive = CurDir.view().substr(0, 1);
  CurDrive.push_back(':');
}

// The letter must stay at index 2, after the icon and a blank, because DriveIndex and ChooseDrive
// read it from there.
ShortString DriveText(char letter) {
  ShortString text;
  const bool floppy = letter == 'A' || letter == 'B';
  text.push_back(floppy ? kFloppyIcon : kDiskIcon);
  text += ' ';
  text.push_back(letter);
  text += ": ";
  if (floppy) {
    text += "Floppy";
  } else {
    BoundedString<11> label;
    GetVolumeLabel(letter, label);
    text += label;
  }
  return text;
}

// A path line too long for its strip keeps the drive and the end of the path, where the user is:
// "C:\...\MONTHS\DECEMBER\*.*", or only the end of the last name when even that is too long.
ShortString FitPathLine(const ShortString& line, int width) {
  constexpr std::size_t kDriveRoot = 3;  // "C:\"
  // The measured width depends on the font, so the label font is selected first and the default
  // one put back before returning.
  UseLabelFont(true);
  ShortString shown = line;
  std::string_view rest = line.view().substr(std::min(line.size(), kDriveRoot));
  const std::string_view root = line.view().substr(0, line.size() - rest.size());
  // Each pass drops one leading directory from rest, or one character once no backslash is left,
  // so the loop ends even when nothing fits. "C:\TEXT\MONTHS\*.*" becomes "C:\...\MONTHS\*.*" and
  // then "C:\...\*.*".
  while (TextWidthOf(shown) > width && !rest.empty()) {
    const std::size_t slash = rest.find('\\');
    rest = slash != std::string_view::npos ? rest.substr(slash + 1) : rest.substr(1);
    shown = ShortString(root) + (slash != std::string_view::npos ? "...\\" : "...") + rest;
  }
  UseDefaultFont();
  return shown;
}

// Sets the text without drawing it, so that the constructor can use it too; Refresh draws
// afterwards.
void ShowPathLine() {
  if (Parts.Path == nullptr) return;
  Parts.Path->Text = FitPathLine(PathLine(), Parts.Path->Width - 2);
}

void ShowDriveIndex() {
  if (Parts.Drives == nullptr) return;
  Parts.Drives->SetCurrentItem(DriveIndex());
  Parts.Drives->Draw();
}

}  // namespace

void ReadFiles(std::string_view mask) {
  FileList.Clear();
  // "C:\DOS" with the mask "*.PAS" searches for "C:\DOS\*.PAS"; a longer pattern is cut to
  // kMaxPathLength.
  ShortString pattern = WithBackslash(CurDir) + mask;
  pattern.resize(std::min(pattern.size(), kMaxPathLength));
  Search(pattern, kSearchFiles, [](const dos::SearchRec& rec) {
    if (rec.attr != dos::faDirectory)
      FileList.Insert(std::make_unique<DirEntry>(DirEntry::FromSearch(rec)));
  });
}

void ReadDirs() {
  DirList.Clear();
  // A DOS search for directories returns ordinary files as well, so the attribute is tested again
  // on each record. The entry ".." passes and gives the user the way up.
  Search(WithBackslash(CurDir) + "*.*", dos::faDirectory, [](const dos::SearchRec& rec) {
    if (rec.attr == dos::faDirectory && rec.name != ".") {
      DirList.Insert(std::make_unique<DirEntry>(DirEntry::FromSearch(rec)));
    }
  });
}

void ReadDrives() {
  DriveCount = 0;
  const bool secondFloppy = (bios::EquipmentWord() & kSecondFloppy) != 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!DriveSelectable(letter)) continue;
    if (letter == 'B' && !secondFloppy) continue;
    // Incrementing first puts the first drive in slot 1, and the 26 letters can fill no more than
    // slots 1 to 26.
    DriveTable[++DriveCount] = DriveText(letter);
  }
}

// Tries the drive by selecting it and reading the current drive back, with 0 standing for A. The
// remembered drive is selected again whatever the outcome.
bool DriveSelectable(char letter) {
  const uint8_t remembered = dos::GetCurrentDrive();
  const auto wanted = static_cast<uint8_t>(letter - 'A');
  dos::SelectDrive(wanted);
  const bool selected = dos::GetCurrentDrive() == wanted;
  dos::SelectDrive(remembered);
  return selected;
}

uint16_t DriveIndex() {
  for (uint16_t i = 1; i <= DriveCount; ++i) {
    if (DriveTable[i].size() >= 3 && DriveTable[i][2] == CurDrive[0]) return i;
  }
  return 0;
}

ShortString PathLine() { return WithBackslash(CurDir) + FileMask; }

// Overwrites the name field with FileMask, so a caller that wants a file name to stay there has to
// set it again afterwards.
void Refresh() {
  ReadDirs();
  if (Parts.Dirs != nullptr) Parts.Dirs->SetCount(static_cast<uint16_t>(DirList.Count()));
  ShowPathLine();
  if (Parts.Path != nullptr) Parts.Path->Draw();
  ReadFiles(FileMask);
  if (Parts.Files != nullptr) {
    Parts.Files->SetCount(static_cast<uint16_t>(FileList.Count()));
    Parts.Files->SetText(FileMask);
  }
}

bool CheckFileEntry(ShortString& entry, uint16_t maxLength) {
  (void)maxLength;
  // The old values show afterwards what the entry changed, which decides both the refresh and the
  // result.
  const ShortString oldDrive = CurDrive;
  const ShortString oldDir = CurDir;
  const ShortString oldMask = FileMask;
  entry = RemoveBlanks(entry);
  const bool typedMask = HasWildcards(entry);

  BoundedString<80> path;
  ShortString dir;
  // Input that cannot be a path ("/", "::", "\\", a late ":") gets the same answer as a drive
  // that cannot be reached: nothing changes and the user tries again.
  if (!ParseFileSpec(entry, path, dir) || (dir.size() >= 2 && dir[1] == ':' && !DriveValid(dir)) ||
      ChangeDirectory(dir) != dos::kOk) {
    FlashMessage(CurrentTexts().invalidDrive);
    return false;
  }
  ReadCurrentDirectory();

  const PathParts parts = SplitPath(path);
  // A name without a dot borrows the extension of the mask still in force: "REPORT" under "*.TXT"
  // becomes "REPORT.TXT". FileMask may therefore be replaced only after this.
  const ShortString name = (parts.Name + parts.Ext).contains('.')
                               ? parts.Name + parts.Ext
                               : parts.Name + SplitPath(FileMask).Ext;
  if (typedMask) FileMask = name;
  if (CurDrive != oldDrive) ShowDriveIndex();

  // CurDir begins with the drive letter, so a change of drive alone also takes this branch.
  if (CurDir != oldDir) {
    Refresh();
    // A file named with its path ("SUB\DATA.DBF") stays in the field, so that the owner gets it.
    if (!HasWildcards(name) && Parts.Files != nullptr) Parts.Files->SetText(name);
    return true;
  }
  if (FileMask != oldMask) {
    Refresh();
    return false;
  }
  return true;
}

// item counts from 1, and a row past the last entry changes nothing. FileMask is kept, so the new
// directory is searched with the same mask.
bool ChooseDirectory(uint16_t item) {
  const DirEntry* chosen = DirList.At(item);
  if (chosen == nullptr || dos::ChangeDir(chosen->Name) != dos::kOk) return false;
  ReadCurrentDirectory();
  Refresh();
  return false;
}

bool ChooseDrive(uint16_t item) {
  if (item < 1 || item > DriveCount) return true;
  const ShortString text = UpperGerman(DriveTable[item]);
  // This also runs when the field is merely left. Returning early for the current drive keeps
  // Refresh from replacing the name field's text with the mask.
  if (text.size() < 3 || text[2] == CurDrive[0]) return true;
  const char letter = text[2];
  if (!DriveValid(std::string_view(&letter, 1))) {
    FlashMessage(CurrentTexts().invalidDrive);
    return true;
  }
  dos::SelectDrive(static_cast<uint8_t>(letter - 'A'));
  ReadCurrentDirectory();
  Refresh();
  return true;
}

}  // namespace file_dialog

ShortString CurrentDirectory() {
  const uint8_t drive = dos::GetCurrentDrive();
  std::string path;
  // Here 0 means the current drive, while GetCurrentDrive uses 0 for A. The prefix is added by
  // hand: drive 2 with the path "DOS" gives "C:\DOS", and with an empty path "C:\".
  dos::GetCurrentDir(0, path);
  ShortString dir(1, static_cast<char>('A' + drive));
  dir += ":\\";
  dir += path;
  return dir;
}

uint16_t ChangeDirectory(std::string_view dir) {
  if (dir.empty()) return dos::kOk;
  // In DOS, changing the directory of another drive does not make that drive current, so it is
  // selected separately. That happens only after success, so a refused directory leaves the drive
  // alone. "c:\DOS" selects 'C' - 'A' = 2.
  if (uint16_t err = dos::ChangeDir(dir)) return err;
  if (dir.size() >= 2 && dir[1] == ':') {
    dos::SelectDrive(static_cast<uint8_t>(UpCase(dir[0]) - 'A'));
  }
  return dos::kOk;
}

// --- The dialog ----------------------------------------------------------------------------------

using namespace file_dialog;

namespace {

void FileItem(uint16_t index, ShortString& s, uint16_t maxLength) {
  FileList.ItemText(index, s, maxLength);
}
void DirItem(uint16_t index, ShortString& s, uint16_t maxLength) {
  DirList.ItemText(index, s, maxLength);
}
void DriveItem(uint16_t index, ShortString& s, uint16_t maxLength) {
  // A row outside the table shows a single blank, as DirEntryList::ItemText does for the other two
  // lists.
  s = index >= 1 && index <= DriveCount ? DriveTable[index].view() : std::string_view(" ");
  if (s.size() > maxLength) s.resize(maxLength);
}

}  // namespace

FileDialog::FileDialog(int16_t x, int16_t y, std::string_view title, std::string_view mask,
                       const ColorSet& colors)
    : DialogBox(x, y, 500, 260, title, colors, vfFlat) {
  // The state is read before any control is added, because the controls below take their counts
  // and texts from it.
  ReadCurrentDirectory();
  FileMask = mask;
  FileNameText = mask.substr(0, std::min(mask.size(), kMaxPathLength));
  ReadFiles(mask);
  ReadDirs();
  ReadDrives();

  AddButton(410, 50, "O~K", {.Command = kbEnter, .Default = true});
  SetLastHint("Press OK-button or Enter-key");
  AddButton(410, 90, "~Cancel", {.Command = kbEsc});
  SetLastHint("To cancel press Cancel-button or ESC-key");
  AddButton(410, 200, "~Help", {.Command = kbF1});
  SetLastHint("For help press Help-button or F1-key");

  // Drops pointers left by an earlier dialog before the new ones are stored.
  Parts = DialogParts{};
  Parts.Owner = this;
  Parts.Files = AddComboBox(20, 55, FileNameText, 15, &CheckFileEntry,
                            static_cast<uint16_t>(FileList.Count()), 15, &FileItem, nullptr,
                            vfNoSaveUnder | vfSunken);
  SetLastLabel(20, 40, "~Filename:");
  SetLastHint("Enter the name or choose one from the list.");
  Parts.Dirs = AddListBox(
      180, 69, static_cast<uint16_t>(DirList.Count()), 11, 17, &DirItem,
      [](uint16_t item, uint16_t, const MarkTable&) { return ChooseDirectory(item); }, vfSunken);
  SetLastLabel(180, 40, "~Directory:");
  SetLastHint("Enter the directory or choose one from the list.");
  Parts.Path = AddText(180, 52, 25, PathLine(), Colors[crLabel], Colors[crDialogFill], vfSmallFont);
  // Needs Parts.Path to be set, since the control's width decides how much of the path is shown.
  ShowPathLine();
  Parts.Drives = AddListField(
      180, 210, DriveCount, 5, 17, &DriveItem,
      [](uint16_t item, uint16_t, const MarkTable&) { return ChooseDrive(item); },
      vfSunken | vfCheckOnLeave);
  SetLastHint("Choose a drive.");
  // ShowDriveIndex would also draw, which construction must not do.
  if (Parts.Drives != nullptr) Parts.Drives->SetCurrentItem(DriveIndex());
  SetLastLabel(180, 195, "~Drive:");
  AddFrame(10, 30, 380, 220, "", vfSunken | vfNoFill);
  // The name field comes fourth, after the three buttons; a control added ahead of it changes this
  // number.
  SetFocusIndex(4);
}

FileDialog::~FileDialog() {
  FileList.Clear();
  DirList.Clear();
  if (Parts.Owner == this) Parts = DialogParts{};
}

// Trims only the typed text and joins it to CurDir: "C:\DOS" and " EDIT.COM " give
// "C:\DOS\EDIT.COM".
ShortString FileDialog::FullFileName() const { return WithBackslash(CurDir) + Trim(FileNameText); }

HostPath FileDialog::HostFileName() const { return HostPathOf(FullFileName()); }

}  // namespace vx
