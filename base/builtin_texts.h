#pragma once
// The texts the toolkit itself shows, in one table a program may replace, for instance with its
// own language: the table is read each time a text is shown, so a change shows from the next
// question on. Texts are code page 437 (vx::FromUtf8 converts a program's UTF-8 ones); "$1" and
// ';' (a line break) mean in them what they mean in every message box text.
//
//   vx::BuiltinTexts texts = vx::kDefaultTexts;
//   texts.exitQuestion = "Really quit?";
//   vx::SetBuiltinTexts(texts);
#include <string_view>

namespace vx {

struct BuiltinTexts {
  // Asked on Alt-X and Esc on the application's desktop.
  std::string_view exitQuestion;
  // Asked on Alt-X inside a dialog.
  std::string_view abortQuestion;
  // Shown when a cell of the browse grid is chosen; $1 is the field's name.
  std::string_view cellEditNote;
  // Flashed by the file dialog for a drive that does not exist.
  std::string_view invalidDrive;
};

inline constexpr BuiltinTexts kDefaultTexts{
    .exitQuestion = "Realy want to exit the programm?",
    .abortQuestion = "Wollen Sie das Programm abbrechen?",
    .cellEditNote = "Hier kommt dann;das Editieren von ;Feld: $1",
    .invalidDrive = "not a valid drive",
};

// The table in use: kDefaultTexts until a program sets its own.
const BuiltinTexts& CurrentTexts();
// Copies the texts, so the caller's strings need not outlive the call.
void SetBuiltinTexts(const BuiltinTexts& texts);

}  // namespace vx
