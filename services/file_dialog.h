#pragma once
// The ready-made dialog for choosing a file: a name field with a list of the files matching the
// mask, the subdirectories, the path line and the drives, with OK, Cancel and Help.
//
//   FileDialog dialog(60, 60, "Select File", "*.*", Colors);
//   dialog.Draw();
//   Event e;
//   do dialog.HandleEvent(e); while (!e.IsKey(kbEnter) && !e.IsKey(kbEsc));
//   if (e.IsKey(kbEnter)) Open(dialog.FullFileName());
//   dialog.Erase();
//
// Choosing a directory or a drive, or typing a drive, a path or a mask into the name field,
// changes the process's current drive and directory and refills the lists; the dialog does not
// put them back, its owner does if it wants to. Whether the chosen file exists is for the owner
// to test. The working state lives in this module, so only one file dialog exists at a time.
#include <array>
#include <cstdint>
#include <string_view>

#include "base/builtin_texts.h"
#include "base/host_path.h"
#include "base/short_string.h"
#include "controls/dialog_box.h"
#include "controls/list_box.h"
#include "gfx/color_set.h"
#include "services/dir_entry_list.h"

namespace vx {

class FileDialog : public DialogBox {
 public:
  // Reads the current directory and drive, the files matching mask, the subdirectories and the
  // drives, and builds the dialog with the focus on the name field. Draws nothing.
  FileDialog(int16_t x, int16_t y, std::string_view title, std::string_view mask,
             const ColorSet& colors);
  // Empties the file and directory lists.
  ~FileDialog() override;

  // The current directory, a "\" when it has none at its end, and the name field's text without
  // blanks at either end.
  ShortString FullFileName() const;
  // The same answer as the host path it names, for a program that opens it itself.
  HostPath HostFileName() const;
};

// The current directory of the current drive, with its drive: "C:\" at the root, "C:\DOS" below.
ShortString CurrentDirectory();
// Makes dir the current directory of its drive and, when it names a drive ("A:", "C:\DOS"),
// that drive the current one. "" stays where it is. The DOS error when it cannot; nothing is
// changed then.
uint16_t ChangeDirectory(std::string_view dir);

// --- The dialog's working state and steps, one dialog at a time --------------------------------
namespace file_dialog {

inline constexpr std::size_t kMaxPathLength = 79;
inline constexpr int kMaxDrives = 26;
inline constexpr std::size_t kDriveTextLength = 40;
inline constexpr std::string_view kInvalidDrive = kDefaultTexts.invalidDrive;

// "C:\" or "C:\DOS", as DOS reports it with its drive.
extern BoundedString<kMaxPathLength> CurDir;
// "C:".
extern BoundedString<2> CurDrive;
// What the file list searches for in CurDir ("*.*", "*.PAS").
extern ShortString FileMask;
// The name field's text (at most kMaxPathLength characters).
extern ShortString FileNameText;
extern DirEntryList FileList;
extern DirEntryList DirList;
// 1..DriveCount: an icon, the letter and ":", and "Floppy" or the volume label.
extern std::array<BoundedString<kDriveTextLength>, kMaxDrives + 1> DriveTable;
extern uint16_t DriveCount;

// The files of CurDir matching mask (directories and volume labels left out).
void ReadFiles(std::string_view mask);
// The subdirectories of CurDir with plain directory attributes, ".." among them, "." never.
void ReadDirs();
// Every drive that can be made current; B only when the BIOS reports a second floppy drive.
void ReadDrives();
// Whether DOS accepts the drive as the current one; the current drive is put back.
bool DriveSelectable(char letter);
// The DriveTable entry of CurDrive; 0 when it has none.
uint16_t DriveIndex();
// The lists, the path line and the name field (showing FileMask) made to agree with CurDir.
void Refresh();
// The name field's check when a typed entry is confirmed: a drive, a directory or a mask is
// taken (the lists follow); true when the entry stands as a file name or the directory changed,
// false (the focus stays) when the mask changed or the entry is refused, which flashes
// kInvalidDrive.
bool CheckFileEntry(ShortString& entry, uint16_t maxLength);
// The directory list's choice: changes into it; false, so that Enter does not end the dialog.
bool ChooseDirectory(uint16_t item);
// The drive field's choice (also on leaving it): changes to that drive's current directory, or
// flashes kInvalidDrive. Always true.
bool ChooseDrive(uint16_t item);

// The path line's text: CurDir, a "\" when it has none at its end, and FileMask.
ShortString PathLine();

}  // namespace file_dialog

}  // namespace vx
