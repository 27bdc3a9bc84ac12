#pragma once
// The program's one way of telling the user something or asking a yes/no question: a dialog that
// lays itself out from a kind code and a text. The width follows the longest line, the title and
// its colours follow the kind, an icon stands at the left and a fixed set of buttons along the
// bottom.
//
// Kind: "E" error (OK), "I" information (OK), "D" decision (Yes, No); a second letter "H" adds a
// Help button. Text: ";" separates lines (empty pieces do not count, so "a; ;b" is how a caller
// gets an empty middle line), every "~" is dropped, and in each line the first "$1" is replaced
// by the parameter text:
//
//   if (ShowMessageBox("D", "Overwrite $1?;It cannot be undone.", name, Colors)) Overwrite();
//
// Besides the buttons, the letters K, J and Y (either case) accept and N declines; H asks for
// help in a box that has a Help button.
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/short_string.h"
#include "controls/button.h"
#include "controls/dialog_box.h"
#include "gfx/color_set.h"
#include "views/service_hooks.h"

namespace vx {

using MessageKind = BoundedString<2>;

inline constexpr int16_t kMessageMinWidth = 150;
// A decision box with help needs room for three buttons and some space between them.
inline constexpr int16_t kMessageMinWidthThreeButtons = 250;

inline constexpr std::string_view kOkHint = "Press OK-button or Enter-key";
inline constexpr std::string_view kYesHint = "To acceept press Yes-button or Y-key";
inline constexpr std::string_view kNoHint = "Press No-button or N-key";
inline constexpr std::string_view kHelpHint = "For help press Help-button or F1-key";

// Where everything of a message box goes, worked out from kind, text and parameter alone.
struct MessageLayout {
  MessageKind Kind;
  char Letter = 0;  // E, I, D, or what the caller gave
  bool WithHelp = false;
  std::vector<ShortString> Lines;  // at least one
  int16_t X = 0, Y = 0, Width = 0, Height = 0;
  struct Place {
    int16_t X = 0, Y = 0;  // relative to the box
  };
  Place Ok, No, Help;  // No and Help only where the box has them
};

// The lines of a message text: the pieces between ";", each with its first "$1" replaced, "~"
// removed. An empty text (or one of separators only) gives no lines.
std::vector<ShortString> MessageLines(std::string_view text, std::string_view param);
MessageLayout LayoutMessage(std::string_view kind, std::string_view text, std::string_view param);

class MessageBox : public DialogBox {
 public:
  // Lays out and adds every item; draws nothing. An error box beeps.
  MessageBox(std::string_view kind, std::string_view text, std::string_view param,
             const ColorSet& colors);

  // The dialog, then the kind's icon.
  void Draw() override;
  void MoveBy(int16_t dx, int16_t dy) override;
  // The dialog's cycle, then the letter keys.
  void HandleEvent(Event& e) override;

  bool HasHelp() const { return HelpButton != nullptr; }

  Button* OkButton = nullptr;    // OK or Yes
  Button* NoButton = nullptr;    // decision boxes only
  Button* HelpButton = nullptr;  // kinds with "H" only
  MessageKind Kind;

 private:
  MessageBox(const MessageLayout& layout, const ColorSet& colors);
  void AddLines(const MessageLayout& layout);
  void AddButtons(const MessageLayout& layout);
  void DrawIcon() const;
  char Letter() const { return Kind.empty() ? '\0' : Kind[0]; }
};

// The modal box: true for OK or Yes; false for No, Esc, the close box or the right mouse
// button. F1 does nothing here.
bool ShowMessageBox(std::string_view kind, std::string_view text, std::string_view param,
                    const ColorSet& colors);
// The same box with a Help button (the kind is kindLetter's first character and "H"): F1, the
// Help button, H or the middle mouse button call help(topic) and the box stays open.
bool ShowMessageBoxHelp(std::string_view kindLetter, std::string_view text, std::string_view param,
                        const ColorSet& colors, HelpProc help, uint16_t topic);

// Makes these boxes the ones the framework asks with (the application's exit question, and the
// notes and questions programs show through AskMessageBox); a program calls it once at start.
void InstallMessageBox();

}  // namespace vx
