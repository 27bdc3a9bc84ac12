#pragma once
// A view the user works with: a label with hotkey letters ("~" before each), a hint for the
// status bar, label colours for the normal, focused and disabled states, and the focus itself.
// Buttons, fields, lists, menus, the editor and the table browser derive from it.
#include <string_view>

#include "base/short_string.h"
#include "views/view.h"

namespace vx {

using LabelText = BoundedString<80>;

class Control : public View {
 public:
  Control(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t color, uint32_t flags);

  // Stores the text (cut to 80) and its top-left corner; does not draw.
  virtual void SetLabel(int16_t x, int16_t y, std::string_view text);
  // The label without "~", in the colour of the state, the marked letters in HotkeyColor. The
  // background is not cleared: a redraw in another colour paints the same pixels.
  virtual void DrawLabel();
  virtual void SetHint(std::string_view text);
  // The control's rectangle, or with withLabel also the label's; never for a disabled control.
  virtual bool HitTest(Event e, bool withLabel);
  // Alt plus the label's one marked letter or digit; the caller checks for a key event.
  virtual bool MatchesHotkey(Event e);
  // Whether the focus may change; a disabled control keeps its state and says yes.
  virtual bool SetFocus(bool value);

  void SetColors(uint8_t normal, uint8_t focus, uint8_t hotkey, uint8_t disabled);
  // The colour of the label in the control's state: disabled over focused over normal.
  uint8_t LabelColor() const;
  // The usual Draw of simple controls: frame and fill, then the label.
  void DrawFramed();
  // Writes text, or the label when text is empty, into the status bar's hint area.
  void ShowHint(std::string_view text);

  LabelText Label;
  int16_t LabelY = 0;
  int16_t LabelX = 0;
  uint8_t NormalColor = 0;
  uint8_t FocusColor = 0;
  uint8_t HotkeyColor = 0;
  uint8_t DisabledColor = 0;
  LabelText Hint;
  bool Focused = false;
  bool Disabled = false;
};

// The label font the controls measure in: the small stroked font at size 4 or the default font.
// The caller puts the default font back (UseDefaultFont) when it is done.
void UseLabelFont(bool small);
void UseDefaultFont();
// Width and height of a text in the current font, "~" counted as the caller decides.
int TextWidthOf(std::string_view s);
int TextHeightOf(std::string_view s);

// The status bar's hint area: the text without "~" cut to what fits, drawn over a cleared strip.
// Nothing when there is no status bar.
void ShowStatusHint(std::string_view text);
// The text last given to ShowStatusHint since the bar was last drawn whole: what a pop-up puts
// back when it closes, since it is the hint of what has the focus again.
const LabelText& ShownStatusHint();
// The bar's hint area is empty again (the bar was drawn afresh).
void ForgetStatusHint();

}  // namespace vx
